// The body of the CSV fuzz target, shared by its libFuzzer entry point and
// by the unit tests that replay its corpus: the first byte chooses whether
// tabs may part the header and how many pieces the text is split into, the
// rest is the file. The header is held to the plain reader's, the records
// (after a usable header, else the whole text under a fixed header) too,
// and reading the pieces that csvborders gives, each alone, to reading the
// text whole. Returns the first difference found, or an empty text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csvlist.h"
#include "plaincsv.h"

namespace telquin::fuzz {

inline std::string describe(const csvcolumns& columns) {
  std::string text = "separator " + std::to_string(static_cast<int>(columns.separator)) +
                     " records at " + std::to_string(columns.recordsat) + " roles";
  for (const csvrole role : columns.roles) {
    text += " " + std::to_string(static_cast<int>(role));
  }
  return text + (columns.threewords ? " three words" : "");
}

inline std::string firstdifference(const std::vector<std::string>& fast,
                                   const std::vector<std::string>& plain) {
  for (std::size_t i = 0; i < fast.size() || i < plain.size(); ++i) {
    const std::string a = i < fast.size() ? fast[i] : "(nothing)";
    const std::string b = i < plain.size() ? plain[i] : "(nothing)";
    if (a != b) {
      return "call " + std::to_string(i) + ": " + a + " where the plain reader makes " + b;
    }
  }
  return {};
}

inline std::string csvtarget(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return {};
  }
  const bool tabsallowed = (data[0] & 1u) != 0;
  const int pieces = 2 + (data[0] >> 1) % 8;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  const csvcolumns header = csvheader(file, tabsallowed);
  const csvcolumns plainheader = testing::plaincsv::header(file, tabsallowed);
  if (describe(header) != describe(plainheader)) {
    return "header: " + describe(header) + " where the plain reader finds " + describe(plainheader);
  }
  if (header.threewords && header.usable()) {
    return "a line of three words taken for a header";
  }

  // Without a header of its own the text is read under one that reads every
  // kind of column, parted by the separator the first byte picks.
  static const char* const fixed[] = {
      "First Name,Middle Name,Last Name,Name,Organization Name,Phone 1 - Value,Phone",
      "Phone;Last Name;Company;First Name;Phone 2 - Value", "name\tphone\tMobile Phone"};
  const bool own = header.usable();
  const csvcolumns columns = own ? header : csvheader(fixed[(data[0] >> 4) % 3], true);
  const std::string_view records = own ? file.substr(header.recordsat) : file;
  const std::int64_t firstline = own ? 2 : 1;

  testing::recordingsink whole;
  readcsv(records, firstline, columns, whole);
  testing::recordingsink plain;
  testing::plaincsv::read(records, firstline, columns, plain);
  std::string problem = firstdifference(whole.calls, plain.calls);
  if (!problem.empty()) {
    return "records: " + problem;
  }

  const std::vector<std::size_t> borders = csvborders(records, pieces);
  testing::recordingsink pieced;
  std::int64_t line = firstline;
  for (std::size_t i = 0; i < borders.size(); ++i) {
    const std::size_t from = borders[i];
    const std::size_t to = i + 1 < borders.size() ? borders[i + 1] : records.size();
    if ((i == 0 && from != 0) || (i > 0 && (from <= borders[i - 1] || from >= records.size() ||
                                            records[from - 1] != '\n'))) {
      return "border " + std::to_string(i) + " at " + std::to_string(from) + " is no record start";
    }
    const std::string_view piece = records.substr(from, to - from);
    readcsv(piece, line, columns, pieced);
    line += std::count(piece.begin(), piece.end(), '\n');
  }
  problem = firstdifference(pieced.calls, whole.calls);
  return problem.empty() ? std::string() : "pieces: " + problem;
}

}  // namespace telquin::fuzz

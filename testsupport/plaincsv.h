// The plain CSV reader that the fast one is held to, by the unit tests and
// the CSV fuzz target: a byte at a time through RFC 4180's grammar, as
// widened for spreadsheets' files, with every field and record built whole
// before anything is made of them. It is slow and simple on purpose.
//
//   record  = field *(separator field)            ended by LF or the text's end
//   field   = *(plain / quoted)                   a quote anywhere opens a quoted stretch
//   quoted  = '"' *(any byte but '"' / '""') '"'  '""' is one quote of the value
//
// A blank line is no record; a CR just before a record's end, outside the
// quotes, is not its last field's; a quoted stretch that does not end makes
// the rest one record that cannot be read. Also the recording sink of the
// tests, which keeps every call as a line of text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contactsink.h"
#include "csvlist.h"

namespace telquin::testing {

// Every call on the sink as one line: "row FIRST|SURNAME|PHONE",
// "unreadable LINE REASON", "noticed LINE WHAT", "withoutphone".
class recordingsink : public contactsink {
 public:
  std::vector<std::string> calls;

  void row(std::string_view first, std::string_view surname, std::string_view phone) override {
    calls.push_back("row " + std::string(first) + "|" + std::string(surname) + "|" +
                    std::string(phone));
  }
  void unreadable(std::int64_t line, std::string_view reason) override {
    calls.push_back("unreadable " + std::to_string(line) + " " + std::string(reason));
  }
  void noticed(std::int64_t line, std::string_view what) override {
    calls.push_back("noticed " + std::to_string(line) + " " + std::string(what));
  }
  void withoutphone() override { calls.emplace_back("withoutphone"); }
  bool convert(std::string_view, std::string_view, std::string&) override { return false; }
};

namespace plaincsv {

struct record {
  std::int64_t line = 0;
  std::vector<std::string> fields;
  bool unterminated = false;
};

// Splits text into records by the grammar above.
inline std::vector<record> records(std::string_view text, std::int64_t firstline, char separator) {
  std::vector<record> all;
  std::int64_t line = firstline;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++line;
      ++i;
      continue;
    }
    const std::size_t start = i;
    record current;
    current.line = line;
    current.fields.emplace_back();
    bool quoted = false;
    bool plaincr = false;  // the field's last byte is a CR outside the quotes
    bool ended = false;
    while (i < text.size() && !ended) {
      const char c = text[i];
      std::string& field = current.fields.back();
      if (quoted) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        if (c == '"') {
          quoted = false;
        } else {
          field += c;
          line += c == '\n' ? 1 : 0;
        }
      } else if (c == '"') {
        quoted = true;
        plaincr = false;
      } else if (c == separator) {
        current.fields.emplace_back();
        plaincr = false;
      } else if (c == '\n') {
        if (plaincr) {
          field.pop_back();
        }
        ++line;
        ended = true;
      } else {
        field += c;
        plaincr = c == '\r';
      }
      ++i;
    }
    if (!ended && quoted) {
      // Only the record's first line is lost; the next one is read afresh.
      current.unterminated = true;
      const std::size_t lf = text.find('\n', start);
      i = lf == std::string_view::npos ? text.size() : lf + 1;
      line = current.line + 1;
    } else if (!ended && plaincr) {
      current.fields.back().pop_back();
    }
    all.push_back(current);
  }
  return all;
}

inline bool isspaceortab(char c) { return c == ' ' || c == '\t'; }

inline std::string trim(const std::string& value) {
  std::size_t from = 0;
  std::size_t to = value.size();
  while (from < to && isspaceortab(value[from])) {
    ++from;
  }
  while (to > from && isspaceortab(value[to - 1])) {
    --to;
  }
  return value.substr(from, to - from);
}

// A value as shown: each line end in it (LF, or CR LF) one space, and no
// spaces or tabs around it.
inline std::string shown(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      continue;
    }
    out += value[i] == '\n' ? ' ' : value[i];
  }
  return trim(out);
}

// The value of the first column of role in fields, shown.
inline std::string first(const std::vector<std::string>& fields, const std::vector<csvrole>& roles,
                         csvrole role) {
  for (std::size_t column = 0; column < roles.size(); ++column) {
    if (roles[column] == role) {
      return column < fields.size() ? shown(fields[column]) : std::string();
    }
  }
  return {};
}

inline void emit(const std::vector<std::string>& fields, const std::vector<csvrole>& roles,
                 contactsink& sink) {
  std::string given = first(fields, roles, csvrole::first);
  const std::string middle = first(fields, roles, csvrole::middle);
  std::string surname = first(fields, roles, csvrole::last);
  if (given.empty()) {
    given = middle;
  } else if (!middle.empty()) {
    given += " " + middle;
  }
  if (given.empty() && surname.empty()) {
    const std::string whole = first(fields, roles, csvrole::fullname);
    const std::size_t comma = whole.find(',');
    if (comma != std::string::npos) {
      surname = trim(whole.substr(0, comma));
      given = trim(whole.substr(comma + 1));
    } else {
      std::size_t wordstart = whole.size();
      while (wordstart > 0 && !isspaceortab(whole[wordstart - 1])) {
        --wordstart;
      }
      surname = whole.substr(wordstart);
      given = trim(whole.substr(0, wordstart));
    }
  }
  if (given.empty() && surname.empty()) {
    surname = first(fields, roles, csvrole::organisation);
  }
  bool phoned = false;
  for (std::size_t column = 0; column < roles.size() && column < fields.size(); ++column) {
    if (roles[column] != csvrole::phone && roles[column] != csvrole::phones) {
      continue;
    }
    std::vector<std::string> numbers;
    std::string value = shown(fields[column]);
    if (roles[column] == csvrole::phones) {
      std::size_t parting = 0;
      while ((parting = value.find(":::")) != std::string::npos) {
        numbers.push_back(trim(value.substr(0, parting)));
        value.erase(0, parting + 3);
      }
    }
    numbers.push_back(trim(value));
    for (const std::string& number : numbers) {
      if (!number.empty()) {
        sink.row(given, surname, number);
        phoned = true;
      }
    }
  }
  if (!phoned && !(given.empty() && surname.empty())) {
    sink.withoutphone();
  }
}

// readcsv, the plain way.
inline void read(std::string_view text, std::int64_t firstline, const csvcolumns& columns,
                 contactsink& sink) {
  for (const record& each : records(text, firstline, columns.separator)) {
    if (each.unterminated) {
      sink.unreadable(each.line, "a quoted field that never ends");
      continue;
    }
    emit(each.fields, columns.roles, sink);
  }
}

inline std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  });
  return text;
}

inline csvrole role(const std::string& field) {
  const std::string name = lower(trim(field));
  static const std::pair<std::string_view, csvrole> known[] = {
      {"first name", csvrole::first},
      {"given name", csvrole::first},
      {"middle name", csvrole::middle},
      {"additional name", csvrole::middle},
      {"last name", csvrole::last},
      {"family name", csvrole::last},
      {"organization name", csvrole::organisation},
      {"organization 1 - name", csvrole::organisation},
      {"company", csvrole::organisation},
      {"phone", csvrole::phone},
      {"assistant's phone", csvrole::phone},
      {"business phone", csvrole::phone},
      {"business phone 2", csvrole::phone},
      {"callback", csvrole::phone},
      {"car phone", csvrole::phone},
      {"company main phone", csvrole::phone},
      {"home phone", csvrole::phone},
      {"home phone 2", csvrole::phone},
      {"isdn", csvrole::phone},
      {"mobile phone", csvrole::phone},
      {"other phone", csvrole::phone},
      {"pager", csvrole::phone},
      {"primary phone", csvrole::phone},
      {"radio phone", csvrole::phone},
      {"tty/tdd phone", csvrole::phone},
  };
  const auto* found = std::find_if(std::begin(known), std::end(known),
                                   [&name](const auto& entry) { return entry.first == name; });
  if (found != std::end(known)) {
    return found->second;
  }
  if (name == "name") {
    return csvrole::fullname;
  }
  const std::string head = "phone ";
  const std::string tail = " - value";
  if (name.size() > head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
      name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
      name.find_first_not_of("0123456789", head.size()) == name.size() - tail.size()) {
    return csvrole::phones;
  }
  return csvrole::none;
}

// csvheader, the plain way: every separator tried on the first line.
inline csvcolumns header(std::string_view text, bool tabsallowed) {
  csvcolumns result;
  std::string_view rest = text;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
    rest.remove_prefix(3);
  }
  std::string line;
  char hinted = '\0';
  for (int pass = 0; pass < 2; ++pass) {
    line.clear();
    result.recordsat = text.size();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\n') {
        result.recordsat = (text.size() - rest.size()) + i + 1;
        break;
      }
      line += rest[i];
    }
    // A first line "sep=X" names the separator of the header after it.
    std::string bare = line;
    if (!bare.empty() && bare.back() == '\r') {
      bare.pop_back();
    }
    std::transform(bare.begin(), bare.end(), bare.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (pass > 0 || bare.size() != 5 || bare.substr(0, 4) != "sep=" ||
        std::string_view(",;\t").find(bare[4]) == std::string_view::npos) {
      break;
    }
    hinted = bare[4];
    rest = text.substr(result.recordsat);
  }
  if (line.find(',') == std::string::npos && line.find(';') == std::string::npos) {
    int words = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const bool white = std::string_view(" \t\n\v\f\r").find(line[i]) != std::string_view::npos;
      const bool whitebefore =
          i == 0 || std::string_view(" \t\n\v\f\r").find(line[i - 1]) != std::string_view::npos;
      words += !white && whitebefore ? 1 : 0;
    }
    if (words == 3) {
      result.threewords = true;
      return result;
    }
  }
  std::size_t best = 0;
  for (const char separator : {',', ';', '\t'}) {
    if ((separator == '\t' && !tabsallowed) || (hinted != '\0' && separator != hinted) ||
        line.find(separator) == std::string::npos) {
      continue;
    }
    const std::vector<record> split = records(line, 1, separator);
    if (split.empty() || split[0].unterminated) {
      continue;
    }
    std::vector<csvrole> roles;
    bool seen[8] = {};
    bool names = false;
    bool phones = false;
    std::size_t readcount = 0;
    for (const std::string& field : split[0].fields) {
      csvrole found = role(field);
      const bool isname = found == csvrole::first || found == csvrole::middle ||
                          found == csvrole::last || found == csvrole::fullname ||
                          found == csvrole::organisation;
      if (isname && seen[static_cast<int>(found)]) {
        found = csvrole::none;
      }
      seen[static_cast<int>(found)] = true;
      names = names || isname;
      phones = phones || found == csvrole::phone || found == csvrole::phones;
      readcount += found != csvrole::none ? 1 : 0;
      roles.push_back(found);
    }
    while (!roles.empty() && roles.back() == csvrole::none) {
      roles.pop_back();
    }
    if (names && phones && readcount > best) {
      best = readcount;
      result.separator = separator;
      result.roles = roles;
    }
  }
  return result;
}

}  // namespace plaincsv
}  // namespace telquin::testing

// The check that a list loads the same whatever the number of workers: with
// 2, 3 and 7 workers, which split even a small list into stretches whose
// borders cross its lines, problem lines, CR LF pairs, 0x1A bytes and long
// words, the tables, their encoding and the reports are exactly what one
// worker makes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "loadlist.h"
#include "phonetables.h"
#include "texts.h"

namespace telquin::testing {

// What one load made, to compare.
struct loadimage {
  loadstatus status = loadstatus::unreadable;
  std::string reports;
  std::string tables;  // every record's words and initials, the counts and the encoding
};

inline std::string describetables(const phonetables& tables) {
  std::string text = std::to_string(tables.numpeople()) + " " + std::to_string(tables.filled()) +
                     (tables.encoding().utf8 ? " utf8" : " bytes") +
                     (tables.encoding().hasinvalidlines ? " invalid" : "") +
                     (tables.encoding().ascii ? " ascii" : "") + "\n";
  for (int record = 0; record < tables.filled(); ++record) {
    const std::size_t at = phonetables::slotat(record);
    for (const char* table : {tables.firstname(), tables.surname(), tables.phone()}) {
      text += tables.word(table + at);
      text += '|';
    }
    text.append(tables.initials() + phonetables::initialsat(record, 0), 2);
    text.append(tables.initials() + phonetables::initialsat(record, 1), 2);
    text += '\n';
  }
  return text;
}

inline loadimage loadwith(const char* path, int workers, voice speaker = voice::dialogue) {
  loadimage image;
#if defined(__unix__) || defined(__APPLE__)
  // In memory: a temporary file costs a fuzz input several loads of its
  // small list.
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* reports = open_memstream(&written, &size);
  loadedlist loaded = loadlist(path, reports, nullptr, workers, speaker);
  std::fclose(reports);
  image.reports.assign(written, size);
  std::free(written);
#else
  std::FILE* reports = std::tmpfile();
  loadedlist loaded = loadlist(path, reports, nullptr, workers, speaker);
  std::rewind(reports);
  char chunk[4096];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, reports)) {
    image.reports.append(chunk, got);
  }
  std::fclose(reports);
#endif
  image.status = loaded.status;
  if (loaded.tables) {
    image.tables = describetables(*loaded.tables);
  }
  return image;
}

// Empty when the list at path loads alike with 1, 2, 3 and 7 workers; else
// what differs.
inline std::string checkstretchedloads(const char* path) {
  const loadimage one = loadwith(path, 1);
  for (const int workers : {2, 3, 7}) {
    const loadimage many = loadwith(path, workers);
    const std::string with = " with " + std::to_string(workers) + " workers";
    if (many.status != one.status) {
      return "the load ends otherwise" + with;
    }
    if (many.reports != one.reports) {
      return "the reports differ" + with + ":\n" + many.reports + "\nwith one:\n" + one.reports;
    }
    if (many.tables != one.tables) {
      return "the tables differ" + with + ":\n" + many.tables + "\nwith one:\n" + one.tables;
    }
  }
  return {};
}

}  // namespace telquin::testing

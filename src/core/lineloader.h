// The line loader, the general loading of lines: a state machine over the
// classes of the list's bytes that carries its word and line across pieces,
// for every line that is not usual (words too long or too many or too few,
// a NUL, white space of other kinds, invalid UTF-8, a line split by a
// piece's end), counts what the problem report needs and writes it. After
// each LF it hands the lines that follow to the usual lines' fast path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "bounds.h"
#include "fastlines.h"
#include "phonetables.h"
#include "utf8.h"

namespace telquin {

// How many problem lines are reported one by one; the others are counted.
inline constexpr int reportlimit = 10;

// The problem reports of a stretch of the list: its first reportlimit lines,
// each without its line end, and how many lines had problems.
struct problemlog {
  std::vector<std::string> lines;
  std::int64_t count = 0;

  // Adds the reports of the stretch that follows.
  void append(const problemlog& later);
};

// Where a stretch of the list begins: its first record and line number, and
// the record it may not reach.
struct stretchstart {
  int record = 0;
  int limit = std::numeric_limits<int>::max();
  std::int64_t line = 1;
};

// The loading step's state between pieces: where the current word goes and
// what the current line has held so far.
class lineloader {
 public:
  // Fills the tables that tables writes to from the stretch that begins at
  // start; path names the list in the reports. With checknuls every line is
  // loaded here, and one with a NUL byte is reported.
  lineloader(tablewriter tables, const char* path, stretchstart start = {}, bool checknuls = false);

  // Loads the bytes from p to end, which follow those fed before.
  void feed(const unsigned char* p, const unsigned char* end);

  // Ends the last line, and the report.
  void finish();

  // The records filled (from the stretch's first record on, below its
  // limit); and, taken once the stretch is loaded, without a copy, the
  // problem reports and the words kept apart from their slots.
  int filled() const { return filled_ - first_; }
  problemlog takeproblems() { return std::move(problems_); }
  longwords takekeptapart() { return std::move(longwords_); }

 private:
  void startword();

  void endword();
  // For a UTF-8 word longer than its slot: keeps its first 39 characters
  // apart from the slot when they take more bytes than it holds, and marks
  // the slot; whether the word had more than 39 characters.
  bool keepcharacters();

  void endline();

  void report();

  // Appends the word bytes from to to to the current word, cleaned, as far as
  // its slot has room. A whole word goes in eight bytes at a time: the
  // stores stay inside the slot, and what they put past the word's end is
  // overwritten by its NUL or never read.
  void store(const unsigned char* from, const unsigned char* to);

  // Skips the white space from p on, ending each line at its LF and loading
  // the usual lines that follow it; returns where the next word begins, or
  // end.
  const unsigned char* skipwhite(const unsigned char* p, const unsigned char* end);

  // The field table of a word, and the tables as the usual lines take them.
  char* table(std::int64_t field) const;
  fieldtables fields() const;

  tablewriter tables_;
  const char* path_;
  int first_;  // the stretch's first record
  int limit_;  // the record it may not reach
  problemlog problems_;
  longwords longwords_;

  int filled_ = 0;                 // records filled
  std::int64_t line_ = 1;          // number of the line being read
  std::int64_t words_ = 0;         // words seen on it
  int longword_ = 0;               // the first of its fields that was cut, or 0
  bool inword_ = false;            // the last byte fed was a word's
  std::size_t wordlength_ = 0;     // bytes of the current word, stored or not
  char* slot_ = nullptr;           // where the current word is stored
  char surplus_[slotsize] = {};    // where words beyond the third go
  bool utf8_;                      // a UTF-8 list: long words cut at whole characters
  bool unicodenames_;              // with names beyond ASCII, whose initials are folded
  bool checklines_;                // a UTF-8 list with invalid bytes: check every line
  bool checknuls_;                 // look for NUL bytes in every line
  bool nul_ = false;               // the current line has had a NUL byte
  utf8check check_;                // the bytes of the current line's words so far
  unsigned char nextbyte_ = 0;     // the first byte of the current word past its slot
  std::size_t longkept_ = 0;       // the bytes kept of the first word cut
  bool longbycharacters_ = false;  // it was cut at 39 characters, not bytes
  // The bytes of a UTF-8 word past its slot, as far as its longest kept form
  // and one byte more can reach.
  static constexpr std::size_t taillimit = longestword + 1 - wordlimit;
  std::string tail_;
};

}  // namespace telquin

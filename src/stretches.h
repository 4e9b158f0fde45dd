// A large list loaded across the workers: split at line ends into one
// stretch a worker, each stretch counted and then loaded by its own worker,
// which reads it at its offsets into a buffer of its own and fills its own
// records (and so first-touches its own part of the tables). What the
// stretches find is merged in line order: the line counts give each stretch
// its first record and line number, and the encoding counts, the problem
// reports and the long words add up to exactly what one worker finds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "listfile.h"
#include "phonetables.h"
#include "utf8lines.h"

namespace telquin {

// One stretch of the list: its bytes [begin, end), the number of its first
// line less one, and how many lines it holds.
struct stretch {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::int64_t linesbefore = 0;
  std::int64_t lines = 0;
};

// The list counted in stretches: the stretches, its lines, and how many of
// them are valid UTF-8.
struct countedstretches {
  std::vector<stretch> parts;
  std::int64_t lines = 0;
  utf8lines check;
};

// Splits the open list into workers stretches at line ends and counts them
// at once, as initialread counts the whole: a 0x1A ends the list, and a
// last line without an LF counts too.
countedstretches countstretches(const listfile& list, int workers);

// Loads the counted stretches into the tables, a worker each, and writes
// the problem reports on out, naming the list by path; returns the records
// filled, as read does.
int readstretches(tablewriter tables, const listfile& list, const countedstretches& counted,
                  const char* path, std::FILE* out);

}  // namespace telquin

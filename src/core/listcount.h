// The counting step, initialread: the lines of an open list counted over
// its stretches, a worker each, while a utf8lines sees every line, which
// tells the list's encoding afterwards; and the line count of one piece.
#pragma once

#include <cstdint>
#include <vector>

#include "listfile.h"
#include "stretches.h"
#include "utf8lines.h"

namespace telquin {

// How many LFs the bytes from p to end hold; they are fed to check too, and
// nul is set when one of them is a NUL.
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check,
                        bool& nul);

// The list as the count found it: its stretches, each with its first line
// and its lines (only those up to a 0x1A that ends the list are kept), its
// lines, how many of them are valid UTF-8, and whether a NUL byte is among
// them. The count is wide so that the caller can see one too large for the
// tables.
struct countedlist {
  std::vector<stretch> stretches;
  std::int64_t lines = 0;
  utf8lines check;
  bool hasnul = false;
};

// The counting step: counts the lines of the open list from its start, in
// workers stretches (1 or more) on as many workers: the LFs, plus one for a
// last line without one; blank lines count too.
countedlist initialread(const listfile& list, int workers);

}  // namespace telquin

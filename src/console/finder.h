// The finder on the terminal (--live): the search line's editor at the top
// of a few rows below the cursor, the count and the rows found under it,
// changed at every key, and the row picked written to standard output. All
// drawing goes to the terminal itself, so that row=$(telquin --live) gets
// the row alone. Its editor is the POSIX one: on Windows it only says so.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "findersource.h"

namespace telquin {

struct finderoptions {
  std::size_t height = 20;  // rows drawn at most; the window's when smaller
  bool printphone = false;  // Enter writes the phone alone, else the row
  std::string firsttext;    // the text at the start (NAME)
};

// What the finder ends with: a row picked, Enter with nobody found, left
// (Escape, Ctrl-C, Ctrl-D on an empty text), no terminal to draw on.
inline constexpr int pickedstatus = 0;
inline constexpr int nonepickedstatus = 1;
inline constexpr int nofinderstatus = 2;
inline constexpr int leftstatus = 130;

// Runs the finder on the controlling terminal over source and writes the
// row picked to out; returns the exit status above. Without a terminal (and
// on Windows) it says so on standard error.
int runfinder(findersource& source, const finderoptions& options, std::FILE* out);

}  // namespace telquin

// Whole lines of UTF-8 checked 64 bytes at a time: whether a run of lines is
// valid UTF-8, and how many of its lines hold bytes beyond ASCII, on a CPU
// with AVX2 (not on Windows). The line-by-line count (utf8lines) hands it
// the whole lines of each piece, and checks byte by byte only the lines that
// the piece's ends cut, and those of a run that this check did not find
// valid.
#pragma once

#include <cstdint>

namespace telquin {

// What the check of a run of whole lines found: valid when the run is valid
// UTF-8, and then how many of its lines have a byte from 0x80 up. Not valid
// when it is not, or when this build or CPU cannot check it at once; then the
// caller checks the run line by line.
struct checkedlines {
  bool valid = false;
  std::int64_t beyondascii = 0;
};

// Checks the lines from p to end, which begin at a line start and end with
// an LF (or are empty), by the rules of decodeutf8: no stray continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF, and no
// character that an LF cuts short. Reads no byte outside them.
checkedlines checkwholelines(const unsigned char* p, const unsigned char* end);

// Whether checkwholelines checks at all here (an x86 CPU with AVX2, in a
// build with its fast paths, not on Windows), for the tests.
bool checkswholelines();

}  // namespace telquin

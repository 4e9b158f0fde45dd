// The encoding count of a list: line by line, how many lines hold valid
// UTF-8 beyond ASCII and how many are not valid UTF-8, from bytes that come
// in pieces that may split a line or a character. The whole lines of a piece
// go to the check of whole lines (utf8blocks) where the CPU has it; the
// lines that a piece's ends cut, and those of a run it did not find valid,
// are checked byte by byte (utf8check).
#pragma once

#include <cstdint>

#include "utf8.h"

namespace telquin {

// A line ends at its LF; a character that an LF cuts short makes its line
// invalid.
class utf8lines {
 public:
  void feed(const unsigned char* p, const unsigned char* end);
  // Ends the bytes fed: a last line without an LF counts too.
  void finish();
  // Whether the line being fed has had a byte from 0x80 up, or a character
  // open: then its LF must be fed, however ASCII its piece is.
  bool inline8bit() const { return line_.beyondascii(); }
  std::int64_t validlines() const { return validlines_; }      // valid, with bytes beyond ASCII
  std::int64_t invalidlines() const { return invalidlines_; }  // not valid UTF-8
  bool beyondascii() const { return beyondascii_; }            // any byte from 0x80 up
  // Adds the lines of a later stretch, counted on its own from a line start.
  void add(const utf8lines& later) {
    validlines_ += later.validlines_;
    invalidlines_ += later.invalidlines_;
    beyondascii_ = beyondascii_ || later.beyondascii_;
  }

 private:
  // Checks the whole lines from p to end (they end with an LF) byte by byte.
  void feedbybytes(const unsigned char* p, const unsigned char* end);
  void endline();

  std::int64_t validlines_ = 0;
  std::int64_t invalidlines_ = 0;
  bool beyondascii_ = false;
  utf8check line_;  // the line being fed
};

}  // namespace telquin

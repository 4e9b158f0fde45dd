// The list file: TelquinList.txt read in binary, in pieces of 64 KiB through
// one fixed buffer, with the C runtime's text-mode rules applied here so that
// every platform loads the same bytes; and the counting step, initialread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "unicode.h"

namespace telquin {

inline constexpr char listname[] = "TelquinList.txt";

// What is shown, after two line ends, when the default list cannot be read.
inline constexpr char missinglisttext[] = "***TelquinList phone number list is missing***";

// The bytes of one piece, and how many more may be read past its end (their
// values mean nothing), so that the loading can read whole 8-byte words.
inline constexpr std::size_t piecesize = std::size_t{1} << 16;
inline constexpr std::size_t pieceslack = 8;

// The list in text mode: the first 0x1A ends it, and a UTF-8 byte order mark
// at the very start (which editors on Windows like to write) is skipped. CR
// LF needs no conversion: a CR is white space and never ends a line, so
// dropping it before an LF changes no word and no line number. One list is
// read at a time: its pieces share one buffer.
class listfile {
 public:
  listfile() = default;
  ~listfile();
  listfile(const listfile&) = delete;
  listfile& operator=(const listfile&) = delete;

  // Opens the list at path and reads its first piece; false when it cannot
  // be opened or not even that can be read (a directory, say), and then
  // reason() is the system's error number for it.
  bool open(const char* path);
  int reason() const { return reason_; }

  // The next piece of the list, from *begin to *end (it may be empty), valid
  // until the next call; false at the end of the list.
  bool next(const unsigned char** begin, const unsigned char** end);

  // Whether the list began with a UTF-8 byte order mark.
  bool hasbom() const { return skip_ > 0; }

 private:
  std::FILE* stream_ = nullptr;
  std::size_t pending_ = 0;  // bytes of the first piece, read by open
  std::size_t skip_ = 0;     // bytes of a byte order mark at its start
  bool ended_ = false;       // 0x1A, the end of the file or a read error came
  int reason_ = 0;           // errno of a failed open
};

// The counting step: counts the lines of a list that is open, from its
// start: the LFs, plus one for a last line without one; blank lines count
// too. Every byte counted is fed to bytes as well, which tells the list's
// encoding afterwards. The count is wide so that the caller can see one too
// large for the tables.
std::int64_t initialread(listfile& list, utf8check& bytes);

}  // namespace telquin

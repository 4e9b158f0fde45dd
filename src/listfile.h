// The list file: TelquinList.txt read in binary, in pieces of 64 KiB through
// one fixed buffer, with the C runtime's text-mode rules applied here so that
// every platform loads the same bytes; and the counting step, initialread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "utf8lines.h"

namespace telquin {

inline constexpr char listname[] = "TelquinList.txt";

// What is shown, after two line ends, when the default list cannot be read.
inline constexpr char missinglisttext[] = "***TelquinList phone number list is missing***";

// The bytes of one piece, and how many more may be read past its end (their
// values mean nothing), so that the loading can read whole 8-byte words.
inline constexpr std::size_t piecesize = std::size_t{1} << 16;
inline constexpr std::size_t pieceslack = 8;

// A list that is not a regular file (a pipe, a FIFO, a device, standard
// input) is read once, whole, into memory; one that has not ended by this
// many bytes (/dev/zero, say) is not a list. A regular file may be larger.
inline constexpr std::uint64_t heldlimit = std::uint64_t{1} << 30;

// The list in text mode: the first 0x1A ends it, and a UTF-8 byte order mark
// at the very start (which editors on Windows like to write) is skipped. CR
// LF needs no conversion: a CR is white space and never ends a line, so
// dropping it before an LF changes no word and no line number. A regular
// file is read up to the size it had when it was opened, so that one that
// grows while it is read still ends, in pieces through one buffer that all
// lists share, one list at a time. Anything else is read whole when it is
// opened and held in pieces of its own, so that rewind can read it again.
class listfile {
 public:
  listfile() = default;
  ~listfile();
  listfile(const listfile&) = delete;
  listfile& operator=(const listfile&) = delete;

  // Opens the list at path ("-" is standard input) and reads its first
  // piece, or all of it when it is not a regular file; false when it cannot
  // be opened or read (a directory, say), and then reason() is the system's
  // error number for it, or when it does not end within heldlimit bytes,
  // and then endless() says so.
  bool open(const char* path);
  int reason() const { return reason_; }
  bool endless() const { return endless_; }

  // Whether the list is held in memory, to be read again after rewind.
  bool held() const { return held_; }
  void rewind();

  // The next piece of the list, from *begin to *end (it may be empty), valid
  // until the next call; false at the end of the list.
  bool next(const unsigned char** begin, const unsigned char** end);

  // Whether the list began with a UTF-8 byte order mark, and how many bytes
  // that took.
  bool hasbom() const { return skip_ > 0; }
  std::size_t bombytes() const { return skip_; }

  // The bytes of the list as they were when it was opened: its size (up to
  // the first 0x1A or not), and up to size of them from offset on, read
  // into into; how many there were. Many threads may read at once, each
  // into a buffer of its own; the pieces of next are not touched.
  std::uint64_t size() const { return held_ ? heldsize() : size_; }
  std::size_t readat(std::uint64_t offset, unsigned char* into, std::size_t size) const;

 private:
  // Reads the next piece of the stream into into, within the size left of a
  // regular file; its length.
  std::size_t readpiece(unsigned char* into);
  // Reads the whole stream into pieces of its own; false past heldlimit.
  bool holdall();
  // The piece read next and its length: the held one, or one read into the
  // shared buffer.
  unsigned char* takepiece(std::size_t* length);
  std::uint64_t heldsize() const;
  std::size_t readheld(std::uint64_t offset, unsigned char* into, std::size_t size) const;

  std::FILE* stream_ = nullptr;
  std::uint64_t left_ = 0;  // bytes of a regular file not read yet
  std::uint64_t size_ = 0;  // bytes of a regular file when it was opened
  bool held_ = false;       // the whole list is in heldpieces_
  std::vector<std::unique_ptr<unsigned char[]>> heldpieces_;
  std::size_t heldlast_ = 0;  // bytes of the last held piece
  std::size_t nextheld_ = 0;  // the held piece that next returns next
  std::size_t pending_ = 0;   // bytes of the first piece of a file, read by open
  std::size_t skip_ = 0;      // bytes of a byte order mark at its start
  bool first_ = true;         // the next piece is the first
  bool ended_ = false;        // 0x1A, the end of the file or a read error came
  bool endless_ = false;      // not a regular file, and longer than heldlimit
  int reason_ = 0;            // errno of a failed open
};

// How many LFs the bytes from p to end hold; they are fed to check too.
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check);

// The counting step: counts the lines of a list that is open, from its
// start: the LFs, plus one for a last line without one; blank lines count
// too. Every byte counted is fed to bytes as well, which tells the list's
// encoding afterwards, from how many of its lines are valid UTF-8. The count is wide so that the
// caller can see one too large for the tables.
std::int64_t initialread(listfile& list, utf8lines& bytes);

}  // namespace telquin

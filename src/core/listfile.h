// The list file: TelquinList.txt opened once and read in binary at offsets,
// up to the size it had when it was opened, by as many threads as read it at
// once. The rules of the list's text are the stretches'; this gives its
// bytes, and sees whether they begin with a UTF-8 byte order mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "bounds.h"
#include "filestamp.h"

namespace telquin {

inline constexpr char listname[] = "TelquinList.txt";

// The bytes of one piece of the list, and how many more may be read past its
// end (their values mean nothing), so that the loading can read whole 8-byte
// words.
inline constexpr std::size_t piecesize = std::size_t{1} << 16;
inline constexpr std::size_t pieceslack = 8;

// A regular file is read through its one stream up to the size it had when
// it was opened, so that one that grows while it is read still ends, and a
// file renamed over its path meanwhile is not seen. Anything else (a pipe,
// a FIFO, a device, standard input) is read whole when it is opened, up to
// heldlimit bytes, and held in memory. Either way the list holds one
// descriptor, from open to the end of the listfile, and the stamp of the
// file that descriptor reads, so that the list's change check compares
// with the very file loaded.
class listfile {
 public:
  listfile() = default;
  ~listfile();
  listfile(const listfile&) = delete;
  listfile& operator=(const listfile&) = delete;

  // Opens the list at path ("-" is standard input) and reads its first
  // bytes, or all of it when it is not a regular file; false when it cannot
  // be opened or read (a directory, say), and then reason() is the system's
  // error number for it, or when it does not end within heldlimit bytes,
  // and then endless() says so.
  bool open(const char* path);
  int reason() const { return reason_; }
  bool endless() const { return endless_; }

  // Whether the list's bytes are in memory: read whole when it was opened,
  // or given by hold.
  bool held() const { return held_; }

  // Puts text in place of the bytes of the open list, held in memory, after
  // a UTF-8 byte order mark when withbom says so (a list of a code page,
  // turned into UTF-8, so that the majority rule cannot make it a byte
  // list). The descriptor and the stamp stay those of the file opened.
  void hold(std::string_view text, bool withbom);

  // The file the list reads, as it was just before its size was taken: the
  // open file's own, not whatever has been put at its path since.
  const filestamp& stamp() const { return stamp_; }

  // Whether the list begins with a UTF-8 byte order mark, and how many bytes
  // that takes.
  bool hasbom() const { return skip_ > 0; }
  std::size_t bombytes() const { return skip_; }

  // The bytes of the list as they were when it was opened: its size (up to
  // the first 0x1A or not), and up to size of them from offset on, read
  // into into; how many there were (fewer when a regular file has shrunk).
  // Many threads may read at once, each into a buffer of its own.
  std::uint64_t size() const { return held_ ? heldsize() : size_; }
  std::size_t readat(std::uint64_t offset, unsigned char* into, std::size_t size) const;

  // The bytes of a held list from offset on, as far as the piece of memory
  // that holds them reaches (at most piecesize), with pieceslack bytes of
  // room after them; how many in *length, 0 at the end.
  const unsigned char* heldat(std::uint64_t offset, std::size_t* length) const;

 private:
  // Reads the whole stream into pieces of its own; false past heldlimit.
  bool holdall();
  std::uint64_t heldsize() const;
  std::size_t readheld(std::uint64_t offset, unsigned char* into, std::size_t size) const;

  std::FILE* stream_ = nullptr;
  filestamp stamp_;         // the open file when it was opened
  std::uint64_t size_ = 0;  // bytes of a regular file when it was opened
  bool held_ = false;       // the whole list is in heldpieces_
  std::vector<std::unique_ptr<unsigned char[]>> heldpieces_;
  std::size_t heldlast_ = 0;  // bytes of the last held piece
  std::size_t skip_ = 0;      // bytes of a byte order mark at its start
  bool endless_ = false;      // not a regular file, and longer than heldlimit
  int reason_ = 0;            // errno of a failed open
};

}  // namespace telquin

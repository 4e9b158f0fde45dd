// What the file at a path looks like now, in enough detail to see that it
// has changed: present or not, its size and its modification time, from the
// system's own call (stat on POSIX, GetFileAttributesEx on Windows); and
// what kind of file an open stream reads, and standard input as a list. Not
// std::filesystem: linked statically it tripled the size of the program.
#pragma once

#include <cstdint>
#include <cstdio>

namespace telquin {

struct filestamp {
  bool present = false;  // a file is there (a directory is not one)
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit and epoch
  std::int64_t modifiedfraction = 0;

  bool operator==(const filestamp& other) const {
    return present == other.present && size == other.size && modified == other.modified &&
           modifiedfraction == other.modifiedfraction;
  }
  bool operator!=(const filestamp& other) const { return !(*this == other); }
};

filestamp stampof(const char* path);

// What an open stream reads: a regular file, with its size now, or anything
// else (a pipe, a FIFO, a terminal, a device), which can be read only once
// and may never end.
struct streamkind {
  bool regular = false;
  std::uint64_t size = 0;
};
streamkind kindof(std::FILE* stream);

// Reads up to size bytes of the regular file open as stream from offset on
// into into, without moving the stream's own place, so that many threads
// may read at once; how many it read.
std::size_t readstream(std::FILE* stream, std::uint64_t offset, unsigned char* into,
                       std::size_t size);

// A stream of its own on standard input (closing it leaves standard input
// open), or nullptr.
std::FILE* openstandardinput();

// Whether path names standard input itself ("-", or on POSIX a path such as
// /dev/stdin that leads to the same open file).
bool isstandardinput(const char* path);

}  // namespace telquin

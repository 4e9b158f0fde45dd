// How the list file is read on this platform: what kind of file an open
// stream reads, the bytes of a regular file at an offset, and standard input
// as a list (a stream of its own on it, and the paths that name it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace telquin {

// What an open stream reads: a regular file, with its size now, or anything
// else (a pipe, a FIFO, a terminal, a device), which can be read only once
// and may never end.
struct streamkind {
  bool regular = false;
  std::uint64_t size = 0;
};
streamkind kindof(std::FILE* stream);

// Reads up to size bytes of the regular file open as stream from offset on
// into into, wherever the stream's own place is, and how many it read (fewer
// at the file's end or on a read error). Many threads may read at once. The
// stream's place is no part of it: on POSIX (pread) it stays where it was,
// on Windows (ReadFile at an offset, which moves the file pointer of a
// handle opened for synchronous reads) it is left past the bytes read, so
// nothing may read the stream by its place once readstream has.
std::size_t readstream(std::FILE* stream, std::uint64_t offset, unsigned char* into,
                       std::size_t size);

// A stream of its own on standard input (closing it leaves standard input
// open), or nullptr.
std::FILE* openstandardinput();

// Whether path names standard input itself ("-", or on POSIX a path such as
// /dev/stdin that leads to the same open file).
bool isstandardinput(const char* path);

}  // namespace telquin

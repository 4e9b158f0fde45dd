// The checked flush that every wait for a line or a key goes through, and
// the reason of the first write to output that failed, so that the driver
// can say why the output was lost.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace telquin {

// The system's reason for the first write that failed, 0 while none has.
inline int writefailure = 0;

// Keeps errno as the reason of a write that has just failed, unless one
// failed before it.
inline void notewritefailure() {
  if (writefailure == 0) {
    writefailure = errno != 0 ? errno : EIO;
  }
}

// Flushes out; returns false when it can no longer be written (closed, full,
// or a pipe whose reader has gone), so that nobody is left waiting at a
// prompt that cannot be seen.
inline bool flushed(std::FILE* out) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) {
    return true;
  }
  notewritefailure();
  return false;
}

// Says on standard error why output was lost, when a write to it failed.
inline void reportwritefailure() {
  if (writefailure != 0) {
    std::fprintf(stderr, "telquin: write error: %s\n", std::strerror(writefailure));
  }
}

}  // namespace telquin

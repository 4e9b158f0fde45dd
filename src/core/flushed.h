// The checked flush that every wait for a line or a key goes through, and
// the message that says why output was lost. A failed write is told by the
// return value of whatever wrote: the system's reason travels back to the
// driver, which alone says it.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace telquin {

// The system's reason for a write that has just failed: errno, or EIO where
// the C library set none.
inline int writeerror() { return errno != 0 ? errno : EIO; }

// Flushes out; 0 when it could be written, else the system's reason why not
// (closed, full, or a pipe whose reader has gone), so that nobody is left
// waiting at a prompt that cannot be seen.
inline int flushfailure(std::FILE* out) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) {
    return 0;
  }
  return writeerror();
}

inline bool flushed(std::FILE* out) { return flushfailure(out) == 0; }

// Says on standard error why output was lost, when reason is a write's
// failure (not 0).
inline void reportwritefailure(int reason) {
  if (reason != 0) {
    std::fprintf(stderr, "telquin: write error: %s\n", std::strerror(reason));
  }
}

}  // namespace telquin

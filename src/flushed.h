// The checked flush that every wait for a line or a key goes through, and
// the check of output at the end.
#pragma once

#include <cstdio>

namespace telquin {

// Flushes out; returns false when it can no longer be written (closed, or a
// pipe whose reader has gone), so that nobody is left waiting at a prompt that
// cannot be seen.
inline bool flushed(std::FILE* out) { return std::fflush(out) == 0 && !std::ferror(out); }

}  // namespace telquin

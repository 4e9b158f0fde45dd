// The console: single key presses read straight from the terminal, and the
// failure exit that waits for one of them. The key reader has a POSIX side
// (termios on the controlling terminal) and a Windows side (the C runtime's
// console reader); everything else in the program sees only this header.
#pragma once

#include <cstdio>

namespace telquin {

// What getkey returns when no key can be read: there is no console (cron,
// CI, ssh -T) or its key input has ended.
inline constexpr int nokey = -1;

// Waits for one key press at the console and returns its code (0 to 255),
// one code per call, without echo and without waiting for Enter. Keys typed
// ahead are kept, so a key that sends several codes is returned code by code.
int getkey();

// Ends the program after a failure message has been written to out: flushes
// it, waits for one key (skipped when there is no console or out is broken)
// and exits with status 1.
[[noreturn]] void failexit(std::FILE* out = stdout);

// Flushes out; returns false when it can no longer be written (closed, or a
// pipe whose reader has gone), so that nobody is left waiting at a prompt that
// cannot be seen.
bool flushed(std::FILE* out);

}  // namespace telquin

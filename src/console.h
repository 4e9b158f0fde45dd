// The console: single key presses read straight from the terminal, the line
// editor at the search prompt where there is a terminal to edit on, the
// failure exit that waits for a key, and what result lines may show on a
// terminal. Keys and lines have a POSIX side (termios on the controlling
// terminal, libedit) and a Windows side (the C runtime's console reader and
// the console's own line input); everything else sees only this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace telquin {

// What getkey returns when no key can be read: there is no console (cron,
// CI, ssh -T) or its key input has ended.
inline constexpr int nokey = -1;

// What getkey returns when standard output is a pipe whose reader has gone
// during the wait: nobody will see what a key would bring.
inline constexpr int outputgone = -2;

// Waits for one key press at the console and returns its first code (0 to
// 255), without echo and without waiting for Enter. A key that sends several
// codes (an arrow, a function key, Alt with a key, a UTF-8 character) is
// read whole and counts once; its first code is never Q or q. Keys typed
// after it stay queued for whatever reads the terminal next.
int getkey();

// What editline returns when it has no terminal to edit on (the caller
// writes the prompt and reads the line from its stream as it is), and when
// the typed input has ended.
inline constexpr std::size_t noeditor = SIZE_MAX;
inline constexpr std::size_t endofinput = SIZE_MAX - 1;

// Shows prompt and reads one line with the line editor, when in and out are
// both the controlling terminal: stores up to size - 1 bytes of it in buffer,
// NUL-terminated, and returns how many it stored (a longer line stores only
// its start). Returns endofinput for Ctrl-D on an empty line or a terminal
// that has gone, noeditor when there is nothing to edit on. Ends the program
// with status 1 when out cannot be written.
std::size_t editline(const char* prompt, char* buffer, std::size_t size, std::FILE* in = stdin,
                     std::FILE* out = stdout);

// Whether out is a terminal, which would obey control bytes in what it shows.
bool isterminal(std::FILE* out);

// Replaces every control byte (0x00 to 0x1F and 0x7F) of the length bytes at
// text by '?', as ls does, so that a list cannot drive the terminal; each
// stays one column wide.
inline void hidecontrols(char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      text[at] = '?';
    }
  }
}

// Ends the program after a failure message has been written to out: flushes
// it, waits for one key (skipped when there is no console or out is broken)
// and exits with status 1.
[[noreturn]] void failexit(std::FILE* out = stdout);

// Flushes out; returns false when it can no longer be written (closed, or a
// pipe whose reader has gone), so that nobody is left waiting at a prompt that
// cannot be seen.
bool flushed(std::FILE* out);

}  // namespace telquin

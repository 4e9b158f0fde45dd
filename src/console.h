// The console: the typed line at the search prompt (the line editor where
// there is a terminal to edit on, else the line as it comes), single key
// presses read straight from the terminal, the failure exit that waits for a
// key, the console's character set and whether output is a terminal. A POSIX
// side (termios on the controlling terminal, libedit) and a Windows side
// (the C runtime's console reader and the console's own line input) sit
// behind it; everything else sees only this header.
#pragma once

#include <cstddef>
#include <cstdio>

namespace telquin {

// What getkey returns when no key can be read: there is no console (cron,
// CI, ssh -T) or its key input has ended.
inline constexpr int nokey = -1;

// What getkey returns when standard output is a pipe whose reader has gone
// during the wait: nobody will see what a key would bring.
inline constexpr int readergone = -2;

// Waits for one key press at the console and returns its first code (0 to
// 255), without echo and without waiting for Enter. A key that sends several
// codes (an arrow, a function key, Alt with a key, a UTF-8 character) is
// read whole and counts once; its first code is never Q or q. Keys typed
// after it stay queued for whatever reads the terminal next.
int getkey();

// How reading a typed line ended.
enum class typed {
  line,        // a line was read
  endofinput,  // Ctrl-D on an empty line, a terminal that has gone, the end of in
  outputgone,  // out cannot be written: nobody can see the prompt
};

// Shows prompt on out and reads one line: with the line editor when in and
// out are both the controlling terminal, else from in as it comes (its LF
// and a CR before it are no part of it). Stores up to size - 1 bytes of it
// in buffer with a NUL and sets *length to that; the rest of a longer line
// stays unread.
typed readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                std::FILE* in = stdin, std::FILE* out = stdout);

// Whether out is a terminal, which would obey control bytes in what it shows.
bool isterminal(std::FILE* out);

// Switches the console to UTF-8 for the rest of the run where it has a code
// page of its own (Windows), and sees to it that the one found is restored
// at every way out; a POSIX terminal takes the bytes as they are.
void useutf8console();

// Flushes out; returns false when it can no longer be written (closed, or a
// pipe whose reader has gone), so that nobody is left waiting at a prompt that
// cannot be seen.
inline bool flushed(std::FILE* out) { return std::fflush(out) == 0 && !std::ferror(out); }

// Ends the program after a failure message has been written to out: flushes
// it, waits for one key (skipped when there is no console or out is broken)
// and exits with status 1.
[[noreturn]] void failexit(std::FILE* out = stdout);

// The part of readtyped that both sides share: the prompt, a checked flush,
// and the line read from in as it comes.
typed readstreamline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                     std::FILE* in, std::FILE* out);

}  // namespace telquin

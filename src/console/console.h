// The console: the typed line at the search prompt (the line editor where
// there is a terminal to edit on, else the line as it comes), single key
// presses read straight from the terminal, the failure exit that waits for a
// key, the console's character set and whether output is a terminal. A POSIX
// side (termios on the controlling terminal, the program's own line editor) and a Windows side
// (the C runtime's console reader and the console's own line input) sit
// behind it; everything else sees only this header.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "consoleport.h"
#include "flushed.h"
#include "streamline.h"
#include "texts.h"

namespace telquin {

// Waits for one key press at the console and returns its first code (0 to
// 255), without echo and without waiting for Enter. A key that sends several
// codes (an arrow, a function key, Alt with a key, a UTF-8 character) is
// read whole and counts once; its first code is never Q or q. Keys typed
// after it stay queued for whatever reads the terminal next.
// After a stop and continue during the wait, the terminal shows the repeat
// prompt again (never standard output, which may be a file), except at the
// failure exit's wait. A bracketed paste, where the line editor has paste
// on, is a key that is not Q: its text is typed at the next search prompt,
// line ends included.
int getkey();

// What the key wait shows again after a continue: keyprompt, or nullptr
// once the failure exit waits.
const char* keywaitprompt();

// Shows prompt on out and reads one line: with the line editor when in and
// out are both the controlling terminal, else from in as it comes (its LF
// and a CR before it are no part of it). Stores up to size - 1 bytes of it
// in buffer with a NUL and sets *length to that; the rest of a longer line
// stays unread.
typedresult readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                      std::FILE* in = stdin, std::FILE* out = stdout,
                      std::size_t characterlimit = 0);

// A stream on the terminal's own input (/dev/tty, the Windows console), for
// the typed lines when standard input holds the list; nullptr when there is
// no terminal.
std::FILE* openterminalinput();

// Whether out is a terminal, which would obey control bytes in what it shows.
bool isterminal(std::FILE* out);

// Switches the console to UTF-8 for the rest of the run where it has a code
// page of its own (Windows), and sees to it that the one found is restored
// at every way out; a POSIX terminal takes the bytes as they are.
void useutf8console();

// Keeps the searches typed at the terminal's line editor in the history
// file at path: read when the first line is edited, for Up, and each
// search added to it as it is typed, so that every way the program ends
// keeps them. A problem with the file is told once on standard error and
// never ends the program. The Windows console keeps its own history.
void keephistory(const std::string& path);

// Ends the program after a failure message has been written to out: flushes
// it, waits for one key (skipped when there is no console or out is broken)
// and exits with status 1.
[[noreturn]] void failexit(std::FILE* out = stdout);

// The real console as the dialogue is given it: the typed line with the
// completer set while it is read, the key wait, and the terminal test.
class terminalconsole final : public consoleport {
 public:
  typedresult readline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                       std::FILE* in, std::FILE* out, const completer& completes,
                       std::size_t characterlimit) override;
  int waitkey() override { return getkey(); }
  bool isterminal(std::FILE* out) override;
};

}  // namespace telquin

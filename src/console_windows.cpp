// The key reader on Windows: the C runtime's console reader, which reads the
// console itself (not standard input), does not echo and does not wait for
// Enter. An extended key (an arrow, a function key) arrives as two codes, 0
// or 0xE0 and then its scan code, and both are read as the one key. Lines
// are the console's own line input (its editing and F7 history), so there
// is no line editor here; while the console is UTF-8 they are read in wide
// characters (codepage_windows.cpp).
//
// A process without a console (started detached, from a service, or under
// Wine with no terminal) has no keys to give. That is asked of the console
// itself before each wait: CONIN$, the console's input whatever standard
// input is, must open and answer GetConsoleMode. _getch's own EOF means the
// same.
#define WIN32_LEAN_AND_MEAN
#include <conio.h>
#include <io.h>
#include <windows.h>

#include "codepage_windows.h"
#include "console.h"

namespace telquin {
namespace {

// Whether this process has a console whose keys _getch can read.
bool consoleattached() {
  const HANDLE console =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD mode = 0;
  const bool attached = GetConsoleMode(console, &mode) != 0;
  CloseHandle(console);
  return attached;
}

}  // namespace

int getkey() {
  if (!consoleattached()) {
    return nokey;
  }
  const int code = _getch();
  if (code == EOF) {
    return nokey;
  }
  if (code == 0 || code == 0xE0) {
    _getch();  // the scan code of the same key
  }
  return code & 0xFF;
}

typed readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                std::FILE* in, std::FILE* out) {
  if (!utf8consoleinput(in)) {
    return readstreamline(prompt, buffer, size, length, in, out);
  }
  std::fputs(prompt, out);
  if (!flushed(out)) {
    return typed::outputgone;
  }
  return readutf8console(buffer, size, length) ? typed::line : typed::endofinput;
}

bool isterminal(std::FILE* out) { return _isatty(_fileno(out)) != 0; }

}  // namespace telquin

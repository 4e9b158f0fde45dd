// The console on Windows. Keys come from the C runtime's console reader,
// which reads the console itself (not standard input), does not echo and does
// not wait for Enter. An extended key (an arrow, a function key) arrives as
// two codes, 0 or 0xE0 and then its scan code, and both are read as the one
// key. Lines are the console's own line input (its editing and F7 history),
// so there is no line editor here.
//
// A process without a console (started detached, from a service, or under
// Wine with no terminal) has no keys to give. That is asked of the console
// itself before each wait: CONIN$, the console's input whatever standard
// input is, must open and answer GetConsoleMode. _getch's own EOF means the
// same.
//
// A console shows bytes in its output code page (an OEM one such as 850 by
// default), so the UTF-8 names of a list need it switched to UTF-8 (65001);
// the input code page follows, so that a typed letter comes in the same
// encoding. Whatever ends the program (the return from main, a failure exit,
// Ctrl-C or the console closing) puts the code pages found back, so the
// console is left as it was. The C runtime reads a console line through the
// input code page, and with UTF-8 there a letter beyond ASCII comes back as a
// NUL on many Windows versions; so while the console is switched, a typed
// line is read in wide characters (ReadConsoleW) and converted to UTF-8 here.
#define WIN32_LEAN_AND_MEAN
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "console.h"
#include "finder.h"

namespace telquin {
namespace {

/* ---------------- Keys ---------------- */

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

/* ---------------- The code pages ---------------- */

UINT foundoutput = 0;  // the code pages found, 0 until they are switched
UINT foundinput = 0;
bool inputended = false;  // Ctrl-Z was typed, or the console's input failed

void restorecodepages() {
  if (foundoutput != 0) {
    SetConsoleOutputCP(foundoutput);
    SetConsoleCP(foundinput);
    foundoutput = 0;
  }
}

// Called on its own thread for Ctrl-C, Ctrl-Break and the console closing;
// FALSE lets the next handler (the default one, which ends the process) run.
BOOL WINAPI oncontrol(DWORD /*event*/) {
  restorecodepages();
  return FALSE;
}

// Whether a line typed at in must be read by readutf8console: the console
// has been switched to UTF-8 and in is its standard input.
bool utf8consoleinput(const std::FILE* in) {
  DWORD mode = 0;
  return foundoutput != 0 && in == stdin &&
         GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Reads one typed line from the console as UTF-8: stores up to size - 1
// bytes of it in buffer with a NUL and sets *length; false at the end of
// input (Ctrl-Z, or the console's input failed), with the line empty.
bool readutf8console(char* buffer, std::size_t size, std::size_t* length) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const std::size_t limit = size - 1;
  *length = 0;
  wchar_t wide[256];
  DWORD got = 0;
  if (!inputended && (ReadConsoleW(input, wide, 255, &got, nullptr) == 0 || got == 0)) {
    inputended = true;
  }
  // Ctrl-Z at the start of a line ends the input, as the C runtime has it.
  if (!inputended && wide[0] == 0x1A) {
    inputended = true;
  }
  if (!inputended) {
    DWORD end = 0;
    while (end < got && wide[end] != L'\r' && wide[end] != L'\n') {
      ++end;
    }
    // Three bytes at most for each UTF-16 unit.
    char bytes[3 * 256];
    const int converted = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(end), bytes,
                                              sizeof bytes, nullptr, nullptr);
    *length = converted > 0 ? static_cast<std::size_t>(converted) : 0;
    if (*length > limit) {
      *length = limit;
    }
    std::memcpy(buffer, bytes, *length);
  }
  buffer[*length] = '\0';
  return !inputended;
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

// in and out keep the order of the console's interface, which both sides share.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
typedresult readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                      std::FILE* in, std::FILE* out, std::size_t /*characterlimit*/) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  // The console's own line input edits the line; it knows no limit of ours.
  // Nobody can see a prompt that cannot be written: then no line is read.
  const int failure = showprompt(prompt, out);
  if (failure != 0) {
    return {typed::outputgone, failure};
  }
  if (utf8consoleinput(in)) {
    return {readutf8console(buffer, size, length) ? typed::line : typed::endofinput, 0};
  }
  return {readstreamline(in, buffer, size, length), 0};
}

std::FILE* openterminalinput() { return consoleattached() ? std::fopen("CONIN$", "r") : nullptr; }

bool isterminal(std::FILE* out) { return _isatty(_fileno(out)) != 0; }

void keephistory(const std::string& /*path*/) {}

void useutf8console() {
  const UINT output = GetConsoleOutputCP();
  const UINT input = GetConsoleCP();
  if (output == 0 || output == CP_UTF8) {
    return;  // no console, or already UTF-8
  }
  if (SetConsoleOutputCP(CP_UTF8) == 0) {
    return;
  }
  SetConsoleCP(CP_UTF8);
  foundoutput = output;
  foundinput = input;
  std::atexit(restorecodepages);
  SetConsoleCtrlHandler(oncontrol, TRUE);
}

int runfinder(findersource& /*source*/, const finderoptions& /*options*/, std::FILE* /*out*/) {
  std::fputs("telquin: --live needs a POSIX terminal; it is not built for Windows\n", stderr);
  return nofinderstatus;
}

}  // namespace telquin

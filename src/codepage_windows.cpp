// The console's code pages on Windows. A console shows bytes in its output
// code page (an OEM one such as 850 by default), so the UTF-8 names of a list
// need it switched to UTF-8 (65001); the input code page follows, so that a
// typed letter comes in the same encoding. Whatever ends the program (the
// return from main, a failure exit, Ctrl-C or the console closing) puts the
// code pages found back, so the console is left as it was.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "codepage.h"

namespace telquin {
namespace {

UINT foundoutput = 0;  // the code pages found, 0 until they are switched
UINT foundinput = 0;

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

}  // namespace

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

}  // namespace telquin

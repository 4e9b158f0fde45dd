// The console on POSIX: the key reader, which takes the bytes of one key
// press from the controlling terminal with echo and canonical mode off only
// for the length of that read, and the typed line, which the line editor
// reads where there is a terminal to edit on. The terminal discipline both
// share is terminal_posix.cpp's.
#include <unistd.h>

#include <cstdio>

#include "console.h"
#include "lineedit_posix.h"
#include "terminal_posix.h"
#include "utf8.h"

namespace telquin {
namespace {

/* ---------------- One key press ---------------- */

// How long the later codes of one key press may take to follow its first:
// a terminal sends them together, but a slow link may split them.
constexpr int keytail = 100;

bool continues(int code) { return iscontinuation(static_cast<unsigned char>(code)); }

// The next code of the key press, or a negative value when none follows in
// time. A code that cannot belong to it is kept for the next reader.
int nextof(bool (*belongs)(int)) {
  const int code = terminal::waitcode(keytail, false);
  if (code >= 0 && !belongs(code)) {
    terminal::putpending(code);
    return -1;
  }
  return code;
}

void readcontinuations(int first) {
  for (int left = utf8length(static_cast<unsigned char>(first)) - 1;
       left > 0 && nextof(continues) >= 0; --left) {
  }
}

bool anycode(int /*code*/) { return true; }
bool incsi(int code) { return code >= 0x20 && code <= 0x7E; }
bool csifinal(int code) { return code >= 0x40 && code <= 0x7E; }

// After an Escape: nothing (Escape alone), a CSI sequence (ESC [ parameters
// final, as arrows and most function keys send), an SS3 one (ESC O letter,
// F1 to F4 and arrows in application mode), or Alt with one key, which may
// be a UTF-8 character or an escape sequence itself.
void readescape() {
  int code = nextof(anycode);
  if (code == 0x1B) {
    code = nextof(anycode);
  }
  if (code == '[') {
    code = nextof(incsi);
    if (code == '[') {
      nextof(incsi);  // the Linux console's F1 to F5: ESC [ [ letter
      return;
    }
    for (int count = 0; code >= 0 && !csifinal(code) && count < 32; ++count) {
      code = nextof(incsi);
    }
  } else if (code == 'O') {
    nextof(incsi);
  } else if (code >= 0) {
    readcontinuations(code);
  }
}

}  // namespace

int getkey() {
  if (terminal::descriptor() < 0 || !terminal::savefound() || !terminal::setkeymode()) {
    return nokey;
  }
  int first = terminal::interrupted;
  while (first == terminal::interrupted || first == terminal::timedout) {
    first = terminal::waitcode(-1, true);
  }
  if (first == 0x1B) {
    readescape();
  } else if (first >= 0) {
    readcontinuations(first);
  }
  terminal::restorefound();
  return first;
}

bool isterminal(std::FILE* out) { return isatty(fileno(out)) != 0; }

typed readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                std::FILE* in, std::FILE* out) {
  typed edited = typed::line;
  if (editline(prompt, buffer, size, length, &edited, in, out)) {
    return edited;
  }
  if (!showprompt(prompt, out)) {
    return typed::outputgone;  // nobody can see the prompt: do not wait for a line
  }
  return readstreamline(in, buffer, size, length);
}

std::FILE* openterminalinput() { return std::fopen("/dev/tty", "re"); }

// A POSIX terminal shows the bytes in its own encoding, which a program
// cannot and need not change.
void useutf8console() {}

}  // namespace telquin

// The codes of one key press. A terminal sends a key's codes together, but
// ssh or a slow link may split them: each later code may come up to keytail
// milliseconds after the one before it and still belong to the key.
#include "keypress_posix.h"

#include "keytable_posix.h"
#include "terminal_posix.h"
#include "utf8.h"

namespace telquin::keys {
namespace {

constexpr int keytail = 100;

// The next code of the key press, appended to press, or a negative value
// when none follows in time. A code that cannot belong to it is kept for
// the next reader. A signal (a continue, a resize) does not end the key.
int nextof(std::string& press, bool (*belongs)(int)) {
  int code = terminal::interrupted;
  while (code == terminal::interrupted) {
    code = terminal::waitcode(keytail, false);
  }
  if (code >= 0 && !belongs(code)) {
    terminal::putpending(code);
    return -1;
  }
  if (code >= 0) {
    press += static_cast<char>(code);
  }
  return code;
}

bool continues(int code) { return iscontinuation(static_cast<unsigned char>(code)); }
bool anycode(int /*code*/) { return true; }
bool incsi(int code) { return code >= 0x20 && code <= 0x7E; }
bool csifinal(int code) { return code >= 0x40 && code <= 0x7E; }

// The rest of a UTF-8 character whose first byte is first; a byte that does
// not continue it is kept for the next key.
void readcontinuations(std::string& press, int first) {
  for (int left = utf8length(static_cast<unsigned char>(first)) - 1;
       left > 0 && nextof(press, continues) >= 0; --left) {
  }
}

// CSI parameters final, as arrows and most function keys send; the Linux
// console's F1 to F5 are ESC [ [ letter, and an X10 mouse report has three
// bytes after its final.
void readcsi(std::string& press) {
  int code = nextof(press, incsi);
  if (code == '[') {
    nextof(press, incsi);
    return;
  }
  for (int count = 0; code >= 0 && !csifinal(code) && !endsknownkey(press) && count < 32; ++count) {
    code = nextof(press, incsi);
  }
  if (press == "\x1b[M") {
    for (int count = 0; count < 3 && nextof(press, anycode) >= 0; ++count) {
    }
  }
}

// SS3 letter, or with parameters before it as some terminals send modified
// function keys (ESC O 1;2 P).
void readss3(std::string& press) {
  int code = nextof(press, incsi);
  for (int count = 0; code >= 0x30 && code <= 0x3F && count < 32; ++count) {
    code = nextof(press, incsi);
  }
}

// After an Escape: nothing (Escape alone), a CSI sequence, an SS3 one (ESC
// O letter: F1 to F4, the cursor keys and the keypad in application mode),
// or Alt with one key, which may be a UTF-8 character or an escape sequence
// itself.
void readescape(std::string& press) {
  int code = nextof(press, anycode);
  if (code == 0x1B) {
    code = nextof(press, anycode);
  }
  if (code == '[') {
    readcsi(press);
  } else if (code == 'O') {
    readss3(press);
  } else if (code >= 0) {
    readcontinuations(press, code);
  }
}

}  // namespace

int readpress(std::string& press, bool watchoutput) {
  press.clear();
  const int first = terminal::waitcode(-1, watchoutput);
  if (first < 0) {
    return first;
  }
  press += static_cast<char>(first);
  if (first == 0x1B) {
    readescape(press);
  } else {
    readcontinuations(press, first);
  }
  return first;
}

std::string readpaste() {
  static const std::string endmark = "\x1b[201~";
  std::string text;
  for (;;) {
    const int code = terminal::waitcode(-1, false);
    if (code == terminal::interrupted || code == terminal::timedout) {
      continue;
    }
    if (code < 0) {
      return text;
    }
    text += static_cast<char>(code);
    if (text.size() >= endmark.size() &&
        text.compare(text.size() - endmark.size(), endmark.size(), endmark) == 0) {
      text.resize(text.size() - endmark.size());
      return text;
    }
  }
}

}  // namespace telquin::keys

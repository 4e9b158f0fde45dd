// The console on POSIX: the key reader, which takes the bytes of one key
// press from the controlling terminal with echo and canonical mode off only
// for the length of that read (keypress_posix.cpp reads them), and the typed
// line, which the line editor reads where there is a terminal to edit on.
// A paste at the key wait is the editor's next line, never Q: told by the
// terminal's paste marks where it takes them, else by its timing. The
// terminal discipline both share is terminal_posix.cpp's.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "keypress_posix.h"
#include "keytable_posix.h"
#include "lineedit_posix.h"
#include "terminal_posix.h"

namespace telquin {
namespace {

// Shows the key prompt again after a continue, below the lines the shell
// has written: only where standard output is the terminal, so that a file
// or a pipe gets the dialogue's bytes as they are.
void reshowprompt() {
  const char* prompt = keywaitprompt();
  if (prompt == nullptr || isatty(STDOUT_FILENO) == 0 ||
      tcgetsid(STDOUT_FILENO) != tcgetsid(terminal::descriptor())) {
    return;
  }
  const std::string shown = "\r\n" + std::string(prompt) + "\r\n\r\n";
  const ssize_t wrote = ::write(terminal::descriptor(), shown.data(), shown.size());
  (void)wrote;  // a terminal that takes no output shows no prompt either
}

// Waits for one whole key press; its first code, or nokey or readergone.
int waitpress(std::string& press) {
  for (;;) {
    const int first = keys::readpress(press, true);
    if (first != terminal::interrupted && first != terminal::timedout) {
      return first;
    }
    terminal::takeresized();
    if (terminal::takecontinued()) {
      reshowprompt();
    }
  }
}

// Where the terminal marks no paste, a paste is told by its timing: a
// person's key presses come tens of milliseconds apart at the quickest, and
// a key's own codes are one press, but the codes of a paste come together.
// The codes that follow a key press, each within burstgap of the one
// before, are its burst; a burst of at least burstcodes codes that holds
// more than the key press is a paste. So a long paste that the terminal
// hands on in pieces is one paste, and a key wait costs burstgap more.
constexpr int burstgap = 10;
constexpr std::size_t burstcodes = 3;

// Reads the burst of the key press in press: true, with press holding the
// whole burst, when it is a paste. Else press keeps only the key press, and
// a code that came after it (one at most: a burst of two) is kept for the
// next reader.
bool readburst(std::string& press) {
  const std::size_t keysize = press.size();
  for (;;) {
    const int code = terminal::waitcode(burstgap, false);
    if (code == terminal::interrupted) {
      continue;
    }
    if (code < 0) {
      break;
    }
    press += static_cast<char>(code);
  }
  if (press.size() > keysize && press.size() >= burstcodes) {
    return true;
  }
  if (press.size() > keysize) {
    terminal::putpending(static_cast<unsigned char>(press.back()));
    press.resize(keysize);
  }
  return false;
}

}  // namespace

int getkey() {
  // A continue during the line before is no continue at this wait; one that
  // comes once key mode is set is, and shows the prompt again.
  terminal::takecontinued();
  if (terminal::descriptor() < 0 || !terminal::savefound() || !terminal::setkeymode()) {
    return nokey;
  }
  // A paste is told from typed keys only where the editor will take it.
  const bool pastemarked = editorinuse() && keys::takespaste();
  const bool pastetimed = editorinuse() && !pastemarked;
  if (pastemarked) {
    terminal::startpaste();
  }
  std::string press;
  int first = waitpress(press);
  if (pastemarked && first >= 0 && keys::meaningof(press).what == keys::action::paste) {
    typepasted(keys::readpaste(), true);
  } else if (pastetimed && first >= 0 && readburst(press)) {
    typepasted(press, true);
    // The dialogue ends at Q alone: a paste that begins with one goes on.
    first = first == 'q' || first == 'Q' ? ' ' : first;
  }
  terminal::restorefound();
  return first;
}

bool isterminal(std::FILE* out) { return isatty(fileno(out)) != 0; }

typedresult readtyped(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                      std::FILE* in, std::FILE* out, std::size_t characterlimit) {
  typedresult edited;
  if (editline(prompt, buffer, size, length, &edited, in, out, characterlimit)) {
    return edited;
  }
  const int failure = showprompt(prompt, out);
  if (failure != 0) {
    return {typed::outputgone, failure};  // nobody can see the prompt: do not wait for a line
  }
  return {readstreamline(in, buffer, size, length), 0};
}

std::FILE* openterminalinput() { return std::fopen("/dev/tty", "re"); }

// A POSIX terminal shows the bytes in its own encoding, which a program
// cannot and need not change.
void useutf8console() {}

void keephistory(const std::string& path) { keepeditorhistory(path); }

}  // namespace telquin

// The line editor at the search prompt on POSIX: libedit in emacs mode,
// with this session's earlier searches as its history, used only when
// standard input and standard output are both the controlling terminal (a
// file or a pipe gets the lines as they are, free of editing codes).
//
// libedit reads its characters through readcharacter below, so that the
// bytes come one key press at a time from the terminal (keys typed after
// Enter stay queued for the key wait), a continue after Ctrl-Z or a resize
// redraws the prompt and the line, and the terminal discipline (the settings
// found put back on every stop, fatal signal and exit) is the key reader's
// own: libedit installs no signal handlers of its own here. Each key press
// reaches libedit as one of the few sequences bound below, or not at all,
// whatever the terminal sent for it (keytable_posix.cpp). Bracketed paste is
// on while a line is edited where the terminal takes it, so that a pasted
// line end ends the line and what follows it waits for the next search
// instead of reaching the key wait.
#include "lineedit_posix.h"

#include <histedit.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "consoleport.h"
#include "flushed.h"
#include "keypress_posix.h"
#include "keytable_posix.h"
#include "namecompletion_posix.h"
#include "terminal_posix.h"

namespace telquin {
namespace {

EditLine* editor = nullptr;
History* earlier = nullptr;  // this session's searches
bool editortried = false;
bool editorused = false;       // the last line was read with the editor
const char* shownprompt = "";  // the prompt of the line being edited
bool modeadopted = false;      // libedit's settings are known for this line
std::wstring waiting;          // typed for libedit, not yet read: keys, pasted text
std::size_t waitingread = 0;   // how much of it has been
wchar_t lastread[2] = {0, 0};  // the last character libedit read, and the one before
int historysteps = 0;          // Up less Down in this line: how far back it has gone

const char* promptof(EditLine* /*editor*/) { return shownprompt; }

// The terminal's window size; 80 by 24 where it says none.
winsize windowsize() {
  winsize size{};
  if (ioctl(terminal::descriptor(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0) {
    size.ws_col = 80;
    size.ws_row = 24;
  }
  return size;
}

void writeterminal(const std::string& text) {
  const ssize_t wrote = ::write(terminal::descriptor(), text.data(), text.size());
  (void)wrote;  // a terminal that takes no output shows nothing either
}

// Redraws the prompt and the line from the start of the line's first row:
// after a continue (the shell has written its own lines) or a resize. A
// terminal that reflows its lines on a resize has put the cursor as many
// rows below that start as the prompt and the text before it now fill.
void redraw(EditLine* edited, bool resized) {
  std::string move = "\r";
  if (resized) {
    el_resize(edited);
    const LineInfoW* line = el_wline(edited);
    const int before =
        wcswidth(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
    const auto shown = static_cast<int>(std::strlen(shownprompt)) + std::max(before, 0);
    const int rows = shown / windowsize().ws_col;
    if (rows > 0) {
      move += "\x1b[" + std::to_string(rows) + "A";
    }
  }
  writeterminal(move + "\x1b[J");
  el_set(edited, EL_REFRESH);
}

// Appends bytes, decoded in the locale's charset, to what libedit reads
// next; an invalid byte is dropped.
void typebytes(const std::string& bytes) {
  if (waitingread == waiting.size()) {
    waiting.clear();
    waitingread = 0;
  }
  waiting += widened(bytes, true);
}

// The sequence bound below to each editing job: whatever a terminal sends
// for a key, libedit sees only these.
const char* boundsequence(keys::action what) {
  switch (what) {
    case keys::action::left:
      return "\x1b[D";
    case keys::action::right:
      return "\x1b[C";
    case keys::action::wordleft:
      return "\x1b"
             "b";
    case keys::action::wordright:
      return "\x1b"
             "f";
    case keys::action::home:
      return "\x1b[H";
    case keys::action::end:
      return "\x1b[F";
    case keys::action::deletenext:
      return "\x1b[3~";
    case keys::action::wordbackspace:
      return "\x1b\x7f";
    case keys::action::worddelete:
      return "\x1b"
             "d";
    case keys::action::previous:
      return "\x1b[A";
    case keys::action::next:
      return "\x1b[B";
    case keys::action::enter:
      return "\r";
    default:
      return "";
  }
}

// Reads one key press and has libedit read what it asks for; a continue
// after Ctrl-Z or a resize redraws the prompt and the line. False when
// input has ended.
bool readkey(EditLine* edited) {
  std::string press;
  const int first = keys::readpress(press, false);
  if (first == terminal::interrupted || first == terminal::timedout) {
    const bool resized = terminal::takeresized();
    if (terminal::takecontinued() || resized) {
      redraw(edited, resized);
    }
    return true;
  }
  if (first < 0) {
    return false;
  }
  const keys::meaning said = keys::meaningof(press);
  if (said.what == keys::action::previous) {
    ++historysteps;
  } else if (said.what == keys::action::next && historysteps == 0) {
    return true;  // libedit would put an empty line in place of the one typed
  } else if (said.what == keys::action::next) {
    --historysteps;
  }
  if (said.what == keys::action::paste) {
    const LineInfoW* line = el_wline(edited);
    typepasted(keys::readpaste(), line->lastchar == line->buffer);
  } else {
    typebytes(said.what == keys::action::text ? said.text : boundsequence(said.what));
  }
  return true;
}

// libedit's character reader: what is waiting first (the rest of a paste,
// the bound sequence of a key), then the next key press from the terminal
// (the code kept back by the key reader first). Returns 1, or 0 when input
// has ended.
int readcharacter(EditLine* edited, wchar_t* character) {
  if (!modeadopted) {
    // libedit has put its settings in force before its first read.
    terminal::adoptmode();
    modeadopted = true;
  }
  while (waitingread >= waiting.size()) {
    if (!readkey(edited)) {
      return 0;
    }
  }
  *character = waiting[waitingread++];
  lastread[1] = lastread[0];
  lastread[0] = *character;
  return 1;
}

// Bound to Tab: completes the name, listing the candidates at a second Tab
// in a row.
unsigned char tabkey(EditLine* edited, int /*key*/) {
  return completename(edited, lastread[1] == L'\t', windowsize().ws_row);
}

// The keys of the editor, bound to the sequences that readkey makes of every
// terminal's keys, and the control keys as every shell has them.
void bindkeys() {
  const char* const bindings[][2] = {
      {"\x1b[A", "ed-prev-history"},
      {"\x1b[B", "ed-next-history"},
      {"\x1b[C", "ed-next-char"},
      {"\x1b[D", "ed-prev-char"},
      {"\x1b[H", "ed-move-to-beg"},
      {"\x1b[F", "ed-move-to-end"},
      {"\x1b[3~", "ed-delete-next-char"},
      {"\x1b"
       "b",
       "ed-prev-word"},
      {"\x1b"
       "f",
       "em-next-word"},
      {"\x1b"
       "d",
       "em-delete-next-word"},
      {"\x1b\x7f", "ed-delete-prev-word"},
      {"\x01", "ed-move-to-beg"},
      {"\x05", "ed-move-to-end"},
      {"\x08", "ed-delete-prev-char"},
      {"\x7f", "ed-delete-prev-char"},
      {"\x0b", "ed-kill-line"},
      {"\x15", "vi-kill-line-prev"},
      {"\x17", "ed-delete-prev-word"},
      {"\t", "telquin-complete"},
  };
  el_set(editor, EL_ADDFN, "telquin-complete", "complete a name", tabkey);
  for (const auto& binding : bindings) {
    el_set(editor, EL_BIND, binding[0], binding[1], nullptr);
  }
}

// Whether fd is the controlling terminal itself: a terminal whose session
// is this process's.
bool iscontrolling(int fd) {
  return terminal::descriptor() >= 0 && isatty(fd) && tcgetsid(fd) == getsid(0);
}

// Sets the editor up at the first line typed at the terminal. It needs the
// locale's charset to show what is typed; in one of ASCII alone (the C
// locale) it would drop every other byte, so lines are then read as they
// are, and the terminal's own line editing passes every byte.
bool openeditor(std::FILE* in, std::FILE* out) {
  if (!editortried) {
    editortried = true;
    if (!keys::editable()) {
      return false;  // TERM=dumb: lines as they come, with the terminal's own editing
    }
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
      std::setlocale(LC_CTYPE, "C");
      return false;
    }
    // libedit's own complaints (an unknown TERM) go to the terminal too:
    // nothing is written to standard error.
    // el_init puts settings of its own in force at once: the found ones
    // come back right after it.
    if (!terminal::savefound()) {
      return false;
    }
    editor = el_init("telquin", in, out, out);
    terminal::restorefound();
    if (editor == nullptr) {
      return false;
    }
    earlier = history_init();
    HistEvent event;
    history(earlier, &event, H_SETSIZE, 100);
    history(earlier, &event, H_SETUNIQUE, 1);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_SIGNAL, 0);
    el_set(editor, EL_HIST, history, earlier);
    el_set(editor, EL_PROMPT, promptof);
    el_set(editor, EL_GETCFN, readcharacter);
    bindkeys();
  }
  return editor != nullptr;
}

}  // namespace

bool editorinuse() { return editorused; }

void typepasted(const std::string& pasted, bool lineempty) {
  if (waitingread < waiting.size()) {
    lineempty = waiting.back() == L'\n';
  }
  std::string typed;
  for (const char byte : pasted) {
    if (byte == '\r' || byte == '\n') {
      // The terminal makes each CR an LF, so a CR LF arrives as two line
      // ends: an empty pasted line is dropped instead of listing everybody.
      if (!lineempty) {
        typed += '\n';
        lineempty = true;
      }
    } else if (byte == '\t') {
      typed += ' ';
      lineempty = false;
    } else if (static_cast<unsigned char>(byte) >= 0x20 && byte != '\x7f') {
      typed += byte;
      lineempty = false;
    }
  }
  typebytes(typed);
}

bool editline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
              typedresult* result, std::FILE* in, std::FILE* out) {
  editorused = iscontrolling(fileno(in)) && iscontrolling(fileno(out)) && openeditor(in, out);
  if (!editorused) {
    return false;
  }
  *length = 0;
  buffer[0] = '\0';
  const int failure = flushfailure(out);
  if (failure != 0) {
    *result = {typed::outputgone, failure};  // nobody can see the prompt: no line to wait for
    return true;
  }
  shownprompt = prompt;
  // Echo and canonical mode go off before libedit shows the prompt (it sets
  // its own settings only after that), so that keys typed ahead are shown
  // by the editor alone, and in its line.
  if (!terminal::savefound() || !terminal::setkeymode()) {
    return false;
  }
  if (keys::takespaste()) {
    terminal::startpaste();
  }
  int count = 0;
  modeadopted = false;
  historysteps = 0;
  const char* line = el_gets(editor, &count);
  terminal::restorefound();
  if (line == nullptr || count <= 0) {
    *result = {typed::endofinput, 0};
    return true;
  }
  std::size_t kept = std::strcspn(line, "\n");
  if (kept > 0) {
    HistEvent event;
    history(earlier, &event, H_ENTER, std::string(line, kept).c_str());
  }
  if (kept >= size) {
    kept = size - 1;
  }
  std::memcpy(buffer, line, kept);
  buffer[kept] = '\0';
  *length = kept;
  *result = {typed::line, 0};
  return true;
}

}  // namespace telquin

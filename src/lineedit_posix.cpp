// The line editor at the search prompt on POSIX: libedit in emacs mode,
// with this session's earlier searches as its history, used only when
// standard input and standard output are both the controlling terminal (a
// file or a pipe gets the lines as they are, free of editing codes).
//
// libedit reads its characters through readcharacter below, so that the
// bytes come one at a time from the terminal (keys typed after Enter stay
// queued for the key wait), a continue after Ctrl-Z or a resize redraws the
// prompt and the line, and the terminal discipline (the settings found put
// back on every stop, fatal signal and exit) is the key reader's own: libedit
// installs no signal handlers of its own here. Bracketed paste is on while a
// line is edited, so that a pasted line end ends the line and what follows
// it waits for the next search instead of reaching the key wait.
#include "lineedit_posix.h"

#include <histedit.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "consolecodes.h"
#include "flushed.h"
#include "terminal_posix.h"

namespace telquin {
namespace {

EditLine* editor = nullptr;
History* earlier = nullptr;  // this session's searches
bool editortried = false;
const char* shownprompt = "";  // the prompt of the line being edited
bool modeadopted = false;      // libedit's settings are known for this line
std::wstring pasted;           // pasted text not yet read, as if typed
std::size_t pastedread = 0;    // how much of it has been

const char* promptof(EditLine* /*editor*/) { return shownprompt; }

// Redraws the prompt and the line from the start of the cursor's row: after
// a continue (the shell has written its own lines) or a resize (the old line
// may be laid out anew).
void redraw(EditLine* edited, bool resized) {
  if (resized) {
    el_resize(edited);
  }
  const ssize_t wrote = ::write(terminal::descriptor(), "\r\x1b[J", 4);
  (void)wrote;
  el_set(edited, EL_REFRESH);
}

// libedit's character reader: the rest of a paste first, then one byte at
// a time from the terminal (the code kept back by the key reader first),
// decoded in the locale's charset; an invalid byte is dropped. Returns 1,
// or 0 when input has ended.
int readcharacter(EditLine* edited, wchar_t* character) {
  if (!modeadopted) {
    // libedit has put its settings in force before its first read.
    terminal::adoptmode();
    modeadopted = true;
  }
  if (pastedread < pasted.size()) {
    *character = pasted[pastedread++];
    return 1;
  }
  std::mbstate_t state{};
  for (;;) {
    int code = terminal::takepending();
    if (code < 0) {
      code = terminal::waitcode(-1, false);
    }
    if (code == terminal::interrupted || code == terminal::timedout) {
      const bool resized = terminal::takeresized();
      if (terminal::takecontinued() || resized) {
        redraw(edited, resized);
      }
      continue;
    }
    if (code < 0) {
      return 0;
    }
    const char byte = static_cast<char>(code);
    const std::size_t used = std::mbrtowc(character, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) {
      continue;
    }
    if (used == static_cast<std::size_t>(-1)) {
      state = std::mbstate_t{};
      continue;
    }
    return 1;
  }
}

// Bound to the start of a bracketed paste (ESC [ 200 ~): reads the pasted
// text up to its end (ESC [ 201 ~) and has it read as if typed, so that it
// shows as it goes in. Control characters in it are dropped, so a paste
// cannot run editing commands, and each line end ends a line: what follows
// it is typed at the prompts after the next key, never taken as that key.
unsigned char insertpaste(EditLine* edited, int /*key*/) {
  static const std::wstring endmark = L"\x1b[201~";
  std::wstring text;
  wchar_t character = 0;
  while (el_wgetc(edited, &character) == 1) {
    text += character;
    if (text.size() >= endmark.size() &&
        text.compare(text.size() - endmark.size(), endmark.size(), endmark) == 0) {
      text.resize(text.size() - endmark.size());
      break;
    }
  }
  pasted.erase(0, pastedread);
  pastedread = 0;
  const LineInfoW* edited_line = el_wline(edited);
  bool lineempty = edited_line->lastchar == edited_line->buffer;
  for (const wchar_t pastedcharacter : text) {
    if (pastedcharacter == L'\r' || pastedcharacter == L'\n') {
      // The terminal makes each CR an LF, so a CR LF arrives as two line
      // ends: an empty pasted line is dropped instead of listing everybody.
      if (!lineempty) {
        pasted += L'\n';
        lineempty = true;
      }
    } else if (pastedcharacter >= 0x20 && pastedcharacter != 0x7F) {
      pasted += pastedcharacter;
      lineempty = false;
    }
  }
  return CC_NORM;
}

// The keys of the editor on every terminal, whatever terminfo says.
void bindkeys() {
  const char* const bindings[][2] = {
      {"\x1b[A", "ed-prev-history"},      {"\x1bOA", "ed-prev-history"},
      {"\x1b[B", "ed-next-history"},      {"\x1bOB", "ed-next-history"},
      {"\x1b[C", "ed-next-char"},         {"\x1bOC", "ed-next-char"},
      {"\x1b[D", "ed-prev-char"},         {"\x1bOD", "ed-prev-char"},
      {"\x1b[H", "ed-move-to-beg"},       {"\x1bOH", "ed-move-to-beg"},
      {"\x1b[1~", "ed-move-to-beg"},      {"\x1b[F", "ed-move-to-end"},
      {"\x1bOF", "ed-move-to-end"},       {"\x1b[4~", "ed-move-to-end"},
      {"\x1b[3~", "ed-delete-next-char"}, {"\x01", "ed-move-to-beg"},
      {"\x05", "ed-move-to-end"},         {"\x08", "ed-delete-prev-char"},
      {"\x7f", "ed-delete-prev-char"},    {"\x0b", "ed-kill-line"},
      {"\x15", "vi-kill-line-prev"},      {"\x17", "ed-delete-prev-word"},
      {"\x1b[200~", "telquin-paste"},
  };
  el_set(editor, EL_ADDFN, "telquin-paste", "insert a bracketed paste", insertpaste);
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

bool editline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
              typed* result, std::FILE* in, std::FILE* out) {
  if (!iscontrolling(fileno(in)) || !iscontrolling(fileno(out)) || !openeditor(in, out)) {
    return false;
  }
  *length = 0;
  buffer[0] = '\0';
  if (!flushed(out)) {
    *result = typed::outputgone;  // nobody can see the prompt: do not wait for a line
    return true;
  }
  shownprompt = prompt;
  // Echo and canonical mode go off before libedit shows the prompt (it sets
  // its own settings only after that), so that keys typed ahead are shown
  // by the editor alone, and in its line.
  if (!terminal::savefound() || !terminal::setkeymode()) {
    return false;
  }
  terminal::startpaste();
  int count = 0;
  modeadopted = false;
  const char* line = el_gets(editor, &count);
  terminal::restorefound();
  if (line == nullptr || count <= 0) {
    *result = typed::endofinput;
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
  *result = typed::line;
  return true;
}

}  // namespace telquin

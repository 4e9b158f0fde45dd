// The line editor at the search prompt on POSIX: the program's own editor
// (lineeditor.cpp) fed one key press at a time by the key reader, used only
// when standard input and standard output are both the controlling terminal
// (a file or a pipe gets the lines as they are, free of editing codes).
//
// Keys typed after Enter stay queued for the key wait, a continue after
// Ctrl-Z redraws the prompt and the line on a fresh row, a resize redraws
// them at the new width, and the terminal discipline (the settings found put
// back on every stop, fatal signal and exit) is the key reader's own. Every
// drawing goes to the terminal itself. The editor edits grapheme clusters
// where the locale's character set is UTF-8 and bytes in any other, so a C
// locale edits too. Bracketed paste is on while a line is edited where the
// terminal takes it, so that a pasted line end ends the line and what
// follows it waits for the next search instead of reaching the key wait.
#include "lineedit_posix.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "consoleport.h"
#include "flushed.h"
#include "historyfile_posix.h"
#include "keypress_posix.h"
#include "keytable_posix.h"
#include "lineeditor.h"
#include "namecompletion_posix.h"
#include "terminal_posix.h"

namespace telquin {
namespace {

// How many earlier searches Up reaches: as many as a history file keeps.
constexpr std::size_t historysize = historyfilelines;

bool editorused = false;           // the last line was read with the editor
std::string waiting;               // typed for the lines to come: the rest of a paste
std::vector<std::string> earlier;  // this session's searches, the newest last
std::string historypath;           // the history file, or empty when none is kept
bool historyread = false;          // the file's lines are in earlier
bool historytold = false;          // a problem with the file has been told

void tellhistoryproblem(const std::string& problem) {
  if (!problem.empty() && !historytold) {
    historytold = true;
    std::fprintf(stderr, "telquin: %s\n", problem.c_str());
  }
}

// Puts the file's lines before this session's, once.
void readhistoryfile() {
  if (historypath.empty() || historyread) {
    return;
  }
  historyread = true;
  std::string problem;
  std::vector<std::string> kept = readhistory(historypath, problem);
  tellhistoryproblem(problem);
  kept.insert(kept.end(), earlier.begin(), earlier.end());
  earlier = mergedhistory(std::move(kept), {}, historysize);
}

// Adds a search to the file as soon as it is typed: then a window closed,
// a Ctrl-C or any other end loses nothing.
void savetohistoryfile(const std::string& line) {
  if (historypath.empty()) {
    return;
  }
  std::string problem;
  if (!appendhistory(historypath, {line}, problem)) {
    tellhistoryproblem(problem);
  }
}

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
  if (!text.empty()) {
    const ssize_t wrote = ::write(terminal::descriptor(), text.data(), text.size());
    (void)wrote;  // a terminal that takes no output shows nothing either
  }
}

}  // namespace

editmode localemode() {
  static const editmode mode = [] {
    locale_t here = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (here == static_cast<locale_t>(nullptr)) {
      return editmode::bytes;
    }
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, here), "UTF-8") == 0;
    freelocale(here);
    return utf8 ? editmode::clusters : editmode::bytes;
  }();
  return mode;
}

namespace {

// Whether fd is the controlling terminal itself: a terminal whose session
// is this process's.
bool iscontrolling(int fd) {
  return terminal::descriptor() >= 0 && isatty(fd) && tcgetsid(fd) == getsid(0);
}

// How a line ended.
enum class lineend { enter, endofinput };

// Up and Down over this session's searches; the line being typed is kept
// while they are walked, and Down past the newest brings it back.
struct historywalk {
  std::size_t at = earlier.size();
  std::string typed;

  std::string step(lineeditor& editor, bool back) {
    if (back ? at == 0 : at == earlier.size()) {
      return back ? "\a" : "";
    }
    if (at == earlier.size()) {
      typed = editor.buffer().text();
    }
    at = back ? at - 1 : at + 1;
    editor.buffer().assign(at == earlier.size() ? typed : earlier[at]);
    return editor.draw();
  }
};

// Writes a drawing of the line. A Ctrl-C from then on leaves the line on
// the screen as drawn, with ^C after it, as a shell's line shows it.
void show(const lineeditor& editor, const std::string& drawing) {
  terminal::setinterruptecho(editor.endmove() + "^C");
  writeterminal(drawing);
}

// Types what is waiting, up to its first line end, which ends the line.
bool typewaiting(lineeditor& editor) {
  const std::size_t lineend = waiting.find('\n');
  const std::string text = waiting.substr(0, lineend);
  waiting.erase(0, lineend == std::string::npos ? std::string::npos : lineend + 1);
  std::string drawing;
  if (!text.empty()) {
    editor.type(text, drawing);
  }
  show(editor, drawing);
  return lineend != std::string::npos;
}

// Edits the line until Enter or the end of input.
lineend editloop(lineeditor& editor) {
  historywalk history;
  bool lastwastab = false;
  for (;;) {
    if (!waiting.empty() && typewaiting(editor)) {
      return lineend::enter;
    }
    std::string press;
    const int first = keys::readpress(press, false);
    if (first == terminal::interrupted || first == terminal::timedout) {
      const bool resized = terminal::takeresized();
      if (resized) {
        editor.reflowed(windowsize().ws_col);
      }
      if (terminal::takecontinued()) {
        show(editor, editor.draw(drawfrom::freshrow));
      } else if (resized) {
        show(editor, editor.draw());
      }
      continue;
    }
    if (first < 0) {
      return lineend::endofinput;
    }
    const keys::meaning said = keys::meaningof(press);
    const bool tab = said.what == keys::action::text && said.text == "\t";
    std::string drawing;
    if (said.what == keys::action::paste) {
      typepasted(keys::readpaste(), editor.buffer().text().empty());
    } else if (said.what == keys::action::previous || said.what == keys::action::next) {
      drawing = history.step(editor, said.what == keys::action::previous);
    } else if (tab) {
      drawing = completename(editor, lastwastab, windowsize().ws_row);
    } else if (said.what == keys::action::text && said.text == "\x04" &&
               editor.buffer().text().empty()) {
      return lineend::endofinput;
    } else if (editor.applypress(said, drawing).step == editstep::enter) {
      return lineend::enter;
    }
    lastwastab = tab;
    show(editor, drawing);
  }
}

}  // namespace

bool editorinuse() { return editorused; }

void typepasted(const std::string& pasted, bool lineempty) {
  if (!waiting.empty()) {
    lineempty = waiting.back() == '\n';
  }
  for (const char byte : pasted) {
    if (byte == '\r' || byte == '\n') {
      // The terminal makes each CR an LF, so a CR LF arrives as two line
      // ends: an empty pasted line is dropped instead of listing everybody.
      if (!lineempty) {
        waiting += '\n';
        lineempty = true;
      }
    } else if (byte == '\t') {
      waiting += ' ';
      lineempty = false;
    } else if (static_cast<unsigned char>(byte) >= 0x20 && byte != '\x7f') {
      waiting += byte;
      lineempty = false;
    }
  }
}

void keepeditorhistory(const std::string& path) { historypath = path; }

bool editline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
              typedresult* result, std::FILE* in, std::FILE* out, std::size_t characterlimit) {
  editorused = iscontrolling(fileno(in)) && iscontrolling(fileno(out)) && keys::editable();
  if (!editorused) {
    return false;
  }
  *length = 0;
  buffer[0] = '\0';
  readhistoryfile();
  const int failure = flushfailure(out);
  if (failure != 0) {
    *result = {typed::outputgone, failure};  // nobody can see the prompt: no line to wait for
    return true;
  }
  if (!terminal::savefound() || !terminal::setkeymode()) {
    editorused = false;
    return false;
  }
  if (keys::takespaste()) {
    terminal::startpaste();
  }
  // The limit counts characters only where the list's names do and the
  // line holds characters; else the line may take what the buffer holds,
  // and the dialogue answers a line that is too long.
  const editmode mode = localemode();
  const std::size_t limit =
      mode == editmode::clusters && characterlimit > 0 ? characterlimit : size - 1;
  lineeditor editor(prompt, mode, limit);
  editor.setcolumns(windowsize().ws_col);
  show(editor, editor.draw(drawfrom::start));
  const lineend how = editloop(editor);
  terminal::setinterruptecho("");
  // Enter shows as the terminal's own echo would show it: the line ends.
  writeterminal(editor.toend() + (how == lineend::enter ? "\n" : ""));
  terminal::restorefound();
  if (how == lineend::endofinput) {
    *result = {typed::endofinput, 0};
    return true;
  }
  const std::string& line = editor.buffer().text();
  if (!line.empty() && (earlier.empty() || earlier.back() != line)) {
    if (earlier.size() == historysize) {
      earlier.erase(earlier.begin());
    }
    earlier.push_back(line);
    savetohistoryfile(line);
  }
  const std::size_t kept = std::min(line.size(), size - 1);
  std::memcpy(buffer, line.data(), kept);
  buffer[kept] = '\0';
  *length = kept;
  *result = {typed::line, 0};
  return true;
}

}  // namespace telquin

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
//
// Ctrl-R is readline's reverse incremental search over the history, drawn
// as readline draws it, its prompt in place of the search prompt. While a
// line is edited CR is not made LF (ICRNL off), so that Enter, which runs
// the line found, and Ctrl-J, which leaves it to be edited, are two keys;
// flow control (IXON) stays as it was found, so Ctrl-S and Ctrl-Q are the
// terminal's. The kill ring and the text of the last reverse search are
// kept from one line to the next.
#include "lineedit_posix.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "consoleport.h"
#include "flushed.h"
#include "historyfile_posix.h"
#include "historysearch.h"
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
std::vector<std::string> killed;   // the kill ring, the newest last
std::string lastsought;            // what the last reverse search looked for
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

// Turns off the terminal's CR to LF (ICRNL) in the key mode in force, so
// that Enter comes as CR and Ctrl-J as LF.
bool keepcr() {
  termios mode{};
  if (tcgetattr(terminal::descriptor(), &mode) != 0 || (mode.c_iflag & ICRNL) == 0) {
    return true;
  }
  mode.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  return terminal::setmode(mode);
}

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

// A reverse search while it runs: its state, and the line as it was
// before it, with its undo steps, which Ctrl-G gives back.
struct reversesearch {
  historysearch state;
  editbuffer before;
  std::string prompt;  // the search prompt, for when the search ends
};

// Shows the line the search found, with the search's prompt.
std::string drawsearch(lineeditor& editor, const historysearch& state, bool bell) {
  editor.setprompt(state.prompt());
  editor.buffer().assign(state.line());
  editor.buffer().placecursor(state.cursor());
  return editor.draw() + (bell ? "\a" : "");
}

// Ends the search: the line found stays on the search line, the cursor
// where the text was found (one step for undo), or with giveback the line
// as it was. Up and Down then go on from the search found.
std::string endsearch(lineeditor& editor, reversesearch& search, historywalk& history,
                      bool giveback) {
  if (!search.state.text().empty()) {
    lastsought = search.state.text();
  }
  const std::string line = search.state.line();
  const std::size_t cursor = search.state.cursor();
  editor.buffer() = search.before;
  if (!giveback && search.state.shown() < earlier.size()) {
    editor.buffer().assign(line);
    editor.buffer().placecursor(cursor);
    if (history.at == earlier.size()) {
      history.typed = search.before.text();
    }
    history.at = search.state.shown();
  }
  editor.setprompt(search.prompt);
  return editor.draw();
}

// A key during a reverse search: true when the search took it; false when
// it ended the search, and is then to do its own job on the line found.
bool searchkey(lineeditor& editor, std::optional<reversesearch>& search, historywalk& history,
               const std::string& press, const keys::meaning& said) {
  historysearch& state = search->state;
  std::string drawing;
  bool taken = true;
  if (press == "\x12") {  // Ctrl-R: an older search
    const bool found = state.older();
    drawing = drawsearch(editor, state, !found);
  } else if (press == "\x7f" || press == "\x08") {
    const bool widened = state.widen();
    drawing = drawsearch(editor, state, !widened);
  } else if (press == "\x07") {  // Ctrl-G: the line as it was
    drawing = endsearch(editor, *search, history, true);
    search.reset();
  } else if (press == "\n" || press == "\x1b") {  // Ctrl-J, Escape: the line found, to edit
    drawing = endsearch(editor, *search, history, false);
    search.reset();
  } else if (said.what == keys::action::text && static_cast<unsigned char>(said.text[0]) >= 0x20 &&
             said.text != "\x7f") {
    const bool found = state.type(said.text);
    drawing = drawsearch(editor, state, !found);
  } else {
    drawing = endsearch(editor, *search, history, false);
    search.reset();
    taken = false;
  }
  show(editor, drawing);
  return taken;
}

// What a line being edited keeps from key to key.
struct editing {
  historywalk history;
  std::optional<reversesearch> search;
  bool lastwastab = false;
};

// How a key left the line: still edited, or ended.
enum class keyend { goon, enter, endofinput };

// Does what a key press asks of the line, a reverse search's keys first.
keyend editkey(lineeditor& editor, editing& state, const std::string& press,
               const keys::meaning& said) {
  if (state.search && searchkey(editor, state.search, state.history, press, said)) {
    return keyend::goon;
  }
  const bool tab = said.what == keys::action::text && said.text == "\t";
  const bool control = said.what == keys::action::text && said.text.size() == 1;
  std::string drawing;
  if (said.what == keys::action::paste) {
    typepasted(keys::readpaste(), editor.buffer().text().empty());
  } else if (said.what == keys::action::previous || said.what == keys::action::next) {
    drawing = state.history.step(editor, said.what == keys::action::previous);
  } else if (tab) {
    drawing = completename(editor, state.lastwastab, windowsize().ws_row);
  } else if (control && said.text[0] == '\x04' && editor.buffer().text().empty()) {
    return keyend::endofinput;
  } else if (control && said.text[0] == '\x12') {
    state.search.emplace(
        reversesearch{historysearch(earlier, editor.buffer().text(), editor.buffer().cursor(),
                                    editor.buffer().mode(), lastsought),
                      editor.buffer(), editor.prompt()});
    drawing = drawsearch(editor, state.search->state, false);
  } else {
    const editstep step = editor.applypress(said, drawing).step;
    if (step == editstep::enter) {
      return keyend::enter;
    }
    if (step == editstep::redraw) {
      drawing += editor.drawattop(keys::clearscreen());
    }
  }
  state.lastwastab = tab;
  show(editor, drawing);
  return keyend::goon;
}

// Edits the line until Enter or the end of input.
lineend editloop(lineeditor& editor) {
  editing state;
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
    const keyend how = editkey(editor, state, press, keys::meaningof(press));
    if (how != keyend::goon) {
      return how == keyend::enter ? lineend::enter : lineend::endofinput;
    }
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
      // A CR LF is two line ends: an empty pasted line is dropped instead
      // of listing everybody.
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
  if (!terminal::savefound() || !terminal::setkeymode() || !keepcr()) {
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
  editor.buffer().setkills(killed);
  editor.setcolumns(windowsize().ws_col);
  show(editor, editor.draw(drawfrom::start));
  const lineend how = editloop(editor);
  killed = editor.buffer().kills();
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

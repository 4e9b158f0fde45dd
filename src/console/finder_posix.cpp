// The finder: a key at a time from the key reader, every key that changes
// the text finds again, and the rows it draws are those of the last text
// typed. Keys that have come already are all applied before the next find,
// so a burst of keys costs one find and ends on its final text's screen.
//
// It draws in at most height rows from the row the cursor is on, made
// first by line ends (which scroll the screen above up, unchanged, where
// the cursor is near the bottom), with the text on top, the count under it,
// and the rows under that; it never writes past the last column, so no row
// wraps. The rows are saved and restored around with the cursor's own
// save and restore (ESC 7, ESC 8), which every terminal in use has.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "bounds.h"
#include "completion.h"
#include "finder.h"
#include "flushed.h"
#include "keypress_posix.h"
#include "keytable_posix.h"
#include "lineedit_posix.h"
#include "lineeditor.h"
#include "terminal_posix.h"
#include "texts.h"
#include "utf8.h"
#include "width.h"

namespace telquin {
namespace {

constexpr char findprompt[] = "Enter a part of the name: ";

struct windowrows {
  std::size_t rows = 24;
  std::size_t columns = 80;
};

windowrows windowsize() {
  winsize size{};
  if (ioctl(terminal::descriptor(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0) {
    return {};
  }
  return {size.ws_row, size.ws_col};
}

void writeterminal(const std::string& text) {
  if (!text.empty()) {
    const ssize_t wrote = ::write(terminal::descriptor(), text.data(), text.size());
    (void)wrote;  // a terminal that takes no output shows nothing either
  }
}

std::string csi(std::size_t count, char final) {
  return count == 0 ? std::string() : "\x1b[" + std::to_string(count) + final;
}

// The start of a row that fits in columns columns, cut at a whole character.
std::string fitted(const std::string& row, std::size_t columns, bool utf8) {
  std::size_t used = 0;
  std::size_t at = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(row.data());
  while (at < row.size()) {
    std::size_t length = 1;
    if (utf8 && p[at] >= 0x80) {
      const utf8char c = decodeutf8(p + at, p + row.size());
      length = c.length > 0 ? c.length : 1;
    }
    const std::size_t width = utf8 ? displaywidth(row.data() + at, length) : 1;
    if (used + width > columns) {
      break;
    }
    used += width;
    at += length;
  }
  return row.substr(0, at);
}

// The editor's bindings in the finder: the search line's, but for the keys
// the finder takes itself (it looks at them before the editor does).
const editbindings& finderbindings() {
  static const editbindings bindings = [] {
    editbindings made = defaultbindings();
    made.actions[static_cast<std::size_t>(keys::action::previous)] = nullptr;
    made.actions[static_cast<std::size_t>(keys::action::next)] = nullptr;
    return made;
  }();
  return bindings;
}

class finder {
 public:
  finder(findersource& source, const finderoptions& options, editmode mode)
      : source_(source),
        options_(options),
        editor_(findprompt, mode, searchlimit, finderbindings()),
        utf8_(mode == editmode::clusters) {}

  int run(std::FILE* out);

 private:
  // What a key asked for.
  enum class outcome { goon, pick, leave };

  // Makes the rows below the cursor, from the start of its row, or with
  // inplace from the first row of what was drawn, and puts the cursor back
  // on the top one.
  void reserve(bool inplace = false);
  void draw();
  void findagain();
  outcome apply(const std::string& press);
  // A key for the line's editor: its bindings, but Ctrl-L for the finder.
  outcome edit(const keys::meaning& said, std::string& drawing);
  // Waits for a key, and applies it and every key that has come after it.
  outcome takekeys();
  // Clears what was drawn and writes the pick: the exit status.
  int finish(outcome last, std::FILE* out);
  std::size_t shownrows() const;
  void moveselection(long by);
  // Scrolls the rows so that the selected one is shown.
  void keepinview();

  findersource& source_;
  const finderoptions& options_;
  lineeditor editor_;
  bool utf8_;
  windowrows window_;
  std::size_t height_ = 0;  // rows the finder has
  std::string found_;       // the text the rows were found for
  bool searched_ = false;   // whether any text has been
  std::size_t selected_ = 0;
  std::size_t top_ = 0;  // the first row shown
};

void finder::reserve(bool inplace) {
  if (inplace) {
    // A resize: the drawing starts again on the text's first row, which is
    // where it was (a terminal that does not reflow its lines keeps it).
    writeterminal(editor_.clear());
  }
  window_ = windowsize();
  editor_.setcolumns(window_.columns);
  height_ = std::max<std::size_t>(1, std::min(options_.height, window_.rows));
  writeterminal("\r\x1b[J" + std::string(height_ - 1, '\n') + csi(height_ - 1, 'A'));
  editor_.clear();
  keepinview();  // a shorter window shows fewer rows
}

std::size_t finder::shownrows() const {
  const std::size_t above = editor_.rows() + 1;
  return height_ > above ? height_ - above : 0;
}

void finder::moveselection(long by) {
  const std::size_t count = source_.foundcount();
  if (count == 0) {
    return;
  }
  const long moved = static_cast<long>(selected_) + by;
  selected_ = static_cast<std::size_t>(std::clamp(moved, 0L, static_cast<long>(count - 1)));
  keepinview();
}

void finder::keepinview() {
  const std::size_t visible = std::max<std::size_t>(shownrows(), 1);
  if (selected_ < top_) {
    top_ = selected_;
  } else if (selected_ >= top_ + visible) {
    top_ = selected_ - visible + 1;
  }
}

void finder::findagain() {
  const std::string& text = editor_.buffer().text();
  if (searched_ && text == found_) {
    return;
  }
  source_.find(text);
  found_ = text;
  searched_ = true;
  selected_ = 0;
  top_ = 0;
}

void finder::draw() {
  std::string drawing = editor_.draw();
  if (height_ > editor_.rows()) {
    drawing +=
        "\x1b"
        "7" +
        editor_.endmove();
    const std::size_t count = source_.foundcount();
    const std::size_t people = source_.people();
    drawing += "\r\n" + fitted(std::to_string(count) + " of " + std::to_string(people) + " " +
                                   peopleword(static_cast<long long>(people)),
                               window_.columns - 1, true);
    const std::size_t last = std::min(count, top_ + shownrows());
    // Where the terminal has no reverse video, each row has two columns in
    // front of it, "> " for the selected one.
    const bool reverse = keys::showsreverse();
    const std::size_t used = reverse ? 1 : 3;  // the last column, and the mark's two
    const std::size_t room = window_.columns > used ? window_.columns - used : 0;
    for (std::size_t index = top_; index < last; ++index) {
      const std::string row = fitted(source_.row(index, true), room, utf8_);
      const bool selected = index == selected_;
      drawing += "\r\n" + (reverse ? selected ? "\x1b[7m" + row + "\x1b[m" : row
                                   : (selected ? "> " : "  ") + row);
    }
    drawing +=
        "\x1b"
        "8";
  }
  writeterminal(drawing);
}

finder::outcome finder::edit(const keys::meaning& said, std::string& drawing) {
  const editstep step = editor_.applypress(said, drawing).step;
  if (step == editstep::redraw) {
    // Ctrl-L: the finder's rows made again where they are, and drawn after
    // this key; the screen above them stays.
    reserve(true);
  }
  return step == editstep::enter ? outcome::pick : outcome::goon;
}

finder::outcome finder::apply(const std::string& press) {
  const keys::meaning said = keys::meaningof(press);
  const bool tab = said.what == keys::action::text && said.text == "\t";
  const bool empty = editor_.buffer().text().empty();
  std::string drawing;
  if (press == "\x1b" || press == "\x03" || (press == "\x04" && empty)) {
    return outcome::leave;
  }
  if (press == "\x1a") {
    // Ctrl-Z: the key reader's handler puts the terminal back and stops;
    // after the continue the rows are made again.
    raise(SIGTSTP);
    return outcome::goon;
  }
  if (said.what == keys::action::previous) {
    moveselection(-1);
  } else if (said.what == keys::action::next) {
    moveselection(1);
  } else if (said.what == keys::action::pageup) {
    moveselection(-static_cast<long>(std::max<std::size_t>(shownrows(), 1)));
  } else if (said.what == keys::action::pagedown) {
    moveselection(static_cast<long>(std::max<std::size_t>(shownrows(), 1)));
  } else if (said.what == keys::action::paste) {
    std::string pasted;
    for (const char byte : keys::readpaste()) {
      const auto code = static_cast<unsigned char>(byte);
      if (code >= 0x20 && code != 0x7F) {
        pasted += byte;
      } else if (byte == '\t') {
        pasted += ' ';
      }
    }
    editor_.type(pasted, drawing);
  } else if (tab) {
    const std::string typed = editor_.buffer().text().substr(0, editor_.buffer().cursor());
    const completion found = source_.complete(typed, 1);
    const std::string common = holdablestart(found.common, editor_.buffer().mode());
    if (found.count > 0 && common.size() > typed.size()) {
      const std::string completed = common + editor_.buffer().text().substr(typed.size());
      editor_.buffer().assign(completed);
      editor_.buffer().placecursor(common.size());
    } else {
      drawing += '\a';
    }
  } else if (edit(said, drawing) == outcome::pick) {
    return outcome::pick;
  }
  writeterminal(drawing.find('\a') != std::string::npos ? "\a" : "");
  return outcome::goon;
}

finder::outcome finder::takekeys() {
  for (;;) {
    std::string press;
    const int first = keys::readpress(press, false);
    if (first == terminal::interrupted || first == terminal::timedout) {
      const bool resized = terminal::takeresized();
      const bool continued = terminal::takecontinued();
      if (continued || resized) {
        reserve(!continued);
        draw();
      }
      continue;
    }
    if (first < 0) {
      return outcome::leave;  // the terminal has gone
    }
    outcome next = apply(press);
    while (next == outcome::goon && terminal::inputready()) {
      if (keys::readpress(press, false) >= 0) {
        next = apply(press);
      }
    }
    return next;
  }
}

int finder::finish(outcome last, std::FILE* out) {
  writeterminal(editor_.clear());
  terminal::restorefound();
  if (last == outcome::leave) {
    return leftstatus;
  }
  if (source_.foundcount() == 0) {
    return nonepickedstatus;
  }
  const std::string picked =
      options_.printphone ? source_.phone(selected_) : source_.row(selected_, false);
  std::fputs((picked + "\n").c_str(), out);
  return flushfailure(out) == 0 ? pickedstatus : nofinderstatus;
}

int finder::run(std::FILE* out) {
  if (!terminal::savefound() || !terminal::setrawkeymode()) {
    return nofinderstatus;
  }
  if (keys::takespaste()) {
    terminal::startpaste();
  }
  reserve();
  editor_.buffer().assign(options_.firsttext);
  findagain();
  draw();
  outcome next = outcome::goon;
  while (next == outcome::goon) {
    next = takekeys();
    if (terminal::takecontinued()) {
      reserve();  // stopped by Ctrl-Z: the shell has written below
    }
    findagain();
    // Keys that came during the find make a newer text: its rows are the
    // ones to draw, and these are never shown.
    if (next == outcome::goon && !terminal::inputready()) {
      draw();
    }
  }
  return finish(next, out);
}

}  // namespace

int runfinder(findersource& source, const finderoptions& options, std::FILE* out) {
  if (terminal::descriptor() < 0 || !keys::editable()) {
    std::fputs("telquin: --live needs a terminal to draw on\n", stderr);
    return nofinderstatus;
  }
  finder running(source, options, localemode());
  return running.run(out);
}

}  // namespace telquin

// The edited search line: moves and deletes by cluster (or byte), word moves
// by letters and digits, typing up to the limit, undo, the kill ring,
// transpose, and the default bindings, which are readline's emacs keys.
//
// Undo keeps the whole line before each step: a line holds a few dozen
// characters, so a copy costs less than keeping what each step changed.
#include "editbuffer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "graphemes.h"
#include "utf8.h"
#include "width.h"

namespace telquin {
namespace {

// Code points beyond ASCII that are no letter or digit for word moves:
// Latin-1 signs and spaces, the general punctuation and CJK punctuation
// blocks, fullwidth ASCII punctuation, and the commas and stops of some
// scripts. Any other character beyond ASCII is taken for a letter, so that
// a name in any script (with its marks) moves as one word.
struct coderange {
  std::uint32_t first;
  std::uint32_t last;
};
constexpr coderange notword[] = {
    {0x0080, 0x00A9}, {0x00AB, 0x00B1}, {0x00B4, 0x00B4}, {0x00B6, 0x00B8}, {0x00BB, 0x00BB},
    {0x00BF, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x037E, 0x037E}, {0x0387, 0x0387},
    {0x055A, 0x055F}, {0x0589, 0x058A}, {0x060C, 0x060D}, {0x061B, 0x061F}, {0x066A, 0x066D},
    {0x06D4, 0x06D4}, {0x0964, 0x0965}, {0x0E4F, 0x0E4F}, {0x0E5A, 0x0E5B}, {0x2000, 0x206F},
    {0x3000, 0x3003}, {0x3008, 0x3011}, {0x3014, 0x301F}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20},
    {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

bool isasciiword(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool iswordcharacter(std::uint32_t c) {
  if (c < 0x80) {
    return isasciiword(static_cast<unsigned char>(c));
  }
  const auto* found = std::lower_bound(
      std::begin(notword), std::end(notword), c,
      [](const coderange& range, std::uint32_t value) { return range.last < value; });
  return found == std::end(notword) || c < found->first;
}

bool iscontrolkey(const std::string& text) {
  if (text.size() != 1) {
    return false;
  }
  const auto c = static_cast<unsigned char>(text[0]);
  return c < 0x20 || c == 0x7F;
}

}  // namespace

void editbuffer::remember() {
  undo_.push_back({text_, cursor_});
  typingrun_ = false;
}

void editbuffer::assign(std::string text) {
  last_ = lastone::other;
  if (text != text_) {
    remember();
  }
  text_ = std::move(text);
  cursor_ = text_.size();
}

void editbuffer::placecursor(std::size_t at) {
  last_ = lastone::other;
  at = std::min(at, text_.size());
  if (mode_ == editmode::clusters) {
    while (at > 0 && (iscontinuation(static_cast<unsigned char>(text_[at])) ||
                      !isclusterboundary(text_.data(), text_.size(), at))) {
      --at;
    }
  }
  cursor_ = at;
}

std::size_t editbuffer::cursorcolumn() const {
  return mode_ == editmode::bytes ? cursor_ : displaywidth(text_.data(), cursor_);
}

std::size_t editbuffer::textcolumns() const {
  return mode_ == editmode::bytes ? text_.size() : displaywidth(text_.data(), text_.size());
}

std::size_t editbuffer::nextunit(std::size_t at) const {
  if (at >= text_.size()) {
    return text_.size();
  }
  return mode_ == editmode::bytes ? at + 1 : nextclusterend(text_.data(), text_.size(), at);
}

std::size_t editbuffer::previousunit(std::size_t at) const {
  if (at == 0) {
    return 0;
  }
  return mode_ == editmode::bytes ? at - 1 : previousclusterstart(text_.data(), text_.size(), at);
}

bool editbuffer::inword(std::size_t at) const {
  const auto* p = reinterpret_cast<const unsigned char*>(text_.data()) + at;
  if (mode_ == editmode::bytes) {
    return *p >= 0x80 || isasciiword(*p);
  }
  // A cluster is a word's when its first character is: the marks that
  // follow a letter go with it.
  const auto* last = reinterpret_cast<const unsigned char*>(text_.data()) + text_.size();
  const utf8char decoded = decodeutf8(p, last);
  return decoded.length > 0 && iswordcharacter(decoded.codepoint);
}

// Back over the units that are no word's, then over a word's: the start of
// the word before the cursor.
std::size_t editbuffer::startofword() const {
  std::size_t at = cursor_;
  while (at > 0 && !inword(previousunit(at))) {
    at = previousunit(at);
  }
  while (at > 0 && inword(previousunit(at))) {
    at = previousunit(at);
  }
  return at;
}

// On over the units that are no word's, then over a word's: the end of the
// word after the cursor.
std::size_t editbuffer::endofword() const {
  std::size_t at = cursor_;
  while (at < text_.size() && !inword(at)) {
    at = nextunit(at);
  }
  while (at < text_.size() && inword(at)) {
    at = nextunit(at);
  }
  return at;
}

std::size_t editbuffer::unitscount(const char* text, std::size_t length) const {
  return mode_ == editmode::bytes ? length : countcharacters(text, length);
}

editresult editbuffer::moveto(std::size_t at) {
  last_ = lastone::other;
  if (at == cursor_) {
    return {};
  }
  cursor_ = at;
  return {editstep::moved, false};
}

editresult editbuffer::erase(std::size_t from, std::size_t to) {
  last_ = lastone::other;
  if (from == to) {
    return {};
  }
  remember();
  text_.erase(from, to - from);
  cursor_ = from;
  return {editstep::changed, false};
}

editresult editbuffer::left() {
  if (cursor_ == 0) {
    return {editstep::nothing, true};
  }
  return moveto(previousunit(cursor_));
}

editresult editbuffer::right() {
  if (cursor_ == text_.size()) {
    return {editstep::nothing, true};
  }
  return moveto(nextunit(cursor_));
}

editresult editbuffer::home() { return moveto(0); }

editresult editbuffer::end() { return moveto(text_.size()); }

editresult editbuffer::wordleft() {
  if (cursor_ == 0) {
    return {editstep::nothing, true};
  }
  return moveto(startofword());
}

editresult editbuffer::wordright() {
  if (cursor_ == text_.size()) {
    return {editstep::nothing, true};
  }
  return moveto(endofword());
}

editresult editbuffer::backspace() {
  if (cursor_ == 0) {
    return {editstep::nothing, true};
  }
  return erase(previousunit(cursor_), cursor_);
}

editresult editbuffer::deletenext() {
  if (cursor_ == text_.size()) {
    return {editstep::nothing, true};
  }
  return erase(cursor_, nextunit(cursor_));
}

editresult editbuffer::kill(std::size_t from, std::size_t to, bool backwards) {
  const bool chained = last_ == lastone::kill && !kills_.empty();
  const std::string killed = text_.substr(from, to - from);
  const editresult result = erase(from, to);
  last_ = lastone::kill;
  if (killed.empty()) {
    return result;
  }
  if (!chained) {
    if (kills_.size() == killringsize) {
      kills_.erase(kills_.begin());
    }
    kills_.emplace_back();
  }
  kills_.back() = backwards ? killed + kills_.back() : kills_.back() + killed;
  return result;
}

editresult editbuffer::wordbackspace() {
  if (cursor_ == 0) {
    last_ = lastone::other;
    return {editstep::nothing, true};
  }
  return kill(startofword(), cursor_, true);
}

editresult editbuffer::worddelete() {
  if (cursor_ == text_.size()) {
    last_ = lastone::other;
    return {editstep::nothing, true};
  }
  return kill(cursor_, endofword(), false);
}

editresult editbuffer::killtoend() { return kill(cursor_, text_.size(), false); }

editresult editbuffer::killtostart() { return kill(0, cursor_, true); }

std::size_t editbuffer::insert(const std::string& text, bool& cut) {
  const std::size_t used = unitscount(text_.data(), text_.size());
  const std::size_t room = limit_ > used ? limit_ - used : 0;
  std::size_t take = text.size();
  if (unitscount(text.data(), text.size()) > room) {
    cut = true;
    if (mode_ == editmode::bytes) {
      take = room;
    } else {
      // The first room characters, then back to the last cluster boundary
      // among them, so that no letter is kept without its marks.
      take = firstcharacters(text.data(), text.data() + text.size(), room).bytes;
      while (take > 0 && (iscontinuation(static_cast<unsigned char>(text[take])) ||
                          !isclusterboundary(text.data(), text.size(), take))) {
        --take;
      }
    }
  }
  if (take == 0) {
    return 0;
  }
  text_.insert(cursor_, text, 0, take);
  std::size_t at = cursor_ + take;
  // Typed marks join the cluster before them, and a letter typed before a
  // mark takes the mark: the cursor goes on to the next boundary.
  if (mode_ == editmode::clusters) {
    while (at < text_.size() && !isclusterboundary(text_.data(), text_.size(), at)) {
      const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
      at += std::max<std::size_t>(1, decodeutf8(p + at, p + text_.size()).length);
    }
  }
  cursor_ = at;
  return take;
}

editresult editbuffer::typetext(const std::string& text) {
  last_ = lastone::other;
  // One typed character goes on with the run of them typed just before,
  // up to 20; a paste or a completion is a step of its own.
  const bool one =
      mode_ == editmode::bytes
          ? text.size() == 1
          : !text.empty() && nextclusterend(text.data(), text.size(), 0) == text.size();
  const bool goeson = one && typingrun_ && runcount_ < 20 && cursor_ == runend_;
  const std::string before = text_;
  const std::size_t cursorbefore = cursor_;
  bool cut = false;
  if (insert(text, cut) == 0) {
    return {editstep::nothing, cut};
  }
  if (goeson) {
    ++runcount_;
  } else {
    undo_.push_back({before, cursorbefore});
    typingrun_ = one;
    runcount_ = 1;
  }
  runend_ = cursor_;
  return {editstep::changed, cut};
}

editresult editbuffer::undo() {
  last_ = lastone::other;
  if (undo_.empty()) {
    return {editstep::nothing, true};
  }
  text_ = std::move(undo_.back().text);
  cursor_ = undo_.back().cursor;
  undo_.pop_back();
  typingrun_ = false;
  return {editstep::changed, false};
}

editresult editbuffer::yank() {
  last_ = lastone::other;
  if (kills_.empty()) {
    return {editstep::nothing, true};
  }
  const std::size_t from = cursor_;
  remember();
  bool cut = false;
  const std::size_t took = insert(kills_.back(), cut);
  if (took == 0) {
    undo_.pop_back();
    return {editstep::nothing, cut};
  }
  yankfrom_ = from;
  yankto_ = from + took;
  yankindex_ = kills_.size() - 1;
  last_ = lastone::yank;
  return {editstep::changed, cut};
}

editresult editbuffer::yankpop() {
  if (last_ != lastone::yank || kills_.empty()) {
    last_ = lastone::other;
    return {editstep::nothing, true};
  }
  remember();
  text_.erase(yankfrom_, yankto_ - yankfrom_);
  cursor_ = yankfrom_;
  yankindex_ = (yankindex_ + kills_.size() - 1) % kills_.size();
  bool cut = false;
  yankto_ = yankfrom_ + insert(kills_[yankindex_], cut);
  return {editstep::changed, cut};
}

editresult editbuffer::transpose() {
  last_ = lastone::other;
  std::size_t at = cursor_ == text_.size() ? previousunit(cursor_) : cursor_;
  if (at == 0) {
    return {editstep::nothing, true};
  }
  const std::size_t from = previousunit(at);
  const std::size_t to = nextunit(at);
  remember();
  const std::string swapped = text_.substr(at, to - at) + text_.substr(from, at - from);
  text_.replace(from, to - from, swapped);
  // Two clusters swapped may join into one (two regional indicators): the
  // cursor stays on a boundary.
  placecursor(to);
  return {editstep::changed, false};
}

editresult editbuffer::startprefix() {
  last_ = lastone::other;
  prefixed_ = true;
  return {};
}

bool editbuffer::takeprefix() {
  const bool was = prefixed_;
  prefixed_ = false;
  return was;
}

namespace {

template <editresult (editbuffer::*operation)()>
editresult bound(editbuffer& buffer, const std::string& /*text*/) {
  return (buffer.*operation)();
}

editresult typed(editbuffer& buffer, const std::string& text) { return buffer.typetext(text); }

editresult enterline(editbuffer& /*buffer*/, const std::string& /*text*/) {
  return {editstep::enter, false};
}

editresult redrawline(editbuffer& /*buffer*/, const std::string& /*text*/) {
  return {editstep::redraw, false};
}

editbindings makedefaults() {
  editbindings made;
  auto bind = [&made](keys::action what, editoperation operation) {
    made.actions[static_cast<std::size_t>(what)] = operation;
  };
  bind(keys::action::text, typed);
  bind(keys::action::left, bound<&editbuffer::left>);
  bind(keys::action::right, bound<&editbuffer::right>);
  bind(keys::action::wordleft, bound<&editbuffer::wordleft>);
  bind(keys::action::wordright, bound<&editbuffer::wordright>);
  bind(keys::action::home, bound<&editbuffer::home>);
  bind(keys::action::end, bound<&editbuffer::end>);
  bind(keys::action::deletenext, bound<&editbuffer::deletenext>);
  bind(keys::action::wordbackspace, bound<&editbuffer::wordbackspace>);
  bind(keys::action::worddelete, bound<&editbuffer::worddelete>);
  // The control keys the search line has always had: Ctrl-A and Ctrl-E,
  // Ctrl-H and DEL (Backspace), Ctrl-K, Ctrl-U and Ctrl-W.
  made.controls[0x01] = bound<&editbuffer::home>;
  made.controls[0x05] = bound<&editbuffer::end>;
  made.controls[0x08] = bound<&editbuffer::backspace>;
  made.controls[0x7F] = bound<&editbuffer::backspace>;
  made.controls[0x0B] = bound<&editbuffer::killtoend>;
  made.controls[0x15] = bound<&editbuffer::killtostart>;
  made.controls[0x17] = bound<&editbuffer::wordbackspace>;
  // Ctrl-D deletes as Delete does; on an empty line it is the end of input,
  // which is the caller's to see. Enter arrives as CR, or as LF where the
  // terminal turns CR into LF.
  made.controls[0x04] = bound<&editbuffer::deletenext>;
  made.controls[0x0A] = enterline;
  made.controls[0x0D] = enterline;
  // readline's: Ctrl-_ (and Ctrl-X Ctrl-U) undo, Ctrl-Y yank and Alt-Y the
  // kill before, Ctrl-T transpose, Ctrl-L the line at the top of a cleared
  // screen.
  made.controls[0x1F] = bound<&editbuffer::undo>;
  made.controls[0x18] = bound<&editbuffer::startprefix>;
  made.controls[0x19] = bound<&editbuffer::yank>;
  bind(keys::action::yankpop, bound<&editbuffer::yankpop>);
  made.controls[0x14] = bound<&editbuffer::transpose>;
  made.controls[0x0C] = redrawline;
  return made;
}

}  // namespace

const editbindings& defaultbindings() {
  static const editbindings defaults = makedefaults();
  return defaults;
}

editresult applykey(editbuffer& buffer, const keys::meaning& said, const editbindings& bindings) {
  if (buffer.takeprefix()) {
    // Ctrl-X Ctrl-U is undo; Ctrl-X with any other key is bound to nothing.
    if (said.what == keys::action::text && said.text == "\x15") {
      return buffer.undo();
    }
    return {editstep::nothing, true};
  }
  if (said.what == keys::action::enter) {
    return {editstep::enter, false};
  }
  // A control key is bound on its own; one that is bound to nothing types
  // nothing either.
  if (said.what == keys::action::text && iscontrolkey(said.text)) {
    const editoperation operation = bindings.controls[static_cast<unsigned char>(said.text[0])];
    return operation ? operation(buffer, said.text) : editresult{};
  }
  const editoperation operation = bindings.actions[static_cast<std::size_t>(said.what)];
  return operation ? operation(buffer, said.text) : editresult{};
}

}  // namespace telquin

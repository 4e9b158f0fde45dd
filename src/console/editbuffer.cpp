// The edited search line: moves and deletes by cluster (or byte), word moves
// by letters and digits, typing up to the limit, and the default bindings.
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

void editbuffer::assign(std::string text) {
  text_ = std::move(text);
  cursor_ = text_.size();
}

void editbuffer::placecursor(std::size_t at) {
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
  if (at == cursor_) {
    return {};
  }
  cursor_ = at;
  return {editstep::moved, false};
}

editresult editbuffer::erase(std::size_t from, std::size_t to) {
  if (from == to) {
    return {};
  }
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

editresult editbuffer::wordbackspace() {
  if (cursor_ == 0) {
    return {editstep::nothing, true};
  }
  return erase(startofword(), cursor_);
}

editresult editbuffer::worddelete() {
  if (cursor_ == text_.size()) {
    return {editstep::nothing, true};
  }
  return erase(cursor_, endofword());
}

editresult editbuffer::killtoend() { return erase(cursor_, text_.size()); }

editresult editbuffer::killtostart() { return erase(0, cursor_); }

editresult editbuffer::typetext(const std::string& text) {
  const std::size_t used = unitscount(text_.data(), text_.size());
  const std::size_t room = limit_ > used ? limit_ - used : 0;
  std::size_t take = text.size();
  bool cut = false;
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
    return {editstep::nothing, cut};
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
  return {editstep::changed, cut};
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
  return made;
}

}  // namespace

const editbindings& defaultbindings() {
  static const editbindings defaults = makedefaults();
  return defaults;
}

editresult applykey(editbuffer& buffer, const keys::meaning& said, const editbindings& bindings) {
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

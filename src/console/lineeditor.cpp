// The line editor's drawing: the line laid out by cluster over rows of the
// terminal's width, and the few VT sequences that every terminal in use
// takes (CR, cursor up and down, cursor forward, erase below, BEL).
//
// A terminal that has written the last column of a row keeps its cursor
// there until the next character comes (the deferred wrap), so a line that
// ends exactly at a row's end is followed by CR LF: the cursor then stands
// where the layout says, at the start of the next row.
#include "lineeditor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "graphemes.h"
#include "shown.h"
#include "utf8.h"
#include "width.h"

namespace telquin {
namespace {

std::string csi(std::size_t count, char final) {
  return count == 0 ? std::string() : "\x1b[" + std::to_string(count) + final;
}

bool isbidicontrol(std::uint32_t code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string holdablestart(const std::string& common, editmode mode) {
  const auto* p = reinterpret_cast<const unsigned char*>(common.data());
  const unsigned char* const end = p + common.size();
  std::size_t at = 0;
  while (at < common.size()) {
    if (mode == editmode::bytes || p[at] < 0x80) {
      if (iscontrolbyte(p[at])) {
        break;
      }
      ++at;
      continue;
    }
    const utf8char c = decodeutf8(p + at, end);
    if (c.length == 0 || (iscontrolcharacter(c.codepoint) && !isbidicontrol(c.codepoint))) {
      break;
    }
    at += c.length;
  }
  return common.substr(0, at);
}

std::string shownline(const std::string& text, editmode mode) {
  std::string shown(text.size(), '\0');
  if (mode == editmode::bytes) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      shown[at] = shownbyte(text[at]);
    }
    return shown;
  }
  shown.resize(hideutf8controls(text.data(), text.size(), shown.data(), straybytes::c1ashidden));
  return shown;
}

std::size_t linecolumns(const std::string& shown, editmode mode) {
  return mode == editmode::bytes ? shown.size() : displaywidth(shown.data(), shown.size());
}

lineeditor::lineeditor(std::string prompt, editmode mode, std::size_t limit,
                       const editbindings& bindings)
    : prompt_(std::move(prompt)), buffer_(mode, limit), bindings_(bindings) {}

void lineeditor::setcolumns(std::size_t columns) { columns_ = columns == 0 ? 80 : columns; }

void lineeditor::layout(const std::string& text, std::size_t at, position& place) const {
  const editmode mode = buffer_.mode();
  for (std::size_t from = 0; from < at && from < text.size();) {
    const std::size_t to =
        mode == editmode::bytes ? from + 1 : nextclusterend(text.data(), text.size(), from);
    const std::size_t width = linecolumns(shownline(text.substr(from, to - from), mode), mode);
    if (width > 0 && place.column + width > columns_) {
      // A wide character the row has no room left for goes to the next.
      ++place.row;
      place.column = 0;
    }
    place.column += width;
    from = to;
  }
}

lineeditor::position lineeditor::positionof(std::size_t at) const {
  position place;
  if (std::all_of(prompt_.begin(), prompt_.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    // The search prompt: a column a byte.
    place = {prompt_.size() / columns_, prompt_.size() % columns_};
  } else {
    layout(prompt_, prompt_.size(), place);
  }
  layout(buffer_.text(), at, place);
  if (place.column >= columns_) {
    ++place.row;
    place.column = 0;
  }
  return place;
}

lineeditor::position lineeditor::endposition() const { return positionof(buffer_.text().size()); }

std::size_t lineeditor::rows() const { return endposition().row + 1; }

std::string lineeditor::moveto(position from, position to) {
  std::string move;
  if (to.row < from.row) {
    move += csi(from.row - to.row, 'A');
  } else if (to.row > from.row) {
    move += csi(to.row - from.row, 'B');
  }
  if (to.column != from.column || !move.empty()) {
    move += "\r" + csi(to.column, 'C');
  }
  return move;
}

std::string lineeditor::draw(drawfrom from) {
  std::string drawing;
  if (from == drawfrom::line) {
    drawing += csi(cursorat_.row, 'A');
  }
  if (from != drawfrom::start) {
    drawing += "\r\x1b[J";
  }
  drawing += shownline(prompt_, buffer_.mode()) + shownline(buffer_.text(), buffer_.mode());
  const position end = endposition();
  if (end.column == 0 && end.row > 0) {
    drawing += "\r\n";
  }
  const position cursor = positionof(buffer_.cursor());
  drawing += moveto(end, cursor);
  cursorat_ = cursor;
  return drawing;
}

std::string lineeditor::drawattop(const std::string& clearscreen) {
  return clearscreen + draw(drawfrom::start);
}

std::string lineeditor::clear() {
  std::string drawing = csi(cursorat_.row, 'A') + "\r\x1b[J";
  cursorat_ = {};
  return drawing;
}

std::string lineeditor::endmove() const { return moveto(cursorat_, endposition()); }

void lineeditor::reflowed(std::size_t columns) {
  setcolumns(columns);
  cursorat_ = positionof(buffer_.cursor());
}

std::string lineeditor::toend() {
  const position end = endposition();
  std::string move = moveto(cursorat_, end);
  cursorat_ = end;
  return move;
}

std::string lineeditor::appended(std::size_t oldsize, position oldend) {
  const std::string& text = buffer_.text();
  const position end = endposition();
  const bool samerow = end.row == oldend.row && end.column > oldend.column;
  // Text that joins the cluster before it (a mark typed after its letter)
  // may change how that cluster is laid out: the line is drawn again.
  const bool joined =
      buffer_.mode() == editmode::clusters && !isclusterboundary(text.data(), text.size(), oldsize);
  if (joined || !samerow) {
    return draw();
  }
  cursorat_ = end;
  return shownline(text.substr(oldsize), buffer_.mode());
}

editresult lineeditor::applypress(const keys::meaning& said, std::string& drawing) {
  const std::string before = buffer_.text();
  const bool atend = buffer_.cursor() == before.size();
  const position oldend = endposition();
  const editresult result = applykey(buffer_, said, bindings_);
  const std::string& text = buffer_.text();
  if (result.step == editstep::changed) {
    const bool appendedonly = atend && buffer_.cursor() == text.size() &&
                              text.size() > before.size() &&
                              text.compare(0, before.size(), before) == 0;
    drawing += appendedonly ? appended(before.size(), oldend) : draw();
  } else if (result.step == editstep::moved) {
    const position cursor = positionof(buffer_.cursor());
    drawing += moveto(cursorat_, cursor);
    cursorat_ = cursor;
  }
  if (result.bell) {
    drawing += '\a';
  }
  return result;
}

editresult lineeditor::type(const std::string& text, std::string& drawing) {
  return applypress({keys::action::text, text}, drawing);
}

}  // namespace telquin

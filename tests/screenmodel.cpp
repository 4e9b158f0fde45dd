// The terminal screen of screenmodel.h: a byte at a time through UTF-8
// decoding and a parser of escape sequences (CSI, OSC and the other
// strings, two-byte escapes), each of which is read whole, then acted on as
// xterm acts on it or dropped.
#include "screenmodel.h"

#include <utf8proc.h>

#include <algorithm>
#include <iterator>

namespace telquin {
namespace {

constexpr char32_t replacement = 0xFFFD;

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

screenmodel::screenmodel(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      grid_(static_cast<std::size_t>(rows_),
            std::vector<gridcell>(static_cast<std::size_t>(columns_))) {}

int screenmodel::width(char32_t codepoint) {
  if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
    return 1;  // shown as the replacement character
  }
  // The conjoining vowels and finals of Hangul join the leading consonant
  // before them into one syllable of two columns; terminals give them none,
  // where utf8proc gives each one.
  if ((codepoint >= 0x1160 && codepoint <= 0x11FF) ||
      (codepoint >= 0xD7B0 && codepoint <= 0xD7FF)) {
    return 0;
  }
  const auto code = static_cast<utf8proc_int32_t>(codepoint);
  // A spacing mark (the vowel signs of Devanagari) takes a column of its own
  // on a terminal, where utf8proc gives it none.
  if (utf8proc_category(code) == UTF8PROC_CATEGORY_MC) {
    return 1;
  }
  return utf8proc_charwidth(code);
}

int screenmodel::columns(const std::string& text) {
  int total = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(p, left, &c);
    if (length <= 0) {
      ++total;
      ++p;
      --left;
      continue;
    }
    total += width(static_cast<char32_t>(c));
    p += length;
    left -= length;
  }
  return total;
}

void screenmodel::feed(const std::string& bytes) {
  for (const char byte : bytes) {
    take(static_cast<unsigned char>(byte));
  }
}

void screenmodel::take(unsigned char byte) {
  switch (state_) {
    case state::ground:
      takeground(byte);
      return;
    case state::escape:
      if (byte < 0x20) {
        control(byte);
        return;
      }
      sequence_ += static_cast<char>(byte);
      if (byte == '[') {
        state_ = state::csi;
        parameters_.clear();
        parameters_.push_back(0);
        privatemarker_ = false;
        intermediates_ = false;
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
        state_ = state::string;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        state_ = state::escapeintermediate;
      } else {
        state_ = state::ground;
        escapefinal(byte);
      }
      return;
    case state::escapeintermediate:
      if (byte < 0x20) {
        control(byte);
        return;
      }
      sequence_ += static_cast<char>(byte);
      if (byte > 0x2F) {
        // A character set chosen (ESC ( B) and the like: nothing shows.
        state_ = state::ground;
        ignored_.push_back(sequence_);
      }
      return;
    case state::csi:
      if (byte < 0x20) {
        control(byte);  // executed in the middle of the sequence, as xterm does
        return;
      }
      sequence_ += static_cast<char>(byte);
      if (byte >= '0' && byte <= '9') {
        int& last = parameters_.back();
        last = std::min(last * 10 + (byte - '0'), 9999);
      } else if (byte == ';' || byte == ':') {
        parameters_.push_back(0);
      } else if (byte >= 0x3C && byte <= 0x3F) {
        privatemarker_ = true;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        intermediates_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = state::ground;
        csifinal(byte);
      } else if (byte != 0x7F) {
        state_ = state::ground;
        ignored_.push_back(sequence_);
      }
      return;
    case state::string:
      if (byte == 0x07) {
        state_ = state::ground;  // the end of an OSC, not a bell
      } else if (byte == 0x1B) {
        state_ = state::stringescape;
      } else if (byte == 0x18 || byte == 0x1A) {
        state_ = state::ground;
      }
      return;
    case state::stringescape:
      if (byte == '\\') {
        state_ = state::ground;
        return;
      }
      // Another escape cuts the string short and starts anew.
      state_ = state::escape;
      sequence_ = "\x1b";
      take(byte);
      return;
  }
}

void screenmodel::takeground(unsigned char byte) {
  if (continuations_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      codepoint_ = (codepoint_ << 6) | (byte & 0x3Fu);
      if (--continuations_ == 0) {
        const bool valid = codepoint_ >= smallest_ && codepoint_ <= 0x10FFFF &&
                           !(codepoint_ >= 0xD800 && codepoint_ <= 0xDFFF);
        print(valid ? codepoint_ : replacement);
      }
      return;
    }
    // A character cut short shows as one replacement; the byte begins anew.
    continuations_ = 0;
    print(replacement);
  }
  if (byte < 0x20 || byte == 0x7F) {
    control(byte);
  } else if (byte < 0x80) {
    print(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    codepoint_ = byte & 0x1Fu;
    continuations_ = 1;
    smallest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codepoint_ = byte & 0x0Fu;
    continuations_ = 2;
    smallest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codepoint_ = byte & 0x07u;
    continuations_ = 3;
    smallest_ = 0x10000;
  } else {
    print(replacement);
  }
}

void screenmodel::control(unsigned char byte) {
  switch (byte) {
    case 0x07:
      ++bells_;
      break;
    case 0x08:
      // From a pending wrap too the cursor goes one column left of the last,
      // as in xterm without reverse wrap.
      movecursor(row_, column_ - 1);
      break;
    case 0x09:
      movecursor(row_, (column_ / 8 + 1) * 8);
      break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
      linefeed();
      break;
    case 0x0D:
      movecursor(row_, 0);
      break;
    case 0x18:
    case 0x1A:
      state_ = state::ground;
      break;
    case 0x1B:
      state_ = state::escape;
      sequence_ = "\x1b";
      break;
    default:
      break;
  }
}

void screenmodel::escapefinal(unsigned char byte) {
  switch (byte) {
    case '7':
      savedrow_ = row_;
      savedcolumn_ = column_;
      break;
    case '8':
      movecursor(savedrow_, savedcolumn_);
      break;
    case 'D':
      linefeed();
      break;
    case 'E':
      movecursor(row_, 0);
      linefeed();
      break;
    case 'M':
      reverselinefeed();
      break;
    case '=':
    case '>':
      break;  // the keypad's mode: nothing shows
    default:
      ignored_.push_back(sequence_);
      break;
  }
}

int screenmodel::parameter(std::size_t index, int fallback) const {
  return index < parameters_.size() && parameters_[index] != 0 ? parameters_[index] : fallback;
}

void screenmodel::csifinal(unsigned char final) {
  if (privatemarker_ || intermediates_) {
    // The private modes (bracketed paste, the cursor keys' mode) show nothing.
    if (!(privatemarker_ && (final == 'h' || final == 'l'))) {
      ignored_.push_back(sequence_);
    }
    return;
  }
  const int count = parameter(0, 1);
  switch (final) {
    case 'A':
      movecursor(row_ - count, column_);
      break;
    case 'B':
      movecursor(row_ + count, column_);
      break;
    case 'C':
      movecursor(row_, column_ + count);
      break;
    case 'D':
      movecursor(row_, column_ - count);
      break;
    case 'E':
      movecursor(row_ + count, 0);
      break;
    case 'F':
      movecursor(row_ - count, 0);
      break;
    case 'G':
    case '`':
      movecursor(row_, count - 1);
      break;
    case 'd':
      movecursor(count - 1, column_);
      break;
    case 'H':
    case 'f':
      movecursor(parameter(0, 1) - 1, parameter(1, 1) - 1);
      break;
    case 'J': {
      const int how = parameter(0, 0);
      if (how > 2) {
        ignored_.push_back(sequence_);
        break;
      }
      const int first = how == 0 ? row_ + 1 : 0;
      const int last = how == 1 ? row_ - 1 : rows_ - 1;
      for (int r = first; r <= last; ++r) {
        if (r != row_) {
          erase(r, 0, columns_ - 1);
        }
      }
      erase(row_, how == 0 ? column_ : 0, how == 1 ? column_ : columns_ - 1);
      pending_ = false;
      break;
    }
    case 'K': {
      const int how = parameter(0, 0);
      if (how > 2) {
        ignored_.push_back(sequence_);
        break;
      }
      erase(row_, how == 0 ? column_ : 0, how == 1 ? column_ : columns_ - 1);
      pending_ = false;
      break;
    }
    case 'P':
      deletecells(count);
      break;
    case '@':
      insertcells(count);
      break;
    case 'X':
      erase(row_, column_, std::min(column_ + count - 1, columns_ - 1));
      pending_ = false;
      break;
    case 'm':
      break;  // colours and attributes: the text stays as it is
    case 'h':
    case 'l':
      if (std::find(parameters_.begin(), parameters_.end(), 4) != parameters_.end()) {
        insertmode_ = final == 'h';
      } else {
        ignored_.push_back(sequence_);
      }
      break;
    default:
      ignored_.push_back(sequence_);
      break;
  }
}

void screenmodel::movecursor(int row, int column) {
  row_ = std::clamp(row, 0, rows_ - 1);
  column_ = std::clamp(column, 0, columns_ - 1);
  pending_ = false;
}

void screenmodel::print(char32_t codepoint) {
  if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0)) {
    return;  // a C1 control written as UTF-8: xterm shows nothing
  }
  const int columns = width(codepoint);
  if (columns == 0) {
    attach(codepoint);
    return;
  }
  if (pending_) {
    movecursor(row_, 0);
    linefeed();
  }
  if (column_ + columns > columns_) {
    // A wide character has no room in the last column: it goes to the
    // next row, and the last column stays as it was.
    if (columns > columns_) {
      return;
    }
    movecursor(row_, 0);
    linefeed();
  }
  if (insertmode_) {
    insertcells(columns);
  }
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row_)];
  line[static_cast<std::size_t>(column_)] = gridcell{utf8(codepoint), columns == 2, false};
  if (columns == 2) {
    line[static_cast<std::size_t>(column_ + 1)] = gridcell{"", false, true};
  }
  mend(row_);
  column_ += columns;
  if (column_ >= columns_) {
    column_ = columns_ - 1;
    pending_ = true;
  }
}

void screenmodel::attach(char32_t codepoint) {
  // The character before the cursor: the one in its own column while the
  // wrap is pending, since the cursor has not moved past it yet.
  int at = pending_ ? column_ : column_ - 1;
  if (at < 0) {
    return;  // nothing before it on the row, as xterm drops it
  }
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row_)];
  if (line[static_cast<std::size_t>(at)].right && at > 0) {
    --at;
  }
  line[static_cast<std::size_t>(at)].text += utf8(codepoint);
}

void screenmodel::linefeed() {
  pending_ = false;
  if (row_ < rows_ - 1) {
    ++row_;
    return;
  }
  grid_.erase(grid_.begin());
  grid_.emplace_back(static_cast<std::size_t>(columns_));
}

void screenmodel::reverselinefeed() {
  pending_ = false;
  if (row_ > 0) {
    --row_;
    return;
  }
  grid_.pop_back();
  grid_.insert(grid_.begin(), std::vector<gridcell>(static_cast<std::size_t>(columns_)));
}

void screenmodel::erase(int row, int from, int to) {
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row)];
  for (int c = std::max(from, 0); c <= to && c < columns_; ++c) {
    line[static_cast<std::size_t>(c)] = gridcell{};
  }
  mend(row);
}

void screenmodel::deletecells(int count) {
  pending_ = false;
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row_)];
  const int gone = std::min(count, columns_ - column_);
  line.erase(line.begin() + column_, line.begin() + column_ + gone);
  line.resize(static_cast<std::size_t>(columns_));
  mend(row_);
}

void screenmodel::insertcells(int count) {
  pending_ = false;
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row_)];
  const int added = std::min(count, columns_ - column_);
  line.insert(line.begin() + column_, static_cast<std::size_t>(added), gridcell{});
  line.resize(static_cast<std::size_t>(columns_));
  mend(row_);
}

// A wide character that lost one of its halves (written over, erased,
// shifted apart) is gone whole, as on xterm.
void screenmodel::mend(int row) {
  std::vector<gridcell>& line = grid_[static_cast<std::size_t>(row)];
  for (std::size_t c = 0; c < line.size(); ++c) {
    if (line[c].wide && (c + 1 == line.size() || !line[c + 1].right)) {
      line[c] = gridcell{};
    }
  }
  for (std::size_t c = 0; c < line.size(); ++c) {
    if (line[c].right && (c == 0 || !line[c - 1].wide)) {
      line[c] = gridcell{};
    }
  }
}

void screenmodel::resize(int rows, int columns) {
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  if (row_ >= rows) {
    grid_.erase(grid_.begin(), grid_.begin() + (row_ - rows + 1));
    row_ = rows - 1;
  }
  grid_.resize(static_cast<std::size_t>(rows));
  for (std::size_t r = 0; r < grid_.size(); ++r) {
    grid_[r].resize(static_cast<std::size_t>(columns));
  }
  rows_ = rows;
  columns_ = columns;
  for (int r = 0; r < rows_; ++r) {
    mend(r);
  }
  movecursor(row_, column_);
}

std::string screenmodel::row(int at) const {
  std::string text;
  if (at < 0 || at >= rows_) {
    return text;
  }
  for (const gridcell& each : grid_[static_cast<std::size_t>(at)]) {
    if (!each.right) {
      text += each.text.empty() ? std::string(" ") : each.text;
    }
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string screenmodel::text() const {
  std::vector<std::string> lines;
  for (int r = 0; r < rows_; ++r) {
    lines.push_back(row(r));
  }
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  std::string all;
  for (const std::string& line : lines) {
    all += line + "\n";
  }
  return all;
}

std::string screenmodel::cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
    return "";
  }
  return grid_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text;
}

int screenmodel::clusters(const std::string& text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_int32_t before = -1;
  utf8proc_int32_t state = 0;
  int count = 0;
  while (left > 0) {
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &codepoint);
    if (used <= 0) {
      break;
    }
    if (before < 0 || utf8proc_grapheme_break_stateful(before, codepoint, &state)) {
      ++count;
    }
    before = codepoint;
    bytes += used;
    left -= used;
  }
  return count;
}

}  // namespace telquin

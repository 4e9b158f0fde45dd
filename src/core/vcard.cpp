// The vCard reader: lines found with memchr, a property taken where it lies
// in the text when it is one line (the common case), and joined into a
// buffer of the reader's own only when it is folded or has soft line
// breaks. Properties that give no row (EMAIL, PHOTO, ...) are passed over
// without being joined, so a photo of any size costs one pass of memchr.
// The buffers are kept from card to card: no allocation per line or card.
#include "vcard.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace telquin {
namespace {

constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

bool blankbyte(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool blank(std::string_view s) { return std::all_of(s.begin(), s.end(), blankbyte); }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blankbyte(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blankbyte(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Whether s is word in any case; word is in capitals.
bool isword(std::string_view s, std::string_view word) {
  if (s.size() != word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
    if (c != word[i]) {
      return false;
    }
  }
  return true;
}

bool beginsword(std::string_view s, std::string_view word) {
  return s.size() >= word.size() && isword(s.substr(0, word.size()), word);
}

bool isbeginline(std::string_view line) {
  if (line.empty() || (line[0] != 'B' && line[0] != 'b')) {
    return false;
  }
  while (!line.empty() && blankbyte(line.back())) {
    line.remove_suffix(1);
  }
  return isword(line, "BEGIN:VCARD");
}

// Where the name and parameters of a property line end: its first colon
// outside double quotes, else (quotes left open) its first colon, else npos.
// outside tells which of the two it was.
std::size_t headerend(std::string_view line, bool& outside) {
  // Headers are short: a loop beats a call of memchr.
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == ':') {
      outside = true;
      return i;
    }
    if (line[i] == '"') {
      break;
    }
  }
  std::size_t first = std::string_view::npos;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ':') {
      if (!quoted) {
        outside = true;
        return i;
      }
      first = std::min(first, i);
    }
  }
  outside = false;
  return first;
}

enum class property { other, n, fn, org, tel, end };

struct header {
  property kind = property::other;
  bool quotedprintable = false;
  bool base64 = false;
  bool hascharset = false;
  std::string_view charset;
};

std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

void parameter(std::string_view p, header& h) {
  std::size_t equals = 0;
  while (equals < p.size() && p[equals] != '=') {
    ++equals;
  }
  if (equals == p.size()) {
    // 2.1 names the encoding alone.
    h.quotedprintable = h.quotedprintable || isword(p, "QUOTED-PRINTABLE");
    h.base64 = h.base64 || isword(p, "BASE64");
    return;
  }
  const std::string_view name = p.substr(0, equals);
  const std::string_view value = unquoted(p.substr(equals + 1));
  if (isword(name, "ENCODING")) {
    h.quotedprintable = h.quotedprintable || isword(value, "QUOTED-PRINTABLE");
    h.base64 = h.base64 || isword(value, "B") || isword(value, "BASE64");
  } else if (isword(name, "CHARSET") && !h.hascharset) {
    h.hascharset = true;
    h.charset = value;
  }
}

// The text before the colon: [group.]name, then parameters parted by
// semicolons outside double quotes.
// The header text whose name (without its group) is name, a piece of text;
// the parameters follow the name.
header parseheader(std::string_view text, std::string_view name) {
  header h;
  auto at = static_cast<std::size_t>(name.data() + name.size() - text.data());
  switch (name.size()) {
    case 1:
      h.kind = isword(name, "N") ? property::n : property::other;
      break;
    case 2:
      h.kind = isword(name, "FN") ? property::fn : property::other;
      break;
    case 3:
      h.kind = isword(name, "TEL")   ? property::tel
               : isword(name, "ORG") ? property::org
               : isword(text, "END") ? property::end
                                     : property::other;
      break;
    default:
      break;
  }
  while (at < text.size()) {
    const std::size_t start = ++at;
    bool quoted = false;
    while (at < text.size() && (quoted || text[at] != ';')) {
      quoted = quoted != (text[at] == '"');
      ++at;
    }
    parameter(text.substr(start, at - start), h);
  }
  return h;
}

header parseheader(std::string_view text) {
  std::size_t at = 0;
  std::size_t namestart = 0;
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '.') {
      namestart = at + 1;  // after the group
    } else if (c == ';' && !quoted) {
      break;
    }
  }
  return parseheader(text, text.substr(namestart, at - namestart));
}

// The bytes that end a run of plain bytes in a header.
struct headerbytes {
  bool special[256] = {};
  constexpr headerbytes() {
    special[static_cast<unsigned char>(':')] = true;
    special[static_cast<unsigned char>(';')] = true;
    special[static_cast<unsigned char>('.')] = true;
    special[static_cast<unsigned char>('"')] = true;
  }
};
constexpr headerbytes headerbyte;

// headerend and parseheader at once, in one pass over the header where it
// has no double quote (the common case). Returns the colon (npos for no
// property line); h is read only where there is one.
std::size_t readheader(std::string_view line, header& h, bool& outside) {
  std::size_t namestart = 0;
  std::size_t nameend = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!headerbyte.special[static_cast<unsigned char>(line[i])]) {
      continue;
    }
    const char c = line[i];
    if (c == '"') {
      break;
    }
    if (c == ';') {
      nameend = std::min(nameend, i);
    } else if (c == '.') {
      namestart = nameend == std::string_view::npos ? i + 1 : namestart;
    } else {
      outside = true;
      nameend = std::min(nameend, i);
      h = parseheader(line.substr(0, i), line.substr(namestart, nameend - namestart));
      return i;
    }
  }
  const std::size_t colon = headerend(line, outside);
  if (colon != std::string_view::npos) {
    h = parseheader(line.substr(0, colon));
  }
  return colon;
}

bool isqpline(std::string_view line) {
  bool outside = false;
  const std::size_t colon = headerend(line, outside);
  return colon != std::string_view::npos && parseheader(line.substr(0, colon)).quotedprintable;
}

bool isendline(std::string_view line) {
  bool outside = false;
  const std::size_t colon = headerend(line, outside);
  return colon == 3 && isword(line.substr(0, 3), "END") && isword(trimmed(line.substr(4)), "VCARD");
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Quoted-printable: =XY is the byte XY; a = at the very end is a soft line
// break with nothing after it; any other = stays.
void decodequotedprintable(std::string_view value, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=') {
      if (i + 1 == value.size()) {
        break;
      }
      if (i + 2 < value.size() && hexdigit(value[i + 1]) >= 0 && hexdigit(value[i + 2]) >= 0) {
        out += static_cast<char>(hexdigit(value[i + 1]) * 16 + hexdigit(value[i + 2]));
        i += 2;
        continue;
      }
    }
    out += value[i];
  }
}

// The character after a backslash: \n and \N are line breaks, shown in a
// row as a space; an escape the formats do not name keeps its backslash
// (0 returned).
char escaped(char c) {
  switch (c) {
    case '\\':
    case ',':
    case ';':
      return c;
    case 'n':
    case 'N':
      return ' ';
    default:
      return 0;
  }
}

// Appends value to out unescaped.
void unescape(std::string_view value, std::string& out) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char e = escaped(value[i + 1]);
      if (e != 0) {
        out += e;
      } else {
        out += c;
        out += value[i + 1];
      }
      ++i;
      continue;
    }
    out += c;
  }
}

// Where the piece of value from from ends: at its first byte of stops that
// no backslash escapes, or at the end; escapes tells whether it holds one.
template <char... stops>
std::size_t pieceend(std::string_view value, std::size_t from, bool& escapes) {
  escapes = false;
  for (std::size_t i = from; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      escapes = true;
      ++i;
    } else if (((c == stops) || ...)) {
      return i;
    }
  }
  return value.size();
}

void appendword(std::string& to, std::string_view word) {
  if (word.empty()) {
    return;
  }
  if (!to.empty()) {
    to += ' ';
  }
  to += word;
}

// A name as words parted by spaces: a view of the text while it is one
// word that stays where it is, a string of its own once it needs one, so
// that the common card copies no name.
class field {
 public:
  void clear() {
    own_.clear();
    view_ = {};
    owned_ = false;
  }
  void add(std::string_view word, bool stays) {
    if (word.empty()) {
      return;
    }
    if (!owned_ && view_.empty() && stays) {
      view_ = word;
      return;
    }
    if (!owned_) {
      own_.assign(view_);
      owned_ = true;
    }
    appendword(own_, word);
  }
  std::string_view text() const { return owned_ ? std::string_view(own_) : view_; }

 private:
  std::string own_;
  std::string_view view_;
  bool owned_ = false;
};

class reader {
 public:
  reader(std::string_view text, std::int64_t firstline, contactsink& sink)
      : text_(text), line_(firstline), sink_(sink) {}

  void run();

 private:
  struct segment {
    std::size_t begin = 0;
    std::size_t end = 0;   // before the CR LF
    std::size_t next = 0;  // after the LF
    std::string_view view(std::string_view text) const { return text.substr(begin, end - begin); }
  };
  enum class joint { none, fold, softbreak };
  enum class place { outside, card, broken };

  segment physical(std::size_t at) const;
  joint continues(const segment& current, std::string_view first, int& quotedprintable) const;
  std::size_t multiline(segment s, std::int64_t number, joint j, int quotedprintable);
  void logical(std::string_view line, std::int64_t number);
  void readname(std::string_view value);
  void readphone(std::string_view value);
  void namefromfn();
  void begincard(std::int64_t number);
  void cardproperty(std::string_view line, std::int64_t number);
  std::string_view decoded(const header& h, std::string_view value, std::int64_t number);
  std::string_view plaintext(std::string_view value);
  // Whether s lies in the text, which stays, and not in a buffer that the
  // next line overwrites.
  bool intext(std::string_view s) const {
    const std::less<const char*> before;
    return !before(s.data(), text_.data()) &&
           !before(text_.data() + text_.size(), s.data() + s.size());
  }
  void endcard();

  std::string_view text_;
  std::int64_t line_;
  contactsink& sink_;

  place place_ = place::outside;
  bool reported_ = false;  // the text outside cards since the last card
  bool base64_ = false;    // after a base64 property: its data lines
  std::int64_t cardline_ = 0;
  bool hasname_ = false;  // from N
  bool hasfn_ = false;
  bool hasorg_ = false;
  field first_, surname_;
  std::string fn_, org_;
  // The phones: views of the text, or pieces of phones_ where they had to
  // be put together.
  struct phoneentry {
    std::string_view view;  // when it lies in the text
    std::size_t offset = 0;
    std::size_t size = 0;  // else, in phones_
  };
  std::string phones_;
  std::vector<phoneentry> phonelist_;
  std::vector<std::pair<std::int64_t, std::string>> notices_;
  std::string joined_, qp_, converted_, scratch_;
};

reader::segment reader::physical(std::size_t at) const {
  segment s;
  s.begin = at;
  const void* lf = std::memchr(text_.data() + at, '\n', text_.size() - at);
  s.end = lf == nullptr ? text_.size()
                        : static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data());
  s.next = lf == nullptr ? text_.size() : s.end + 1;
  if (s.end > at && text_[s.end - 1] == '\r') {
    --s.end;
  }
  return s;
}

// Whether the line after current belongs to the same property: folded (it
// begins with a space or tab), or joined by a quoted-printable soft line
// break, which only a property whose first line says quoted-printable has,
// and which never takes in a BEGIN:VCARD or END:VCARD line.
reader::joint reader::continues(const segment& current, std::string_view first,
                                int& quotedprintable) const {
  if (current.next >= text_.size()) {
    return joint::none;
  }
  const char c = text_[current.next];
  if (c == ' ' || c == '\t') {
    return joint::fold;
  }
  if (current.end == current.begin || text_[current.end - 1] != '=') {
    return joint::none;
  }
  if (quotedprintable < 0) {
    quotedprintable = isqpline(first) ? 1 : 0;
  }
  if (quotedprintable == 0) {
    return joint::none;
  }
  const std::string_view next = physical(current.next).view(text_);
  return isbeginline(next) || isendline(next) ? joint::none : joint::softbreak;
}

void reader::run() {
  std::size_t at = text_.substr(0, 3) == byteordermark ? 3 : 0;
  while (at < text_.size()) {
    segment s = physical(at);
    const std::string_view first = s.view(text_);
    const std::int64_t number = line_;
    int quotedprintable = -1;
    joint j = continues(s, first, quotedprintable);
    at = s.next;
    ++line_;
    if (j == joint::none) {
      if (isbeginline(first)) {
        begincard(number);
      } else {
        logical(first, number);
      }
      continue;
    }
    at = multiline(s, number, j, quotedprintable);
  }
  if (place_ == place::card) {
    sink_.unreadable(cardline_, "no END:VCARD");
  }
}

// Reads a property of more than one line, the first of which is first;
// returns where the next property begins.
std::size_t reader::multiline(segment s, std::int64_t number, joint j, int quotedprintable) {
  const std::string_view first = s.view(text_);
  // A property that gives no row, or a BEGIN:VCARD line, is passed over
  // without its lines being joined: its first line says all that counts.
  bool outside = false;
  const std::size_t colon = headerend(first, outside);
  const bool begins = isbeginline(first);
  bool passover = begins;
  if (!begins && colon != std::string_view::npos && outside) {
    const header h = parseheader(first.substr(0, colon));
    passover = h.base64 || h.kind == property::other;
  }
  if (!passover) {
    joined_.assign(first);
  }
  std::size_t at = s.next;
  while (j != joint::none) {
    s = physical(at);
    if (!passover) {
      if (j == joint::fold) {
        joined_.append(text_.substr(s.begin + 1, s.end - s.begin - 1));
      } else {
        joined_.pop_back();
        joined_.append(s.view(text_));
      }
    }
    j = continues(s, first, quotedprintable);
    at = s.next;
    ++line_;
  }
  if (begins) {
    begincard(number);
  } else {
    logical(passover ? first : std::string_view(joined_), number);
  }
  return at;
}

void reader::begincard(std::int64_t number) {
  if (place_ == place::card) {
    sink_.unreadable(cardline_, "no END:VCARD");
  }
  place_ = place::card;
  reported_ = false;
  base64_ = false;
  cardline_ = number;
  hasname_ = hasfn_ = hasorg_ = false;
  first_.clear();
  surname_.clear();
  phones_.clear();
  phonelist_.clear();
  notices_.clear();
}

void reader::logical(std::string_view line, std::int64_t number) {
  if (line.empty() || (blankbyte(line[0]) && blank(line))) {
    base64_ = false;
    return;
  }
  switch (place_) {
    case place::outside:
      if (!reported_) {
        sink_.unreadable(number, "text outside a card");
        reported_ = true;
      }
      return;
    case place::broken:
      if (isendline(line)) {
        place_ = place::outside;
        reported_ = false;
      }
      return;
    case place::card:
      cardproperty(line, number);
      return;
  }
}

void reader::cardproperty(std::string_view line, std::int64_t number) {
  bool outside = false;
  header h;
  const std::size_t colon = readheader(line, h, outside);
  if (base64_) {
    if (colon == std::string_view::npos) {
      return;  // a line of the data
    }
    base64_ = false;
  }
  if (colon == std::string_view::npos) {
    sink_.unreadable(cardline_, "line " + std::to_string(number) + " has no colon");
    place_ = place::broken;
    return;
  }
  if (h.base64) {
    base64_ = true;
    return;
  }
  const std::string_view raw = line.substr(colon + 1);
  switch (h.kind) {
    case property::other:
      return;
    case property::end:
      if (isword(trimmed(raw), "VCARD")) {
        endcard();
      }
      return;
    case property::n:
      readname(decoded(h, raw, number));
      return;
    case property::fn: {
      // Only a card without a name from N needs it; an N already read
      // has it passed over.
      const std::string_view value = decoded(h, raw, number);
      if (!hasfn_ && !hasname_) {
        fn_.assign(plaintext(value));
        hasfn_ = !trimmed(fn_).empty();
      }
      return;
    }
    case property::org: {
      const std::string_view value = decoded(h, raw, number);
      if (!hasorg_ && !hasfn_ && !hasname_) {
        bool escapes = false;
        const std::string_view name =
            trimmed(plaintext(value.substr(0, pieceend<';'>(value, 0, escapes))));
        org_.assign(name);
        hasorg_ = !name.empty();
      }
      return;
    }
    case property::tel:
      readphone(decoded(h, raw, number));
      return;
  }
}

// N: the family name is the surname, the given and additional names the
// first name; the values of each component are parted by spaces.
void reader::readname(std::string_view value) {
  if (hasname_) {
    return;
  }
  const bool stays = intext(value);
  first_.clear();
  surname_.clear();
  std::size_t at = 0;
  for (int component = 0; component < 3 && at <= value.size(); ++component) {
    field& to = component == 0 ? surname_ : first_;
    while (true) {
      bool escapes = false;
      const std::size_t end = pieceend<';', ','>(value, at, escapes);
      const std::string_view piece = value.substr(at, end - at);
      if (escapes) {
        to.add(trimmed(plaintext(piece)), false);
      } else {
        to.add(trimmed(piece), stays);
      }
      at = end;
      if (at >= value.size() || value[at] == ';') {
        break;
      }
      ++at;
    }
    ++at;
  }
  hasname_ = !first_.text().empty() || !surname_.text().empty();
}

// A tel: URI shows its number and its extension; an empty phone gives no
// row.
void reader::readphone(std::string_view value) {
  std::string_view phone = trimmed(plaintext(value));
  if (beginsword(phone, "TEL:")) {
    phone.remove_prefix(4);
    const std::size_t semicolon = phone.find(';');
    const std::string_view digits = trimmed(phone.substr(0, semicolon));
    std::string_view extension;
    for (std::size_t at = semicolon; at < phone.size();) {
      const std::size_t next = phone.find(';', at + 1);
      const std::string_view p = phone.substr(at + 1, next - at - 1);
      if (beginsword(p, "EXT=")) {
        extension = p.substr(4);
        break;
      }
      at = next;
    }
    if (!digits.empty() && !extension.empty()) {
      const std::size_t offset = phones_.size();
      phones_.append(digits);
      phones_.append(" ext ");
      phones_.append(extension);
      phonelist_.push_back({{}, offset, phones_.size() - offset});
      return;
    }
    phone = digits;
  }
  if (phone.empty()) {
    return;
  }
  if (intext(phone)) {
    phonelist_.push_back({phone, 0, 0});
  } else {
    phonelist_.push_back({{}, phones_.size(), phone.size()});
    phones_.append(phone);
  }
}

// The value as text: quoted-printable decoded, then turned from its
// CHARSET into UTF-8 by the sink. A character set that the sink does not
// know is noted, and the bytes are kept. What is returned views the line or
// one of the reader's buffers.
std::string_view reader::decoded(const header& h, std::string_view value, std::int64_t number) {
  std::string_view out = value;
  if (h.quotedprintable) {
    decodequotedprintable(value, qp_);
    out = qp_;
  }
  if (h.hascharset) {
    converted_.clear();
    if (sink_.convert(h.charset, out, converted_)) {
      out = converted_;
    } else {
      notices_.emplace_back(number, "unknown character set " + std::string(h.charset));
    }
  }
  return out;
}

// The value unescaped: where it has no backslash, the value itself.
std::string_view reader::plaintext(std::string_view value) {
  if (value.find('\\') == std::string_view::npos) {
    return value;
  }
  scratch_.clear();
  unescape(value, scratch_);
  return scratch_;
}

// FN: the last word is the surname, the words before it the first name.
// fn_ stays as it is until the card is done, so the words are views of it.
void reader::namefromfn() {
  std::size_t at = 0;
  std::string_view last;
  const std::string_view fn = fn_;
  while (at < fn.size()) {
    while (at < fn.size() && blankbyte(fn[at])) {
      ++at;
    }
    std::size_t end = at;
    while (end < fn.size() && !blankbyte(fn[end])) {
      ++end;
    }
    if (end > at) {
      first_.add(last, true);
      last = fn.substr(at, end - at);
    }
    at = end;
  }
  surname_.add(last, true);
}

void reader::endcard() {
  place_ = place::outside;
  reported_ = false;
  for (const auto& notice : notices_) {
    sink_.noticed(notice.first, notice.second);
  }
  if (phonelist_.empty()) {
    sink_.withoutphone();
    return;
  }
  if (!hasname_) {
    first_.clear();
    surname_.clear();
    if (hasfn_) {
      namefromfn();
    } else if (hasorg_) {
      surname_.add(org_, true);
    }
  }
  for (const phoneentry& p : phonelist_) {
    sink_.row(first_.text(), surname_.text(),
              p.size > 0 ? std::string_view(phones_).substr(p.offset, p.size) : p.view);
  }
}

}  // namespace

bool beginsvcards(std::string_view text) {
  std::size_t at = text.substr(0, 3) == byteordermark ? 3 : 0;
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end =
        lf == nullptr ? text.size()
                      : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    const std::string_view line = text.substr(at, end - at);
    if (!blank(line)) {
      return isbeginline(line);
    }
    at = end + 1;
  }
  return false;
}

void readvcards(std::string_view text, std::int64_t firstline, contactsink& sink) {
  reader(text, firstline, sink).run();
}

std::size_t nextcardstart(std::string_view text, std::size_t from) {
  std::size_t at = from;
  if (at >= text.size()) {
    return text.size();
  }
  if (at > 0 && text[at - 1] != '\n') {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    if (lf == nullptr) {
      return text.size();
    }
    at = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
  }
  while (at < text.size()) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const std::size_t end =
        lf == nullptr ? text.size()
                      : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    // The byte order mark at the start of the text is no part of its line.
    const std::size_t start = at == 0 && text.substr(0, 3) == byteordermark ? 3 : at;
    if (start <= end && isbeginline(text.substr(start, end - start))) {
      return at;
    }
    at = end + 1;
  }
  return text.size();
}

}  // namespace telquin

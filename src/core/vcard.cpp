// The vCard reader: lines found with memchr, a property taken where it lies
// in the text when it is one line (the common case), and joined into a
// buffer of the reader's own only when it is folded or has soft line
// breaks. Properties that give no row (EMAIL, PHOTO, ...) are passed over
// without being joined, so a photo of any size costs one pass of memchr.
// The buffers are kept from card to card: no allocation per line or card.
#include "vcard.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace telquin {
namespace {

constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

bool blankbyte(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool blank(std::string_view s) {
  for (const char c : s) {
    if (!blankbyte(c)) {
      return false;
    }
  }
  return true;
}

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
  const void* colon = std::memchr(line.data(), ':', line.size());
  if (colon == nullptr) {
    outside = false;
    return std::string_view::npos;
  }
  const auto first = static_cast<std::size_t>(static_cast<const char*>(colon) - line.data());
  outside = true;
  if (std::memchr(line.data(), '"', first) == nullptr) {
    return first;
  }
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ':' && !quoted) {
      return i;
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
  const std::size_t equals = p.find('=');
  if (equals == std::string_view::npos) {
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
header parseheader(std::string_view text) {
  header h;
  std::size_t at = 0;
  bool quoted = false;
  while (at < text.size() && (quoted || text[at] != ';')) {
    quoted = quoted != (text[at] == '"');
    ++at;
  }
  std::string_view name = text.substr(0, at);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    name.remove_prefix(dot + 1);
  }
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
    quoted = false;
    while (at < text.size() && (quoted || text[at] != ';')) {
      quoted = quoted != (text[at] == '"');
      ++at;
    }
    parameter(text.substr(start, at - start), h);
  }
  return h;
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

// Appends value to out unescaped, up to the first unescaped byte of stops
// (none when stops is empty); returns where it stopped.
std::size_t unescape(std::string_view value, std::size_t from, std::string_view stops,
                     std::string& out) {
  std::size_t i = from;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char e = escaped(value[i + 1]);
      if (e != 0) {
        out += e;
      } else {
        out += c;
        out += value[i + 1];
      }
      i += 2;
      continue;
    }
    if (stops.find(c) != std::string_view::npos) {
      return i;
    }
    out += c;
    ++i;
  }
  return i;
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
  void logical(std::string_view line, std::int64_t number);
  void begincard(std::int64_t number);
  void cardproperty(std::string_view line, std::int64_t number);
  std::string_view decoded(const header& h, std::string_view value, std::int64_t number);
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
  std::string first_, surname_, fn_, org_;
  std::string phones_;
  std::vector<std::size_t> phoneends_;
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
  }
  if (place_ == place::card) {
    sink_.unreadable(cardline_, "no END:VCARD");
  }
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
  phoneends_.clear();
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
  const std::size_t colon = headerend(line, outside);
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
  const header h = parseheader(line.substr(0, colon));
  if (h.base64) {
    base64_ = true;
    return;
  }
  const std::string_view raw = line.substr(colon + 1);
  std::string_view value;
  switch (h.kind) {
    case property::other:
      return;
    case property::end:
      if (isword(trimmed(raw), "VCARD")) {
        endcard();
      }
      return;
    case property::n:
      value = decoded(h, raw, number);
      if (!hasname_) {
        first_.clear();
        surname_.clear();
        std::size_t at = 0;
        for (int component = 0; component < 3 && at <= value.size(); ++component) {
          std::string& to = component == 0 ? surname_ : first_;
          while (true) {
            scratch_.clear();
            at = unescape(value, at, ";,", scratch_);
            appendword(to, trimmed(scratch_));
            if (at >= value.size() || value[at] == ';') {
              break;
            }
            ++at;
          }
          ++at;
        }
        hasname_ = !first_.empty() || !surname_.empty();
      }
      return;
    case property::fn:
      value = decoded(h, raw, number);
      if (!hasfn_) {
        fn_.clear();
        unescape(value, 0, {}, fn_);
        hasfn_ = !trimmed(fn_).empty();
      }
      return;
    case property::org:
      value = decoded(h, raw, number);
      if (!hasorg_) {
        scratch_.clear();
        unescape(value, 0, ";", scratch_);
        const std::string_view name = trimmed(scratch_);
        org_.assign(name);
        hasorg_ = !name.empty();
      }
      return;
    case property::tel: {
      value = decoded(h, raw, number);
      scratch_.clear();
      unescape(value, 0, {}, scratch_);
      std::string_view phone = trimmed(scratch_);
      const std::size_t start = phones_.size();
      if (beginsword(phone, "TEL:")) {
        phone.remove_prefix(4);
        const std::size_t semicolon = phone.find(';');
        const std::string_view digits = trimmed(phone.substr(0, semicolon));
        if (!digits.empty()) {
          phones_.append(digits);
          std::size_t at = semicolon;
          while (at < phone.size()) {
            const std::size_t next = phone.find(';', at + 1);
            const std::string_view p = phone.substr(at + 1, next - at - 1);
            if (beginsword(p, "EXT=")) {
              if (p.size() > 4) {
                phones_.append(" ext ");
                phones_.append(p.substr(4));
              }
              break;
            }
            at = next;
          }
        }
      } else {
        phones_.append(phone);
      }
      if (phones_.size() > start) {
        phoneends_.push_back(phones_.size());
      }
    }
      return;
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

void reader::endcard() {
  place_ = place::outside;
  reported_ = false;
  for (const auto& notice : notices_) {
    sink_.noticed(notice.first, notice.second);
  }
  if (phoneends_.empty()) {
    sink_.withoutphone();
    return;
  }
  if (!hasname_) {
    first_.clear();
    surname_.clear();
    if (hasfn_) {
      // The last word is the surname.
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
          appendword(first_, last);
          last = fn.substr(at, end - at);
        }
        at = end;
      }
      surname_.assign(last);
    } else if (hasorg_) {
      surname_ = org_;
    }
  }
  std::size_t start = 0;
  for (const std::size_t end : phoneends_) {
    sink_.row(first_, surname_, std::string_view(phones_).substr(start, end - start));
    start = end;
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

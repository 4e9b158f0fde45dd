// The CSV reader: the header's columns, the records read field by field
// into rows of a contact sink, and the record starts found by counting
// quotes. The hot path is a plain field: the separators, quotes and LFs of
// 64 bytes are marked at once, each field ends at the next mark, and it is
// kept as a view of the text; only a field with doubled quotes, stretches of
// both kinds or line ends inside quotes is copied, into a buffer of its
// column that is kept from record to record. Nothing is allocated per field
// or record.
#include "csvlist.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "listbytes.h"

namespace telquin {
namespace {

/* ---------------- Bytes ---------------- */

bool isspaceortab(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view value) {
  while (!value.empty() && isspaceortab(value.front())) {
    value.remove_prefix(1);
  }
  while (!value.empty() && isspaceortab(value.back())) {
    value.remove_suffix(1);
  }
  return value;
}

// The first separator, quote or LF at p or after it, or end.
const char* findspecial(const char* p, const char* end, char separator) {
#if defined(TELQUIN_SSE2)
  const __m128i separators = _mm_set1_epi8(separator);
  const __m128i quotes = _mm_set1_epi8('"');
  const __m128i lfs = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i marked =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, separators), _mm_cmpeq_epi8(bytes, quotes)),
                     _mm_cmpeq_epi8(bytes, lfs));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(marked));
    if (mask != 0) {
      return p + __builtin_ctz(mask);
    }
    p += 16;
  }
#endif
  while (p < end && *p != separator && *p != '"' && *p != '\n') {
    ++p;
  }
  return p;
}

// The separators, quotes and LFs of the 64 bytes from p (fewer where the
// text ends before), one bit a byte, bit 0 for p.
std::uint64_t marksat(const char* p, const char* end, char separator) {
  char padded[64];
  if (end - p < 64) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, p, static_cast<std::size_t>(end - p));
  }
  const char* from = end - p < 64 ? padded : p;
  std::uint64_t marks = 0;
#if defined(TELQUIN_SSE2)
  const __m128i separators = _mm_set1_epi8(separator);
  const __m128i quotes = _mm_set1_epi8('"');
  const __m128i lfs = _mm_set1_epi8('\n');
  for (unsigned at = 0; at < 64; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i marked =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, separators), _mm_cmpeq_epi8(bytes, quotes)),
                     _mm_cmpeq_epi8(bytes, lfs));
    marks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(marked))} << at;
  }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight bytes at a time: the high bit of each marked byte, gathered into
  // eight bits in memory order by one multiplication.
  const std::uint64_t separators = ones * static_cast<unsigned char>(separator);
  for (unsigned at = 0; at < 64; at += 8) {
    const std::uint64_t word = loadword(reinterpret_cast<const unsigned char*>(from + at));
    const std::uint64_t found = zeromarks(word ^ separators) | zeromarks(word ^ (ones * '"')) |
                                zeromarks(word ^ (ones * '\n'));
    marks |= ((found >> 7) * 0x0102040810204080u) >> 56 << at;
  }
#else
  for (unsigned at = 0; at < 64; ++at) {
    const char c = from[at];
    marks |= std::uint64_t{c == separator || c == '"' || c == '\n'} << at;
  }
#endif
  // The padding is no text, whatever the separator.
  return end - p < 64 ? marks & ((std::uint64_t{1} << (end - p)) - 1) : marks;
}

int firstmark(std::uint64_t marks) {
#if defined(TELQUIN_BUILTINS)
  return __builtin_ctzll(marks);
#else
  // The lowest mark's place by a de Bruijn sequence: the product's top six
  // bits differ for each of the 64 places.
  constexpr std::uint64_t debruijn = 0x03F79D71B4CB0A89u;
  struct places {
    int of[64] = {};
    constexpr places() {
      for (int at = 0; at < 64; ++at) {
        of[(debruijn << at) >> 58] = at;
      }
    }
  };
  static constexpr places table{};
  return table.of[((marks & (~marks + 1)) * debruijn) >> 58];
#endif
}

// The first quote or LF at p or after it, or end.
const char* findquoteorlf(const char* p, const char* end) {
#if defined(TELQUIN_SSE2)
  const __m128i quotes = _mm_set1_epi8('"');
  const __m128i lfs = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, lfs))));
    if (mask != 0) {
      return p + __builtin_ctz(mask);
    }
    p += 16;
  }
#endif
  while (p < end && *p != '"' && *p != '\n') {
    ++p;
  }
  return p;
}

const char* findquote(const char* p, const char* end) {
  const void* at = std::memchr(p, '"', static_cast<std::size_t>(end - p));
  return at != nullptr ? static_cast<const char*>(at) : end;
}

std::int64_t countlfs(const char* p, const char* end) {
  std::int64_t count = 0;
  while (const void* at = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    ++count;
    p = static_cast<const char*>(at) + 1;
  }
  return count;
}

// The quotes of [p, end): their count is all that matters, so only whether
// it is odd is kept.
bool oddquotes(const char* p, const char* end) {
  unsigned count = 0;
#if defined(TELQUIN_SSE2)
  const __m128i quotes = _mm_set1_epi8('"');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    count += static_cast<unsigned>(__builtin_popcount(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quotes)))));
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    count += *p == '"' ? 1u : 0u;
  }
  return (count & 1u) != 0;
}

// A line end inside a value (LF, or CR LF) becomes one space.
void spacelineends(std::string& value) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < value.size(); ++from) {
    if (value[from] == '\r' && from + 1 < value.size() && value[from + 1] == '\n') {
      continue;
    }
    value[to++] = value[from] == '\n' ? ' ' : value[from];
  }
  value.resize(to);
}

/* ---------------- Header ---------------- */

// A column's name in lower case, and what the column holds.
using namedrole = std::pair<std::string_view, csvrole>;

// The columns read, by their names in lower case. Faxes are left out: a
// fax number is no number to call.
constexpr namedrole namedroles[] = {
    {"first name", csvrole::first},
    {"given name", csvrole::first},
    {"middle name", csvrole::middle},
    {"additional name", csvrole::middle},
    {"last name", csvrole::last},
    {"family name", csvrole::last},
    {"name", csvrole::fullname},
    {"organization name", csvrole::organisation},
    {"organization 1 - name", csvrole::organisation},
    {"company", csvrole::organisation},
    {"phone", csvrole::phone},
    {"assistant's phone", csvrole::phone},
    {"business phone", csvrole::phone},
    {"business phone 2", csvrole::phone},
    {"callback", csvrole::phone},
    {"car phone", csvrole::phone},
    {"company main phone", csvrole::phone},
    {"home phone", csvrole::phone},
    {"home phone 2", csvrole::phone},
    {"isdn", csvrole::phone},
    {"mobile phone", csvrole::phone},
    {"other phone", csvrole::phone},
    {"pager", csvrole::phone},
    {"primary phone", csvrole::phone},
    {"radio phone", csvrole::phone},
    {"tty/tdd phone", csvrole::phone},
};

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameletters(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() && std::equal(name.begin(), name.end(), lower.begin(),
                                                   [](char a, char b) { return lowered(a) == b; });
}

// Google's "Phone 1 - Value", "Phone 2 - Value" and so on.
bool isgooglephone(std::string_view name) {
  constexpr std::string_view head = "phone ";
  constexpr std::string_view tail = " - value";
  if (name.size() <= head.size() + tail.size() || !sameletters(name.substr(0, head.size()), head) ||
      !sameletters(name.substr(name.size() - tail.size()), tail)) {
    return false;
  }
  const std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

csvrole roleof(std::string_view name) {
  name = trimmed(name);
  if (isgooglephone(name)) {
    return csvrole::phones;
  }
  const auto* known =
      std::find_if(std::begin(namedroles), std::end(namedroles),
                   [name](const namedrole& each) { return sameletters(name, each.first); });
  return known != std::end(namedroles) ? known->second : csvrole::none;
}

bool isnamerole(csvrole role) {
  return role == csvrole::first || role == csvrole::middle || role == csvrole::last ||
         role == csvrole::fullname || role == csvrole::organisation;
}

bool isphonerole(csvrole role) { return role == csvrole::phone || role == csvrole::phones; }

// The fields of the header line parted by separator, with the quotes'
// meaning, and the CR before the line's end left out as at a record's end;
// false when a quoted stretch does not end in the line.
bool headerfields(std::string_view line, char separator, std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  bool quoted = false;
  bool plaincr = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    plaincr = false;
    if (c == '"') {
      if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        fields.back() += '"';
        ++at;
      } else {
        quoted = !quoted;
      }
    } else if (c == separator && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
      plaincr = c == '\r' && !quoted;
    }
  }
  if (plaincr) {
    fields.back().pop_back();
  }
  return !quoted;
}

// The roles of the header's columns with separator: later columns of a
// name's role already taken are not read. Returns how many are read.
int columnroles(const std::vector<std::string>& fields, std::vector<csvrole>& roles) {
  roles.clear();
  int read = 0;
  bool taken[8] = {};
  for (const std::string& field : fields) {
    csvrole role = roleof(field);
    const auto index = static_cast<std::size_t>(role);
    if (isnamerole(role) && taken[index]) {
      role = csvrole::none;
    }
    taken[index] = true;
    roles.push_back(role);
    read += role != csvrole::none ? 1 : 0;
  }
  while (!roles.empty() && roles.back() == csvrole::none) {
    roles.pop_back();
  }
  return read;
}

// Three words parted by white space, and no ',' or ';': a line of a list.
// The separator that a first line "sep=;" names, as spreadsheets write it
// to say how the lines after it are parted; '\0' for any other line.
char separatorhint(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const bool hint = line.size() == 5 && sameletters(line.substr(0, 4), "sep=") &&
                    (line[4] == ',' || line[4] == ';' || line[4] == '\t');
  return hint ? line[4] : '\0';
}

bool isthreewords(std::string_view line) {
  if (line.find_first_of(",;") != std::string_view::npos) {
    return false;
  }
  int words = 0;
  bool inword = false;
  for (const char c : line) {
    const bool white = listbytes.white[static_cast<unsigned char>(c)];
    words += !white && !inword ? 1 : 0;
    inword = !white;
  }
  return words == 3;
}

/* ---------------- Records ---------------- */

enum class ending { separator, lineend, textend, unterminated };

struct shownname {
  std::string_view first;
  std::string_view surname;
};

// The columns of a record that are read, each with a slot for its value
// and a buffer for a value that is not a view of the text.
struct layout {
  std::vector<int> slotofcolumn;  // -1 for a column not read
  std::vector<csvrole> roleofslot;
  int nameslot[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // by csvrole
};

layout layoutof(const csvcolumns& columns) {
  layout result;
  for (const csvrole role : columns.roles) {
    if (role == csvrole::none) {
      result.slotofcolumn.push_back(-1);
      continue;
    }
    const int slot = static_cast<int>(result.roleofslot.size());
    result.slotofcolumn.push_back(slot);
    result.roleofslot.push_back(role);
    if (isnamerole(role)) {
      result.nameslot[static_cast<std::size_t>(role)] = slot;
    }
  }
  return result;
}

class csvreader {
 public:
  csvreader(std::string_view text, std::int64_t firstline, const csvcolumns& columns,
            contactsink& sink)
      : p_(text.data()),
        end_(text.data() + text.size()),
        separator_(columns.separator),
        line_(firstline),
        layout_(layoutof(columns)),
        values_(layout_.roleofslot.size()),
        buffers_(layout_.roleofslot.size()),
        sink_(sink) {}

  void read() {
    look(p_);
    while (p_ < end_) {
      if (*p_ == '\n') {  // a blank line
        nextspecial();
        ++p_;
        ++line_;
        continue;
      }
      const std::int64_t recordline = line_;
      const char* const recordstart = p_;
      if (!readrecord()) {
        // A stray quote must not take the rest of the file with it: only
        // the record's first line is lost. The quotes after the stray one
        // come in pairs, or it would have ended, so this happens once.
        sink_.unreadable(recordline, "a quoted field that never ends");
        const void* lf =
            std::memchr(recordstart, '\n', static_cast<std::size_t>(end_ - recordstart));
        if (lf == nullptr) {
          return;
        }
        p_ = static_cast<const char*>(lf) + 1;
        line_ = recordline + 1;
        look(p_);
        continue;
      }
      emit();
    }
  }

 private:
  // Reads the fields of the record at p_ and moves past its line end;
  // false when a quoted stretch runs to the text's end.
  bool readrecord() {
    std::fill(values_.begin(), values_.end(), std::string_view());
    const std::size_t columns = layout_.slotofcolumn.size();
    for (std::size_t column = 0; column < columns; ++column) {
      const int slot = layout_.slotofcolumn[column];
      std::string* buffer = slot >= 0 ? &buffers_[static_cast<std::size_t>(slot)] : nullptr;
      std::string_view value;
      const ending end = readfield(value, buffer);
      if (slot >= 0) {
        values_[static_cast<std::size_t>(slot)] = value;
      }
      if (end != ending::separator) {
        return end != ending::unterminated;
      }
    }
    return skiprest();
  }

  // Past the columns read, only the record's end matters, which the
  // quotes alone decide.
  bool skiprest() {
    for (;;) {
      const char* at = findquoteorlf(p_, end_);
      if (at == end_) {
        p_ = end_;
        return true;
      }
      if (*at == '\n') {
        p_ = at + 1;
        ++line_;
        look(p_);
        return true;
      }
      const char* closing = findquote(at + 1, end_);
      if (closing == end_) {
        return false;
      }
      line_ += countlfs(at + 1, closing);
      p_ = closing + 1;
    }
  }

  // What ends the field whose last plain stretch is plain, which a
  // separator, an LF or the text's end follows, with p_ moved past it; a CR
  // that ends the record is left out of plain.
  ending endfield(std::string_view& plain) {
    const char* at = plain.data() + plain.size();
    if (at != end_ && *at == separator_) {
      p_ = at + 1;
      return ending::separator;
    }
    if (!plain.empty() && plain.back() == '\r') {
      plain.remove_suffix(1);
    }
    if (at == end_) {
      p_ = end_;
      return ending::textend;
    }
    p_ = at + 1;
    ++line_;
    return ending::lineend;
  }

  // Reads the field at p_ into value (a view of the text or of buffer);
  // with no buffer, only passes it.
  ending readfield(std::string_view& value, std::string* buffer) {
    const char* start = p_;
    const char* at = nextspecial();
    if (at == end_ || *at != '"') {
      value = std::string_view(start, static_cast<std::size_t>(at - start));
      return endfield(value);
    }
    const char* closing = buffer != nullptr && at == start ? cleanquoted(at) : nullptr;
    ending end = ending::unterminated;
    if (closing != nullptr) {
      value = std::string_view(at + 1, static_cast<std::size_t>(closing - at - 1));
      std::string_view after(closing + 1, closing + 1 != end_ && closing[1] == '\r' ? 1 : 0);
      end = endfield(after);
    } else {
      end = readquoted(start, at, value, buffer);
    }
    look(p_);
    return end;
  }

  // The marks of the window from from on, where the reader goes on after
  // it left the window's bytes behind.
  void look(const char* from) {
    window_ = from;
    marks_ = marksat(from, end_, separator_);
  }

  // The next separator, quote or LF in the text, from the window's marks;
  // end_ when there is none.
  const char* nextspecial() {
    while (marks_ == 0) {
      if (end_ - window_ <= 64) {
        return end_;
      }
      look(window_ + 64);
    }
    const char* at = window_ + firstmark(marks_);
    marks_ &= marks_ - 1;
    return at;
  }

  // The closing quote of the quoted field at open, where it is the whole
  // field: no doubled quote or line end inside, and the field's end right
  // after it. Null for any other field.
  const char* cleanquoted(const char* open) const {
    const char* closing = findquote(open + 1, end_);
    if (closing == end_) {
      return nullptr;
    }
    const char* after = closing + 1;
    const bool ends = after == end_ || *after == separator_ || *after == '\n' ||
                      (*after == '\r' && (after + 1 == end_ || after[1] == '\n'));
    if (!ends || std::memchr(open + 1, '\n', static_cast<std::size_t>(closing - open - 1))) {
      return nullptr;
    }
    return closing;
  }

  // A field of quoted and plain stretches from start, the first quote at
  // open, copied into buffer when there is one.
  ending readquoted(const char* start, const char* open, std::string_view& value,
                    std::string* buffer) {
    if (buffer != nullptr) {
      buffer->assign(start, open);
    }
    const char* at = open;
    const char* plain = start;
    while (at != end_ && *at == '"') {
      const char* closing = passquoted(at, buffer);
      if (closing == nullptr) {
        return ending::unterminated;
      }
      plain = closing + 1;
      at = findspecial(plain, end_, separator_);
      if (buffer != nullptr) {
        buffer->append(plain, at);
      }
    }
    std::string_view last(plain, static_cast<std::size_t>(at - plain));
    const ending end = endfield(last);
    if (buffer != nullptr) {
      if (last.data() + last.size() < at) {  // the CR at the record's end, outside the quotes
        buffer->pop_back();
      }
      spacelineends(*buffer);
      value = *buffer;
    }
    return end;
  }

  // Passes the quoted stretch that opens at open, its doubled quotes each
  // one quote of the value; returns its closing quote, or null when it
  // never ends.
  const char* passquoted(const char* open, std::string* buffer) {
    const char* from = open + 1;
    for (;;) {
      const char* quote = findquote(from, end_);
      if (quote == end_) {
        return nullptr;
      }
      const bool doubled = quote + 1 < end_ && quote[1] == '"';
      if (buffer != nullptr) {
        buffer->append(from, doubled ? quote + 1 : quote);
      }
      if (!doubled) {
        line_ += countlfs(open + 1, quote);
        return quote;
      }
      from = quote + 2;
    }
  }

  std::string_view namevalue(csvrole role) const {
    const int slot = layout_.nameslot[static_cast<std::size_t>(role)];
    return slot >= 0 ? trimmed(values_[static_cast<std::size_t>(slot)]) : std::string_view();
  }

  // The rows of the record read, or what it lacks.
  void emit() {
    std::string_view first = namevalue(csvrole::first);
    const std::string_view middle = namevalue(csvrole::middle);
    std::string_view surname = namevalue(csvrole::last);
    if (!first.empty() && !middle.empty()) {
      joined_.assign(first).append(1, ' ').append(middle);
      first = joined_;
    } else if (first.empty()) {
      first = middle;
    }
    if (first.empty() && surname.empty()) {
      const std::string_view whole = namevalue(csvrole::fullname);
      const std::size_t comma = whole.find(',');
      if (comma !=
          std::string_view::npos) {  // "Okafor, Grace", as lists sorted by surname write it
        surname = trimmed(whole.substr(0, comma));
        first = trimmed(whole.substr(comma + 1));
      } else {
        const std::size_t gap = whole.find_last_of(" \t");
        surname = gap == std::string_view::npos ? whole : whole.substr(gap + 1);
        first = gap == std::string_view::npos ? std::string_view() : trimmed(whole.substr(0, gap));
      }
    }
    if (first.empty() && surname.empty()) {
      surname = namevalue(csvrole::organisation);
    }
    bool phoned = false;
    for (std::size_t slot = 0; slot < values_.size(); ++slot) {
      const csvrole role = layout_.roleofslot[slot];
      if (isphonerole(role)) {
        phoned |= emitphones({first, surname}, trimmed(values_[slot]), role == csvrole::phones);
      }
    }
    if (!phoned && (!first.empty() || !surname.empty())) {
      sink_.withoutphone();
    }
  }

  // A row for every number of a phone column's value; false for none.
  bool emitphones(const shownname& name, std::string_view phones, bool several) {
    bool phoned = false;
    while (!phones.empty()) {
      const std::size_t parting = several ? phones.find(":::") : std::string_view::npos;
      const std::string_view phone = trimmed(phones.substr(0, parting));
      if (!phone.empty()) {
        sink_.row(name.first, name.surname, phone);
        phoned = true;
      }
      phones = parting == std::string_view::npos ? std::string_view() : phones.substr(parting + 3);
    }
    return phoned;
  }

  const char* p_;
  const char* end_;
  char separator_;
  std::int64_t line_;
  // The reader's window of 64 bytes, and the marks of its separators,
  // quotes and LFs that lie at p_ or after it.
  const char* window_ = nullptr;
  std::uint64_t marks_ = 0;
  layout layout_;
  std::vector<std::string_view> values_;  // by slot, for the record being read
  std::vector<std::string> buffers_;      // by slot
  std::string joined_;                    // the first and middle names
  contactsink& sink_;
};

}  // namespace

bool csvcolumns::usable() const {
  return std::any_of(roles.begin(), roles.end(), isnamerole) &&
         std::any_of(roles.begin(), roles.end(), isphonerole);
}

csvcolumns csvheader(std::string_view text, bool tabsallowed) {
  csvcolumns result;
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  const std::size_t from = text.substr(0, bom.size()) == bom ? bom.size() : 0;
  const std::size_t lf = text.find('\n', from);
  result.recordsat = lf == std::string_view::npos ? text.size() : lf + 1;
  std::string_view line = text.substr(from, result.recordsat - from);
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  const char hinted = separatorhint(line);
  if (hinted != '\0') {  // the header is the line after the hint
    const std::size_t next = text.find('\n', result.recordsat);
    line = text.substr(result.recordsat, next == std::string_view::npos ? std::string_view::npos
                                                                        : next - result.recordsat);
    result.recordsat = next == std::string_view::npos ? text.size() : next + 1;
  }
  if (isthreewords(line)) {
    result.threewords = true;
    return result;
  }
  std::vector<std::string> fields;
  std::vector<csvrole> roles;
  int best = 0;
  for (const char separator : {',', ';', '\t'}) {
    if ((separator == '\t' && !tabsallowed) || (hinted != '\0' && separator != hinted) ||
        line.find(separator) == std::string_view::npos || !headerfields(line, separator, fields)) {
      continue;
    }
    const int read = columnroles(fields, roles);
    csvcolumns candidate;
    candidate.roles = roles;
    if (candidate.usable() && read > best) {
      best = read;
      result.separator = separator;
      result.roles = roles;
    }
  }
  return result;
}

void readcsv(std::string_view text, std::int64_t firstline, const csvcolumns& columns,
             contactsink& sink) {
  csvreader(text, firstline, columns, sink).read();
}

std::vector<std::size_t> csvborders(std::string_view text, int pieces) {
  std::vector<std::size_t> borders{0};
  if (pieces <= 1 || text.empty()) {
    return borders;
  }
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const std::size_t step = text.size() / static_cast<std::size_t>(pieces);
  const char* at = begin;
  bool odd = false;  // the quotes before at
  for (int piece = 1; piece < pieces; ++piece) {
    const char* const target = begin + step * static_cast<std::size_t>(piece);
    if (target < at) {
      continue;
    }
    odd = odd != oddquotes(at, target);
    at = target;
    // The first LF from target on with the quotes before it even.
    for (;;) {
      at = odd ? findquote(at, end) : findquoteorlf(at, end);
      if (at == end) {
        return borders;
      }
      if (*at == '"') {
        odd = !odd;
        ++at;
        continue;
      }
      ++at;
      break;
    }
    if (at == end) {
      return borders;
    }
    borders.push_back(static_cast<std::size_t>(at - begin));
  }
  return borders;
}

}  // namespace telquin

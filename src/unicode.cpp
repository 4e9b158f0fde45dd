// UTF-8 decoding and checking, folding and display width over the generated
// tables. ASCII bytes, nearly all the bytes of most lists, take a short path
// with the rules of text.h; only the others are decoded and looked up. The
// table gives each character's fold already composed; only a character
// that may compose with the one before it (a kept mark written apart, a
// Hangul vowel or final in jamo) sends its run through the composition
// here, so that precomposed names pay nothing for it.
#include "unicode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "listbytes.h"
#include "text.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

static_assert(unicodedata::foldgrowth <= 3, "foldedlimit holds the fold of a search text");

// The number of the fold of the code point c in the folds, from 1, or 0
// when c folds to itself and composes with nothing before it.
constexpr std::uint16_t foldnumber(std::uint32_t c) {
  const std::size_t block = unicodedata::foldblocks[c >> 7];
  return unicodedata::foldindex[block * 128 + (c & 127)];
}
// The fold of the code point c as bytes, or nullptr when c folds to itself
// and composes with nothing before it: two steps through the index rather
// than a search of the folds, which the lookahead of composition would
// make twice as many of.
// The tables made at compile time ask foldnumber instead: there, in a build
// with the sanitizers, a pointer into a table cannot be compared with nullptr.
constexpr const unicodedata::foldentry* foldof(std::uint32_t c) {
  const std::uint16_t entry = foldnumber(c);
  return entry == 0 ? nullptr : &unicodedata::folds[entry - 1];
}

// The folded bytes of the character at p: where they are and how many, how
// many bytes of p they stand for, whether they may compose with the fold of
// the character before, and whether p is a stray byte that begins no valid
// character (kept as it is, it composes with nothing).
struct foldedchar {
  const unsigned char* bytes;
  std::size_t length;
  std::size_t consumed;
  bool joins;
  bool stray;
};

// The fold of the character that begins at the non-ASCII byte *p of a
// NUL-terminated field.
foldedchar foldat(const unsigned char* p) {
  const unsigned char* end = p + 1;
  while (end < p + 4 && iscontinuation(*end)) {
    ++end;
  }
  const utf8char c = decodeutf8(p, end);
  if (c.length == 0) {
    return {p, 1, 1, false, true};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {p, c.length, c.length, false, false};
  }
  return {unicodedata::foldbytes + entry->offset, entry->length, c.length, entry->joins, false};
}

template <typename visitor>
bool visitbytes(const unsigned char* bytes, std::size_t length, visitor& visit) {
  for (std::size_t i = 0; i < length; ++i) {
    if (!visit(bytes[i])) {
      return false;
    }
  }
  return true;
}

/* ---------------- Composition across characters ---------------- */

// Hangul syllables are composed by rule: a leading consonant and a vowel
// make one, which a final may join.
constexpr std::uint32_t syllablebase = 0xAC00;
constexpr std::uint32_t leadbase = 0x1100;
constexpr std::uint32_t vowelbase = 0x1161;
constexpr std::uint32_t finalbase = 0x11A7;  // one before the first final
constexpr std::uint32_t vowels = 21;
constexpr std::uint32_t finals = 28;  // with "no final"
constexpr std::uint32_t syllables = 19 * vowels * finals;

std::uint8_t combiningclassof(std::uint32_t c) {
  const auto* const begin = std::begin(unicodedata::classes);
  const auto* const end = std::end(unicodedata::classes);
  const auto* found = std::lower_bound(
      begin, end, c,
      [](const unicodedata::classrange& range, std::uint32_t code) { return range.last < code; });
  return found != end && found->first <= c ? found->combiningclass : 0;
}

// The character composed of first and second, or 0 when none is.
std::uint32_t composeof(std::uint32_t first, std::uint32_t second) {
  if (first >= leadbase && first < leadbase + 19 && second >= vowelbase &&
      second < vowelbase + vowels) {
    return syllablebase + ((first - leadbase) * vowels + second - vowelbase) * finals;
  }
  if (first >= syllablebase && first < syllablebase + syllables &&
      (first - syllablebase) % finals == 0 && second > finalbase && second < finalbase + finals) {
    return first + second - finalbase;
  }
  const auto* const begin = std::begin(unicodedata::compositions);
  const auto* const end = std::end(unicodedata::compositions);
  const auto* found = std::lower_bound(
      begin, end, std::pair{first, second},
      [](const unicodedata::composition& entry, std::pair<std::uint32_t, std::uint32_t> parts) {
        return entry.first < parts.first ||
               (entry.first == parts.first && entry.second < parts.second);
      });
  return found != end && found->first == first && found->second == second ? found->composite : 0;
}

// The code points of a run of characters that compose across: each added
// decomposed in full, then ordered and composed as NFC does, and handed on
// as UTF-8.
class composingrun {
 public:
  // Adds the code points of the folded bytes; false when they do not fit.
  bool add(const unsigned char* bytes, std::size_t length);
  // Composes the code points added and hands their bytes to visit; false
  // when visit stopped. The run is empty again.
  template <typename visitor>
  bool flush(visitor& visit);

 private:
  void decompose(std::uint32_t c);
  void order();
  void compose();

  // Room for the fold of a typed line's run, and more.
  static constexpr std::size_t room = std::size_t{3} * 96;
  // Only the first count_ are ever read; clearing the rest would cost every
  // run that composes.
  // cppcheck-suppress uninitMemberVarPrivate
  std::uint32_t codes_[room];
  std::size_t count_ = 0;
};

bool composingrun::add(const unsigned char* bytes, std::size_t length) {
  // A code point takes one byte or more, and decomposes into at most three.
  if (count_ + 3 * length > room) {
    return false;
  }
  const unsigned char* const end = bytes + length;
  while (bytes < end) {
    const utf8char c = decodeutf8(bytes, end);
    decompose(c.codepoint);
    bytes += c.length;
  }
  return true;
}

void composingrun::decompose(std::uint32_t c) {
  if (c >= syllablebase && c < syllablebase + syllables) {
    const std::uint32_t index = c - syllablebase;
    codes_[count_++] = leadbase + index / (vowels * finals);
    codes_[count_++] = vowelbase + index % (vowels * finals) / finals;
    if (index % finals != 0) {
      codes_[count_++] = finalbase + index % finals;
    }
    return;
  }
  const auto* const begin = std::begin(unicodedata::decompositions);
  const auto* const end = std::end(unicodedata::decompositions);
  const auto* found = std::lower_bound(
      begin, end, c, [](const unicodedata::composition& entry, std::uint32_t code) {
        return entry.composite < code;
      });
  if (found == end || found->composite != c) {
    codes_[count_++] = c;
    return;
  }
  decompose(found->first);
  codes_[count_++] = found->second;
}

// Canonical order: each run of marks sorted by combining class, stably.
void composingrun::order() {
  for (std::size_t i = 1; i < count_; ++i) {
    const std::uint32_t c = codes_[i];
    const std::uint8_t cc = combiningclassof(c);
    std::size_t j = i;
    for (; cc != 0 && j > 0 && combiningclassof(codes_[j - 1]) > cc; --j) {
      codes_[j] = codes_[j - 1];
    }
    codes_[j] = c;
  }
}

// Canonical composition: each code point joins the last starter when
// nothing between blocks it (a mark of its class or higher, or a starter).
void composingrun::compose() {
  std::size_t kept = 0;
  std::size_t starter = room;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::uint32_t c = codes_[i];
    const std::uint8_t cc = combiningclassof(c);
    if (starter != room && (kept == starter + 1 || combiningclassof(codes_[kept - 1]) < cc)) {
      const std::uint32_t composite = composeof(codes_[starter], c);
      if (composite != 0) {
        codes_[starter] = composite;
        continue;
      }
    }
    if (cc == 0) {
      starter = kept;
    }
    codes_[kept++] = c;
  }
  count_ = kept;
}

template <typename visitor>
bool composingrun::flush(visitor& visit) {
  order();
  compose();
  const std::size_t count = count_;
  count_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char bytes[4];
    if (!visitbytes(bytes, encodeutf8(codes_[i], bytes), visit)) {
      return false;
    }
  }
  return true;
}

// Hands the folds of the run of characters at p that compose across (the
// one at p, folded as current, and those after it that join) to visit;
// returns the byte after them, or nullptr when visit stopped.
template <typename visitor>
const unsigned char* walkcomposing(const unsigned char* p, const foldedchar& current,
                                   visitor& visit) {
  composingrun run;
  run.add(current.bytes, current.length);
  p += current.consumed;
  while (*p >= 0x80) {
    const foldedchar following = foldat(p);
    if (!following.joins) {
      break;
    }
    if (!run.add(following.bytes, following.length) &&
        !(run.flush(visit) && run.add(following.bytes, following.length))) {
      return nullptr;
    }
    p += following.consumed;
  }
  return run.flush(visit) ? p : nullptr;
}

// Hands the folds of the characters from p, the first beyond ASCII, to
// visit up to the next ASCII byte; returns where it stopped, or nullptr
// when visit did. Each character's fold is looked up once: the one after
// it decides whether it is final or composes with what follows.
template <typename visitor>
const unsigned char* walkbeyondascii(const unsigned char* p, visitor& visit) {
  foldedchar current = foldat(p);
  for (;;) {
    const unsigned char* const next = p + current.consumed;
    const bool more = *next >= 0x80;
    const foldedchar following = more ? foldat(next) : foldedchar{next, 0, 0, false, false};
    if (following.joins && !current.stray) {
      return walkcomposing(p, current, visit);
    }
    if (!visitbytes(current.bytes, current.length, visit)) {
      return nullptr;
    }
    if (!more) {
      return next;
    }
    p = next;
    current = following;
  }
}

// Hands the folded bytes of the NUL-terminated field to visit one at a time,
// until visit returns false; returns false when it did. An ASCII character
// composes with nothing after it, so it is handed on at once.
template <typename visitor>
bool walkfield(const unsigned char* p, visitor& visit) {
  while (*p != '\0') {
    if (*p < 0x80) {
      if (!visit(fold(*p))) {
        return false;
      }
      ++p;
      continue;
    }
    p = walkbeyondascii(p, visit);
    if (p == nullptr) {
      return false;
    }
  }
  return true;
}

// The same over the joined name "first second".
template <typename visitor>
bool walkjoined(const char* first, const char* second, visitor& visit) {
  return walkfield(reinterpret_cast<const unsigned char*>(first), visit) &&
         visit(static_cast<unsigned char>(' ')) &&
         walkfield(reinterpret_cast<const unsigned char*>(second), visit);
}

// The rest of foldedbegins from p, a byte from 0x80 up in the first name
// (then second is the surname) or in the surname (then second is nullptr),
// with k bytes of text matched before it.
bool foldedrest(const unsigned char* text, std::size_t n, std::size_t k, const unsigned char* p,
                const char* second) {
  bool equal = true;
  auto compare = [&](unsigned char c) {
    if (k == n) {
      return false;
    }
    equal = c == text[k++];
    return equal;
  };
  if (!walkfield(p, compare)) {
    return equal;
  }
  if (second != nullptr &&
      !(compare(' ') && walkfield(reinterpret_cast<const unsigned char*>(second), compare))) {
    return equal;
  }
  return k == n;
}

/* ---------------- The head of a folded name, in brief ---------------- */

// The initials of a name need only the first two bytes of its fold, and most
// names begin with a letter that tells them alone: the tables here give them
// at once, and only the other names take the walk of their whole fold. They
// are made, when the program is compiled, from the fold tables above and
// from the rules of composingrun, so that they cannot say otherwise.

constexpr std::uint32_t twobytesfrom = 0x80;
constexpr std::uint32_t threebytesfrom = 0x800;
constexpr std::uint32_t fourbytesfrom = 0x10000;

// One bit a code point below U+10000.
using codepointbits = std::array<std::uint64_t, fourbytesfrom / 64>;

constexpr bool bitof(const codepointbits& bits, std::uint32_t c) {
  return (bits[c >> 6] >> (c & 63) & 1) != 0;
}

constexpr void setbit(codepointbits& bits, std::uint32_t c) {
  if (c < fourbytesfrom) {
    bits[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
}

// The code points that a run of composition may change, or put something
// before, when they begin it: the marks it orders (a combining class), the
// first parts of its compositions, and what it decomposes. A Hangul syllable
// decomposes, but one with a final is composed again as it was and composes
// with nothing more; one without a final (an LV syllable) may take a final
// after it, as a leading consonant takes a vowel.
constexpr codepointbits makeunsteady() {
  codepointbits bits{};
  for (const unicodedata::classrange& range : unicodedata::classes) {
    for (std::uint32_t c = range.first; c <= range.last && c < fourbytesfrom; ++c) {
      setbit(bits, c);
    }
  }
  for (const unicodedata::composition& entry : unicodedata::compositions) {
    setbit(bits, entry.first);
    setbit(bits, entry.composite);
  }
  for (std::uint32_t c = leadbase; c < leadbase + 19; ++c) {
    setbit(bits, c);
  }
  for (std::uint32_t c = syllablebase; c < syllablebase + syllables; c += finals) {
    setbit(bits, c);
  }
  return bits;
}
constexpr codepointbits unsteady = makeunsteady();

// The first code point of the fold of c below U+10000, or 0 for an empty
// fold.
constexpr std::uint32_t firstfolded(std::uint32_t c) {
  const std::uint16_t number = foldnumber(c);
  if (number == 0) {
    return c;
  }
  const unicodedata::foldentry& entry = unicodedata::folds[number - 1];
  const unsigned char* const bytes = unicodedata::foldbytes + entry.offset;
  return entry.length == 0 ? 0 : decodeutf8(bytes, bytes + entry.length).codepoint;
}

// What a character of two bytes (U+0080 to U+07FF) gives the head of a
// name that it begins, whatever follows it: both bytes (steady 2), only the
// first (steady 1, a fold of one ASCII letter: the next byte comes from what
// follows), or nothing the table can tell (0).
struct twobytehead {
  unsigned char first = 0;
  unsigned char second = 0;
  unsigned char steady = 0;
};

constexpr std::array<twobytehead, threebytesfrom - twobytesfrom> maketwobyteheads() {
  std::array<twobytehead, threebytesfrom - twobytesfrom> heads{};
  for (std::uint32_t c = twobytesfrom; c < threebytesfrom; ++c) {
    const std::uint32_t first = firstfolded(c);
    if (first == 0 || bitof(unsteady, first)) {
      continue;  // an empty fold, or one that composes with what follows
    }
    const std::uint16_t number = foldnumber(c);
    if (number == 0) {
      heads[c - twobytesfrom] = {static_cast<unsigned char>(0xC0 | c >> 6),
                                 static_cast<unsigned char>(0x80 | (c & 0x3F)), 2};
      continue;
    }
    const unicodedata::foldentry& entry = unicodedata::folds[number - 1];
    const unsigned char* const bytes = unicodedata::foldbytes + entry.offset;
    if (first < 0x80 && entry.length == 1) {
      heads[c - twobytesfrom] = {bytes[0], 0, 1};
    } else if (first >= 0x80 || bytes[1] < 0x80) {
      heads[c - twobytesfrom] = {bytes[0], bytes[1], 2};  // or two ASCII letters, as of ß
    }
  }
  return heads;
}
constexpr std::array<twobytehead, threebytesfrom - twobytesfrom> twobyteheads = maketwobyteheads();

// The characters of three bytes whose own first two bytes are those of the
// head of a name that they begin, whatever follows them. A block of 128
// without folds is done a word at a time, which keeps the compiler's work
// within its limits.
constexpr codepointbits makesteadythreebytes() {
  codepointbits bits{};
  for (std::uint32_t block = threebytesfrom >> 7; block < fourbytesfrom >> 7; ++block) {
    const bool folds = unicodedata::foldblocks[block] != 0;
    for (std::uint32_t word = block * 2; word < block * 2 + 2; ++word) {
      if (!folds) {
        bits[word] = ~unsteady[word];
        continue;
      }
      for (std::uint32_t c = word * 64; c < word * 64 + 64; ++c) {
        const std::uint32_t first = firstfolded(c);
        if (first >= threebytesfrom && first < fourbytesfrom && !bitof(unsteady, first) &&
            first >> 6 == c >> 6) {
          setbit(bits, c);
        }
      }
    }
  }
  for (std::uint32_t word = 0xD800 / 64; word < 0xE000 / 64; ++word) {
    bits[word] = 0;  // the surrogates are no characters
  }
  return bits;
}
constexpr codepointbits steadythreebytes = makesteadythreebytes();

// The head of a name that begins with a character of two bytes, from its
// two bytes lead and next, by a look-up that any two bytes may make: the
// entries below U+0080 (where C0 and C1, which would be overlong, lead)
// tell nothing, and the caller keeps the entry only when lead leads two
// bytes and next continues them.
constexpr std::array<twobytehead, threebytesfrom> maketwobyteindex() {
  std::array<twobytehead, threebytesfrom> index{};
  for (std::uint32_t c = twobytesfrom; c < threebytesfrom; ++c) {
    index[c] = twobyteheads[c - twobytesfrom];
  }
  return index;
}
constexpr std::array<twobytehead, threebytesfrom> twobyteindex = maketwobyteindex();

// 1 when lead, next and last are a character of three bytes that
// steadythreebytes holds (its bits for overlong forms, below U+0800, and
// for the surrogates are clear).
constexpr unsigned issteadythreebytes(unsigned lead, unsigned next, unsigned last) {
  const unsigned c = (lead & 0x0F) << 12 | (next & 0x3F) << 6 | (last & 0x3F);
  return static_cast<unsigned>((lead & 0xF0) == 0xE0) &
         static_cast<unsigned>((next & 0xC0) == 0x80) &
         static_cast<unsigned>((last & 0xC0) == 0x80) &
         static_cast<unsigned>(steadythreebytes[c >> 6] >> (c & 63) & 1);
}

// The fold of the ASCII byte c, with 0 (the end of a name) as the joining
// space.
constexpr unsigned char asciifold(unsigned c) {
  return c == 0 ? ' ' : fold(static_cast<unsigned char>(c));
}

// The first two bytes of the folded joined name that begins with the
// non-empty field p, when its first characters tell them whatever follows;
// false when they do not. It reads the bytes of the field only: a name
// begins with three bytes, with two and then ASCII or not, or with ASCII
// (which composes with nothing after it) and then ASCII, two bytes or
// three. The cases are tested in that order, the most common first, each
// with the fewest branches.
bool steadyhead(const unsigned char* p, unsigned char (&head)[2]) {
  const unsigned b0 = p[0];
  const unsigned b1 = p[1];
  if (b0 >= 0xE0) {
    head[0] = static_cast<unsigned char>(b0);
    head[1] = static_cast<unsigned char>(b1);
    return b1 != 0 && issteadythreebytes(b0, b1, p[2]) != 0;
  }
  if (b0 >= 0xC0) {
    const twobytehead first = twobyteindex[(b0 & 0x1F) << 6 | (b1 & 0x3F)];
    if ((b1 & 0xC0) != 0x80) {
      return false;
    }
    head[0] = first.first;
    head[1] = first.second;
    if (first.steady == 2) {
      return true;
    }
    const unsigned b2 = p[2];
    head[1] = asciifold(b2);
    return first.steady == 1 && b2 < 0x80;
  }
  if (b0 >= 0x80) {
    return false;  // a continuation byte, which begins no character
  }
  head[0] = asciifold(b0);
  if (b1 < 0x80) {
    head[1] = asciifold(b1);
    return true;
  }
  const unsigned b2 = p[2];
  if (b1 < 0xE0) {
    const twobytehead second = twobyteindex[(b1 & 0x1F) << 6 | (b2 & 0x3F)];
    head[1] = second.first;
    return b1 >= 0xC0 && (b2 & 0xC0) == 0x80 && second.steady != 0;
  }
  head[1] = static_cast<unsigned char>(b1);
  return b2 != 0 && issteadythreebytes(b1, b2, p[3]) != 0;
}

// The fold of the character beyond ASCII at p, for the head of a name,
// when the fold tables tell it in brief: its first bytes (up to two), how
// many, whether it composes with the fold before it, and how many bytes of
// p it takes (0 when the fold is not known this way).
struct briefchar {
  unsigned char bytes[2];
  std::size_t length;
  bool joins;
  std::size_t consumed;
};

briefchar briefat(const unsigned char* p) {
  const utf8char c = decodeutf8(p, p + 4);
  if (c.length == 0 || c.length == 4) {
    return {{0, 0}, 0, false, 0};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {{p[0], p[1]}, 2, false, c.length};
  }
  const unsigned char* const bytes = unicodedata::foldbytes + entry->offset;
  briefchar brief{
      {0, 0}, std::size_t{entry->length < 2 ? entry->length : 2u}, entry->joins, c.length};
  for (std::size_t at = 0; at < brief.length; ++at) {
    brief.bytes[at] = bytes[at];
  }
  return brief;
}

// The same as steadyhead for a name whose first characters do not tell
// the head alone, but whose fold is each character's own, as nothing that
// follows them composes with them: only the walk can tell the others.
bool finalhead(const unsigned char* p, unsigned char (&head)[2]) {
  std::size_t taken = 0;
  while (taken < 2) {
    if (*p == '\0') {
      head[taken++] = ' ';  // the joining space
      break;
    }
    if (*p < 0x80) {
      head[taken++] = fold(*p++);
      continue;
    }
    const briefchar c = briefat(p);
    if (c.consumed == 0 || c.length == 0) {
      return false;
    }
    const unsigned char* const next = p + c.consumed;
    if (*next >= 0x80) {
      const briefchar following = briefat(next);
      if (following.consumed == 0 || following.joins) {
        return false;
      }
    }
    for (std::size_t at = 0; at < c.length && taken < 2; ++at) {
      head[taken++] = c.bytes[at];
    }
    p = next;
  }
  return true;
}

}  // namespace

std::size_t foldutf8(const char* text, char* into) {
  std::size_t length = 0;
  auto store = [&](unsigned char c) {
    if (length == foldedlimit) {
      return false;
    }
    into[length++] = static_cast<char>(c);
    return true;
  };
  walkfield(reinterpret_cast<const unsigned char*>(text), store);
  into[length] = '\0';
  return length;
}

bool foldedbegins(const unsigned char* text, std::size_t n, const char* first, const char* second) {
  const char* const names[] = {first, second};
  std::size_t k = 0;
  for (int which = 0; which < 2; ++which) {
    if (which == 1) {
      if (k == n) {
        return true;
      }
      if (text[k++] != ' ') {
        return false;
      }
    }
    // The ASCII bytes of a name compare straight, as most names are ASCII;
    // the first other byte hands the rest to the fold.
    const auto* p = reinterpret_cast<const unsigned char*>(names[which]);
    for (; *p != '\0'; ++p, ++k) {
      if (*p >= 0x80) {
        return foldedrest(text, n, k, p, which == 0 ? second : nullptr);
      }
      if (k == n) {
        return true;
      }
      if (fold(*p) != text[k]) {
        return false;
      }
    }
  }
  return k == n;
}

void foldedhead(const char* first, const char* second, unsigned char (&head)[2]) {
  const auto* const given = reinterpret_cast<const unsigned char*>(first);
  if (given[0] != '\0' && (steadyhead(given, head) || finalhead(given, head))) {
    return;
  }
  head[0] = head[1] = 0;
  int taken = 0;
  auto take = [&](unsigned char c) {
    head[taken++] = c;
    return taken < 2;
  };
  walkjoined(first, second, take);
}

}  // namespace telquin

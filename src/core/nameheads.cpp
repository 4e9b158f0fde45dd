// The head of a folded joined name, in brief. The initials of a name need
// only the first two bytes of its fold, and most names begin with a letter
// that tells them alone: the tables here give them at once, and only the
// other names take the walk of their whole fold (unicode.cpp). The tables
// are made, when the program is compiled, from the fold tables and from the
// rules of composition (compose.h), so that they cannot say otherwise.
#include "nameheads.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "compose.h"
#include "fold.h"
#include "text.h"
#include "unicode.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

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
  for (std::uint32_t c = hangul::leadbase; c < hangul::leadbase + hangul::leads; ++c) {
    setbit(bits, c);
  }
  for (std::uint32_t c = hangul::syllablebase; c < hangul::syllablebase + hangul::syllables;
       c += hangul::finals) {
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
  const unsigned char* const bytes = foldbytesof(entry);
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
      heads[c - twobytesfrom] = {leadoftwo(c), lastoftwo(c), 2};
      continue;
    }
    const unicodedata::foldentry& entry = unicodedata::folds[number - 1];
    const unsigned char* const bytes = foldbytesof(entry);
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
constexpr unsigned issteadythreebytes(unsigned char lead, unsigned char next, unsigned char last) {
  const unsigned c = bitsofthree(lead, next, last);
  return static_cast<unsigned>(islead3(lead)) & static_cast<unsigned>(iscontinuation(next)) &
         static_cast<unsigned>(iscontinuation(last)) &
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
  const unsigned char b0 = p[0];
  const unsigned char b1 = p[1];
  if (leadsthreeormore(b0)) {
    head[0] = b0;
    head[1] = b1;
    return b1 != 0 && issteadythreebytes(b0, b1, p[2]) != 0;
  }
  if (leadstwoormore(b0)) {
    const twobytehead first = twobyteindex[bitsoftwo(b0, b1)];
    if (!iscontinuation(b1)) {
      return false;
    }
    head[0] = first.first;
    head[1] = first.second;
    if (first.steady == 2) {
      return true;
    }
    const unsigned char b2 = p[2];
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
  const unsigned char b2 = p[2];
  if (!leadsthreeormore(b1)) {
    const twobytehead second = twobyteindex[bitsoftwo(b1, b2)];
    head[1] = second.first;
    return leadstwoormore(b1) && iscontinuation(b2) && second.steady != 0;
  }
  head[1] = b1;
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
  const unsigned char* const bytes = foldbytesof(*entry);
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

void foldedhead(const char* first, const char* second, unsigned char (&head)[2]) {
  const auto* const given = reinterpret_cast<const unsigned char*>(first);
  if (given[0] != '\0' && (steadyhead(given, head) || finalhead(given, head))) {
    return;
  }
  walkedhead(first, second, head);
}

}  // namespace telquin

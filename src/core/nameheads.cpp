// The head of a folded joined name, in brief. The initials of a name need
// only the first two characters of its fold, and most names begin with
// characters whose folds stand whatever follows them: those are looked up
// one by one, and only the other names take the walk of their fold
// (unicode.cpp). Which characters stand is made, when the program is
// compiled, from the rules of composition (compose.h), so that it cannot say
// otherwise.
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

// Whether the code point c, first in the fold of a character, stays the
// first of what the walk hands on whatever follows it: ASCII, which the fold
// composes with nothing, and below U+10000 what the composition leaves as it
// is.
constexpr bool stands(std::uint32_t c) {
  return c < twobytesfrom || (c < fourbytesfrom && !bitof(unsteady, c));
}

// The fold of the character beyond ASCII at p, for the head of a name, when
// it tells it in brief: its first code point, its second when the fold has
// two that stand, and how many bytes of p it takes (0 when the walk must
// tell).
struct briefchar {
  std::uint32_t first;
  std::uint32_t second;
  bool both;
  std::size_t consumed;
};

briefchar briefat(const unsigned char* p) {
  const utf8char c = decodeutf8(p, p + 4);
  if (c.length == 0 || c.length == 4) {
    return {0, 0, false, 0};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {c.codepoint, 0, false, stands(c.codepoint) ? c.length : 0};
  }
  const unsigned char* const bytes = foldbytesof(*entry);
  const unsigned char* const end = bytes + entry->length;
  const utf8char first = decodeutf8(bytes, end);
  if (first.length == 0 || !stands(first.codepoint)) {
    return {0, 0, false, 0};  // an empty fold, or one that composes with what follows
  }
  if (first.length == entry->length) {
    return {first.codepoint, 0, false, c.length};
  }
  const utf8char second = decodeutf8(bytes + first.length, end);
  if (second.length == 0 || !stands(second.codepoint)) {
    return {0, 0, false, 0};
  }
  return {first.codepoint, second.codepoint, true, c.length};
}

// The first two code points of the folded joined name that begins with the
// non-empty field p, when its first characters tell them whatever follows;
// false when they do not. An ASCII byte is handed on by the walk as it is,
// folded; a character beyond it is told by briefat.
bool briefhead(const unsigned char* p, std::uint32_t (&head)[2]) {
  if (*p < 0x80) {
    head[0] = fold(*p++);
  } else {
    const briefchar c = briefat(p);
    if (c.consumed == 0) {
      return false;
    }
    head[0] = c.first;
    if (c.both) {
      head[1] = c.second;
      return true;
    }
    p += c.consumed;
  }
  if (*p < 0x80) {
    head[1] = *p == '\0' ? ' ' : fold(*p);  // the joining space after a name of one character
    return true;
  }
  const briefchar c = briefat(p);
  head[1] = c.first;
  return c.consumed != 0;
}

}  // namespace

void foldedhead(const char* first, const char* second, std::uint32_t (&head)[2]) {
  const auto* const given = reinterpret_cast<const unsigned char*>(first);
  if (given[0] != '\0' && briefhead(given, head)) {
    return;
  }
  unsigned char bytes[8];
  const unsigned char* p = bytes;
  const unsigned char* const end = bytes + walkedhead(first, second, bytes);
  for (std::uint32_t& c : head) {
    // A byte that begins no valid character is a character of its own here,
    // as it is in the fold.
    const utf8char decoded = decodeutf8(p, end);
    c = p == end ? 0 : decoded.length == 0 ? *p : decoded.codepoint;
    p += p == end ? 0 : decoded.length == 0 ? 1 : decoded.length;
  }
}

}  // namespace telquin

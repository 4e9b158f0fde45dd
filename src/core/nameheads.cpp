// The head of a folded joined name, in brief. The initials of a name need
// only the first two characters of its fold, and most names begin with
// characters that nothing after them composes with: their folds are read
// from tables made at compile time (one for the characters of two bytes,
// one for each fold of the fold tables), and only the other names take the
// walk of their fold (unicode.cpp).
#include "nameheads.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "compose.h"
#include "fold.h"
#include "text.h"
#include "unicode.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

// A fold in brief: its first two code points (0 where it has fewer; both
// below U+10000), whether it may compose with the fold before it, and
// whether it is known so (not for an empty fold, nor one that reaches past
// U+FFFF: those names take the walk).
struct brieffold {
  std::uint16_t first;
  std::uint16_t second;
  bool joins;
  bool known;
};

constexpr brieffold briefofentry(const unicodedata::foldentry& entry) {
  const unsigned char* const bytes = foldbytesof(entry);
  const unsigned char* const end = bytes + entry.length;
  const utf8char first = decodeutf8(bytes, end);
  const utf8char second =
      first.length < entry.length ? decodeutf8(bytes + first.length, end) : utf8char{0, 0};
  const bool known = entry.length != 0 && first.codepoint < 0x10000 && second.codepoint < 0x10000;
  return {static_cast<std::uint16_t>(known ? first.codepoint : 0),
          static_cast<std::uint16_t>(known ? second.codepoint : 0), entry.joins, known};
}

constexpr std::size_t foldcount = std::size(unicodedata::folds);

// Every fold of the fold tables in brief, by its number less one, so that a
// head reads no fold's bytes.
constexpr std::array<brieffold, foldcount> makefoldbriefs() {
  std::array<brieffold, foldcount> briefs{};
  for (std::size_t number = 0; number < foldcount; ++number) {
    briefs[number] = briefofentry(unicodedata::folds[number]);
  }
  return briefs;
}
constexpr std::array<brieffold, foldcount> foldbriefs = makefoldbriefs();

constexpr std::uint32_t twobytesfrom = 0x80;
constexpr std::uint32_t threebytesfrom = 0x800;

// The folds of the characters of two bytes in brief, by the bits of their
// two bytes, one look-up for the most common characters beyond ASCII. The
// bits of C0 and C1, which lead no valid character, give the entries below
// 0x80: unknown, and joining nothing.
constexpr std::array<brieffold, threebytesfrom> maketwobytefolds() {
  std::array<brieffold, threebytesfrom> folds{};
  for (std::uint32_t c = twobytesfrom; c < threebytesfrom; ++c) {
    const std::uint16_t number = foldnumber(c);
    folds[c] = number == 0 ? brieffold{static_cast<std::uint16_t>(c), 0, false, true}
                           : foldbriefs[number - 1u];
  }
  return folds;
}
constexpr std::array<brieffold, threebytesfrom> twobytefolds = maketwobytefolds();

// The code points below U+10000 that may not stay first in a run of
// characters that compose across, one bit each: a mark (it may be put in
// canonical order after another), the first of a composition, and a
// character that decomposes. The Hangul leads and syllables, which compose
// by rule, are told apart by their ranges.
constexpr std::size_t bmpwords = 0x10000 / 64;
constexpr std::array<std::uint64_t, bmpwords> makeunsettled() {
  std::array<std::uint64_t, bmpwords> bits{};
  auto mark = [&bits](std::uint32_t c) {
    if (c < 0x10000) {
      bits[c / 64] |= std::uint64_t{1} << (c % 64);
    }
  };
  for (const unicodedata::classrange& range : unicodedata::classes) {
    for (std::uint32_t c = range.first; c <= range.last && c < 0x10000; ++c) {
      mark(c);
    }
  }
  for (const unicodedata::composition& entry : unicodedata::compositions) {
    mark(entry.first);
  }
  for (const unicodedata::composition& entry : unicodedata::decompositions) {
    mark(entry.composite);
  }
  return bits;
}
constexpr std::array<std::uint64_t, bmpwords> unsettled = makeunsettled();

// The code points below U+10000 that decompose in a run of characters that
// compose across, one bit each, the Hangul syllables apart.
constexpr std::array<std::uint64_t, bmpwords> makedecomposing() {
  std::array<std::uint64_t, bmpwords> bits{};
  for (const unicodedata::composition& entry : unicodedata::decompositions) {
    if (entry.composite < 0x10000) {
      bits[entry.composite / 64] |= std::uint64_t{1} << (entry.composite % 64);
    }
  }
  return bits;
}
constexpr std::array<std::uint64_t, bmpwords> decomposing = makedecomposing();

// Whether the code point c stays the first of a run of characters that
// compose across, whatever follows it in the run: then the characters that
// join it do not change the head.
bool staysfirst(std::uint32_t c) {
  const bool hangul = (c >= hangul::leadbase && c < hangul::leadbase + hangul::leads) ||
                      (c >= hangul::syllablebase && c < hangul::syllablebase + hangul::syllables);
  return !hangul && (unsettled[c / 64] >> (c % 64) & 1u) == 0;
}

// Whether the code point c stays as it is when a run of characters that
// compose across decomposes it.
bool stayswhole(std::uint32_t c) {
  const bool syllable = c >= hangul::syllablebase && c < hangul::syllablebase + hangul::syllables;
  return !syllable && (decomposing[c / 64] >> (c % 64) & 1u) == 0;
}

// The fold of the character at a byte of a field for the head of a name, as
// foldat gives it, and how many bytes the character takes (0 for ASCII):
// eight bytes, which come back in a register.
struct headfold {
  brieffold fold;
  std::uint8_t consumed;
};

// The same for a character of four bytes or a stray byte, from the fold
// tables; a fold beyond U+FFFF is left to the walk.
headfold rarefoldat(const unsigned char* p) {
  const utf8char c = decodeutf8(p, p + 4);
  if (c.length == 0) {
    return {{0, 0, false, false}, 1};  // a stray byte
  }
  const auto length = static_cast<std::uint8_t>(c.length);
  if (unicodedata::foldblocks[c.codepoint >> 7] == 0) {
    return {{0, 0, false, false}, length};
  }
  const std::uint16_t number = foldnumber(c.codepoint);
  return {number == 0 ? brieffold{0, 0, false, false} : foldbriefs[number - 1u], length};
}

// The fold of the character at the byte *p from 0x80 up: a character of two
// bytes from its table, one of three (every name's script but the rarest)
// from the index of the fold tables and the folds in brief, without a full
// decoding; the rest from the fold tables.
inline headfold foldatbyte(const unsigned char* p) {
  const unsigned char lead = p[0];
  if (!leadsthreeormore(lead)) {
    if (leadstwoormore(lead) && iscontinuation(p[1])) {
      return {twobytefolds[bitsoftwo(lead, p[1])], 2};
    }
  } else if (islead3(lead) && iscontinuation(p[1]) && iscontinuation(p[2])) {
    const unsigned c = bitsofthree(lead, p[1], p[2]);
    // Below U+0800 the form is overlong, and a surrogate is no character.
    if (c >= threebytesfrom && (c < 0xD800 || c > 0xDFFF)) {
      const std::uint16_t number = foldnumber(c);
      return {number == 0 ? brieffold{static_cast<std::uint16_t>(c), 0, false, true}
                          : foldbriefs[number - 1u],
              3};
    }
  }
  return rarefoldat(p);
}

// Whether the character at p, if any beyond ASCII, may compose with the
// fold before it.
bool joinsat(const unsigned char* p) { return *p >= 0x80 && foldatbyte(p).fold.joins; }

// The first two code points of the folded joined name that begins with the
// non-empty field p, when its first characters tell them as the walk would
// hand them on; false when they do not: a byte that begins no character, an
// empty fold, or a character that the next one may compose with. An ASCII
// byte is handed on by the walk at once, folded; the character after the
// first is looked up once, for whether it joins the first and for its own
// fold.
bool briefhead(const unsigned char* p, std::uint32_t (&head)[2]) {
  headfold next;
  if (*p < 0x80) {
    head[0] = fold(*p++);
    if (*p < 0x80) {
      head[1] = *p == '\0' ? ' ' : fold(*p);  // the joining space after a name of one character
      return true;
    }
    next = foldatbyte(p);
  } else {
    const headfold c = foldatbyte(p);
    if (!c.fold.known) {
      return false;
    }
    p += c.consumed;
    head[0] = c.fold.first;
    if (c.fold.second != 0) {
      head[1] = c.fold.second;
      return !joinsat(p);
    }
    if (*p < 0x80) {
      head[1] = *p == '\0' ? ' ' : fold(*p);
      return true;
    }
    next = foldatbyte(p);
    if (next.fold.joins) {
      // The run of the two: the first stays first and composes with
      // nothing, and the second's one code point stays whole after it, when
      // nothing after them joins the run.
      head[1] = next.fold.first;
      return next.fold.known && next.fold.second == 0 && staysfirst(c.fold.first) &&
             stayswhole(next.fold.first) && !joinsat(p + next.consumed);
    }
  }
  if (!next.fold.known) {
    return false;
  }
  head[1] = next.fold.first;
  // The walk composes the second character with the ones that join it; that
  // run begins with the second, as the first (ASCII, or one that the
  // second does not join) is handed on before it.
  return !joinsat(p + next.consumed) || (!next.fold.joins && staysfirst(next.fold.first));
}

}  // namespace

bool headofname(const char* first, std::uint32_t (&head)[2]) {
  const auto* const given = reinterpret_cast<const unsigned char*>(first);
  return given[0] != '\0' && briefhead(given, head);
}

void foldedhead(const char* first, const char* second, std::uint32_t (&head)[2]) {
  if (headofname(first, head)) {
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

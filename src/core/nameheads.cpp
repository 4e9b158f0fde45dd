// The head of a folded joined name, in brief. The initials of a name need
// only the first two characters of its fold, and most names begin with
// characters that nothing after them composes with: their folds are looked
// up one by one (fold.h), as the walk looks them up, and only the other
// names take the walk of their fold (unicode.cpp).
#include "nameheads.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "fold.h"
#include "text.h"
#include "unicode.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

// The fold of a character of two bytes, in brief: its first two code
// points (0 where it has fewer; all are below U+10000), whether it may
// compose with the fold before it, and whether it is known so (not for an
// empty fold).
struct twobytefold {
  std::uint16_t first;
  std::uint16_t second;
  bool joins;
  bool known;
};

constexpr std::uint32_t twobytesfrom = 0x80;
constexpr std::uint32_t threebytesfrom = 0x800;

// The folds of the characters of two bytes, made when the program is
// compiled from the fold tables, so that they cannot say otherwise.
constexpr std::array<twobytefold, threebytesfrom> maketwobytefolds() {
  std::array<twobytefold, threebytesfrom> folds{};
  for (std::uint32_t c = twobytesfrom; c < threebytesfrom; ++c) {
    const std::uint16_t number = foldnumber(c);
    if (number == 0) {
      folds[c] = {static_cast<std::uint16_t>(c), 0, false, true};
      continue;
    }
    const unicodedata::foldentry* const entry = &unicodedata::folds[number - 1];
    const unsigned char* const bytes = foldbytesof(*entry);
    const unsigned char* const end = bytes + entry->length;
    const utf8char first = decodeutf8(bytes, end);
    const utf8char second =
        first.length < entry->length ? decodeutf8(bytes + first.length, end) : utf8char{0, 0};
    const bool known =
        entry->length != 0 && first.codepoint < 0x10000 && second.codepoint < 0x10000;
    folds[c] = {static_cast<std::uint16_t>(known ? first.codepoint : 0),
                static_cast<std::uint16_t>(known ? second.codepoint : 0), entry->joins, known};
  }
  return folds;
}
constexpr std::array<twobytefold, threebytesfrom> twobytefolds = maketwobytefolds();

// The fold of the character beyond ASCII at p for the head of a name.
struct brieffold {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::size_t consumed = 0;
  bool known = false;
};

bool istwobytes(const unsigned char* p) {
  return leadstwoormore(p[0]) && !leadsthreeormore(p[0]) && iscontinuation(p[1]);
}

// Whether the character at the byte *p from 0x80 up may compose with the
// fold before it, as foldat tells.
bool joinsat(const unsigned char* p) {
  if (istwobytes(p)) {
    return twobytefolds[bitsoftwo(p[0], p[1])].joins;
  }
  const utf8char c = decodeutf8(p, p + 4);
  if (c.length == 0 || unicodedata::foldblocks[c.codepoint >> 7] == 0) {
    return false;  // a stray byte, or a block without folds
  }
  const unicodedata::foldentry* const entry = foldof(c.codepoint);
  return entry != nullptr && entry->joins;
}

// The fold of the character at the byte *p from 0x80 up, as foldat gives
// it: from the table for two bytes, from the fold tables for more.
brieffold brieffoldat(const unsigned char* p) {
  if (istwobytes(p)) {
    const twobytefold& entry = twobytefolds[bitsoftwo(p[0], p[1])];
    return {entry.first, entry.second, 2, entry.known};
  }
  const utf8char c = decodeutf8(p, p + 4);
  if (c.length == 0) {
    return {0, 0, 1, false};  // a stray byte
  }
  const unicodedata::foldentry* const entry =
      unicodedata::foldblocks[c.codepoint >> 7] == 0 ? nullptr : foldof(c.codepoint);
  if (entry == nullptr) {
    return {c.codepoint, 0, c.length, true};
  }
  const unsigned char* const bytes = foldbytesof(*entry);
  const unsigned char* const end = bytes + entry->length;
  const utf8char first = decodeutf8(bytes, end);
  const utf8char second =
      first.length < entry->length ? decodeutf8(bytes + first.length, end) : utf8char{0, 0};
  return {first.codepoint, second.codepoint, c.length, entry->length != 0};
}

// The fold of the character beyond ASCII at p as the walk hands it on, when
// the character after it does not compose with it (an ASCII byte, the end
// of the field, or one whose fold does not join the one before); false
// where the walk must tell: a byte that begins no character, an empty fold,
// or a character that the next one joins. next is where the character after
// it begins.
bool lonefold(const unsigned char* p, brieffold& c, const unsigned char*& next) {
  c = brieffoldat(p);
  next = p + c.consumed;
  return c.known && (*next < 0x80 || !joinsat(next));
}

// The first two code points of the folded joined name that begins with the
// non-empty field p, when its first characters tell them as the walk would
// hand them on; false when they do not. An ASCII byte is handed on by the
// walk at once, folded; a character beyond it, by lonefold.
bool briefhead(const unsigned char* p, std::uint32_t (&head)[2]) {
  brieffold c;
  if (*p < 0x80) {
    head[0] = fold(*p++);
  } else {
    if (!lonefold(p, c, p)) {
      return false;
    }
    head[0] = c.first;
    if (c.second != 0) {
      head[1] = c.second;
      return true;
    }
  }
  if (*p < 0x80) {
    head[1] = *p == '\0' ? ' ' : fold(*p);  // the joining space after a name of one character
    return true;
  }
  const unsigned char* next = nullptr;
  if (!lonefold(p, c, next)) {
    return false;
  }
  head[1] = c.first;
  return true;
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

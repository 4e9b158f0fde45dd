// The initials of a joined name: two bytes a record and a side, one for each
// of the first two characters of its folded joined name, which let a search
// pass over every record whose name cannot begin with its text without
// touching the record's slots. The loading writes them, the search compares
// them.
#pragma once

#include <cstdint>
#include <cstring>

#include "text.h"

namespace telquin {

// A record's initials on one side: the first character's byte in the low
// byte, the second's in the high one. A character's byte is its low eight
// bits: the folded byte by the byte rules, or the code point of the fold in
// a UTF-8 list, so that the letters of one script (Greek, Cyrillic, the
// syllables of CJK) part the records as well as Latin letters do. Two names
// that begin alike have the same initials; a text of one character decides
// only the low byte (firstmask), the empty text none.
using initialpair = std::uint16_t;
inline constexpr initialpair firstmask = 0x00FF;
inline constexpr initialpair bothmask = 0xFFFF;

constexpr initialpair initialsof(std::uint32_t first, std::uint32_t second) {
  return static_cast<initialpair>((first & 0xFFu) | (second & 0xFFu) << 8);
}

// The same from the first two bytes of a joined name's first word as they
// come from the list, unfolded, and whether that word has a second byte (if
// not, the joining space comes second). A NUL byte in a word ends its field
// there, so the joining space comes after it too.
constexpr initialpair initialsofword(unsigned first, unsigned second, bool longer) {
  return initialsof(fold(static_cast<unsigned char>(first)),
                    longer && second != 0 ? fold(static_cast<unsigned char>(second)) : ' ');
}

// The initials of record on side (0 for "first surname", 1 for "surname
// first") in the table at table, where phonetables::initialsat places them.
inline initialpair initialsin(const char* table, std::size_t at) {
  initialpair pair;
  std::memcpy(&pair, table + at, sizeof pair);
  return pair;
}
inline void putinitials(char* table, std::size_t at, initialpair pair) {
  std::memcpy(table + at, &pair, sizeof pair);
}

// The initials of the joined name "first second" of two slots, by the byte
// rules; either may be empty, and then the joining space comes sooner.
initialpair initialsofjoined(const char* first, const char* second);

// The same by the Unicode fold, for a list with UTF-8 names.
initialpair foldedinitials(const char* first, const char* second);

// The initials a joined name needs for the folded text (length bytes) to
// begin it, and which of their bits that decides: a character is decided
// when it is whole in the text (ASCII, or with utf8 a valid character); a
// byte that begins no character, and what follows it, decide nothing.
struct wantedinitials {
  initialpair wanted;
  initialpair decided;
};
wantedinitials initialsoftext(const char* folded, std::size_t length, bool utf8);

}  // namespace telquin

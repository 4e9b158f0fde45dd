// The initials of a joined name: one byte a record and a side, from the
// first two bytes of its folded joined name, which lets a search pass over
// every record whose name cannot begin with its text without touching the
// record's slots. The loading writes them, the search compares them.
#pragma once

#include "text.h"

namespace telquin {

// The initials of a joined name from its first two bytes, folded: the low
// five bits of the first byte (they tell every letter from every other),
// above the low three bits of the second. Two names that begin alike have
// the same initials; for a one-byte text a search compares only the bits of
// initialmask.
constexpr unsigned char initialsof(unsigned char first, unsigned char second) {
  return static_cast<unsigned char>((fold(first) & 0x1F) << 3 | (fold(second) & 0x07));
}
inline constexpr unsigned char initialmask = 0xF8;

// The same from the first two bytes of a joined name's first word as they
// come from the list, unfolded, and whether that word has a second byte (if
// not, the joining space comes second). Folding adds 0x20 and so never
// changes the five low bits of a byte that initialsof keeps of the first
// byte, nor the three it keeps of the second: bytes already in a register
// need no folding.
constexpr unsigned char initialsofword(unsigned first, unsigned second, bool longer) {
  return static_cast<unsigned char>((first & 0x1Fu) << 3 | (longer ? second & 0x07u : ' ' & 0x07u));
}
constexpr bool initialsofwordagree() {
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (initialsofword(c, c, true) != initialsof(byte, byte) ||
        initialsofword(c, c, false) != initialsof(byte, ' ')) {
      return false;
    }
  }
  return true;
}
static_assert(initialsofwordagree(), "initials from unfolded bytes");

// The initials of the joined name "first second" of two slots, by the byte
// rules; either may be empty, and then the joining space comes sooner.
char initialsofjoined(const char* first, const char* second);

// The same by the Unicode fold, for a list with UTF-8 names.
char foldedinitials(const char* first, const char* second);

}  // namespace telquin

// The initials of a joined name: two bytes a record and a side, one for each
// of the first two characters of its folded joined name, which let a search
// pass over every record whose name cannot begin with its text without
// touching the record's slots. The loading writes them, remembering those of
// the names it has folded (headcache), the search compares them.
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

// The folded initials of joined names, remembered by the first bytes of
// their first name, for a loading thread: a list's names repeat (a few
// hundred given names and surnames make most of any list), and a name's
// head is folded once rather than again for each record. A name whose head
// the other name may change is never remembered; one that newer names
// pushed out is folded again. The initials come out exactly as
// foldedinitials gives them.
class headcache {
 public:
  // The initials of "first second" where the first 16 bytes of first's
  // word are at hand as its slot holds them, low and high in memory order,
  // with zeros past its end, if they are remembered: found tells. No branch
  // asks which entry holds them, or whether one does, as names of every
  // kind come in any order. The key of zeros (no name beyond ASCII has it)
  // is always found, in a bucket kept empty, which stays at hand: a caller
  // with a name that needs no fold looks it up to take no branch either.
  initialpair find(std::uint64_t low, std::uint64_t high, bool* found) const {
    const entry* const bucket = bucketof(low, high);
    const unsigned newer = ((bucket[0].low ^ low) | (bucket[0].high ^ high)) == 0 ? 1u : 0u;
    const unsigned older = ((bucket[1].low ^ low) | (bucket[1].high ^ high)) == 0 ? 1u : 0u;
    *found = (newer | older) != 0;
    const auto pick = static_cast<initialpair>(0 - newer);
    return static_cast<initialpair>((bucket[0].pair & pick) | (bucket[1].pair & ~pick));
  }
  // The same folded from the slots first and second, and remembered when
  // the key tells it; whole when first's word ends within the key.
  initialpair remember(std::uint64_t low, std::uint64_t high, bool whole, const char* first,
                       const char* second);

  // Whether names are looked up and remembered now. In a list whose names
  // seldom repeat nearly every look-up misses and costs more than it saves:
  // after a stretch of records in which more names missed than one in two
  // records, the names are folded without the memory for a long stretch,
  // and then it is tried again.
  bool remembering() const { return remembering_; }
  // Counts records loaded, remembering or not, and decides after each
  // stretch.
  void tally(int records);

 private:
  // A word's first 16 bytes, and the initials its joined names have.
  struct entry {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    initialpair pair = 0;
  };
  static constexpr unsigned entrybits = 10;

  // Two entries a bucket, the newer first, so that two names of one bucket
  // do not push each other out in turn.
  static std::size_t bucketat(std::uint64_t low, std::uint64_t high) {
    const std::uint64_t mixed = (low ^ high * 0x9E3779B97F4A7C15u) * 0xBF58476D1CE4E5B9u;
    return static_cast<std::size_t>(mixed >> (64 - entrybits) & ~std::uint64_t{1});
  }
  const entry* bucketof(std::uint64_t low, std::uint64_t high) const {
    return entries_ + bucketat(low, high);
  }

  static constexpr std::uint32_t trialrecords = 1u << 14;
  static constexpr std::uint32_t restrecords = 1u << 20;

  entry entries_[1u << entrybits];
  std::uint32_t records_ = 0;  // loaded in this stretch
  std::uint32_t misses_ = 0;   // names not found in it
  bool remembering_ = true;
};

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

// The directory: the tables of one list as one object. Three field tables of
// numpeople slots of slotsize characters (first name, surname, phone), the
// listed flags of the search and the initials table, each created in one
// piece and asked for large pages; and the initials of a joined name, which
// that table holds.
#pragma once

#include <cstddef>
#include <memory>

#include "listfile.h"
#include "text.h"

namespace telquin {

// Every field lives in a slot of this many characters: at most 39 bytes and
// the NUL that ends them.
inline constexpr int slotsize = 40;
inline constexpr int wordlimit = slotsize - 1;

class directory {
 public:
  // Creates the tables for people records (none when it is 0 or less);
  // created() says whether they could be had.
  explicit directory(int people);
  bool created() const { return created_; }

  // Where the slots of a record begin in each field table.
  static std::size_t slotat(int record) { return static_cast<std::size_t>(record) * slotsize; }
  // Where the two initials of a record begin: forward, then reverse. In
  // size_t, as 2 * record passes the int range from 2^30 records on.
  static std::size_t initialsat(int record) { return 2 * static_cast<std::size_t>(record); }

  // Sets every byte of every table to byte, so that a test can see which
  // bytes loading wrote.
  void fill(char byte);

  int numpeople;   // the records the tables have room for
  int filled = 0;  // the records that read filled: a search looks at these
  char* firstname;
  char* surname;
  char* phone;
  char* listed;    // 'y' for the records the current search printed forward
  char* initials;  // two a record: of "first surname", then of "surname first"
  // How the list in the tables is read: set before loading, from the count.
  listencoding encoding;

 private:
  std::unique_ptr<char[]> firstname_, surname_, phone_, listed_, initials_;
  bool created_ = false;
};

// The initials of a joined name from its first two bytes, one byte of the
// initials table: the low five bits of the first byte, folded (they tell
// every letter from every other), above the low three bits of the second,
// folded. Two names that begin alike have the same initials, so a search
// passes over every record whose initials differ from its text's; for a
// one-byte text it compares only the bits of initialmask.
constexpr unsigned char initialsof(unsigned char first, unsigned char second) {
  return static_cast<unsigned char>((fold(first) & 0x1F) << 3 | (fold(second) & 0x07));
}
inline constexpr unsigned char initialmask = 0xF8;

// The initials of the joined name "first second" of two slots; either may be
// empty, and then the joining space comes sooner.
char initialsofjoined(const char* first, const char* second);

}  // namespace telquin

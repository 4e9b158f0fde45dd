// The phone list: the file TelquinList.txt (one person per line: first name,
// surname, phone number), its counting step, its loading step into the
// directory tables, and clean, which the search shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fold.h"

namespace telquin {

inline constexpr char listname[] = "TelquinList.txt";

// Every field lives in a slot of this many characters: at most 39 bytes and
// the NUL that ends them.
inline constexpr int slotsize = 40;
inline constexpr int wordlimit = slotsize - 1;

// Counts the lines of the list: the LFs, plus one for a last line without
// one; blank lines count too. A list that cannot be opened or read gets the
// missing-list message and ends the program with status 1. The count is wide
// so that the caller can see one too large for the tables.
std::int64_t initialread(const char* path = listname, std::FILE* out = stdout);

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

// Loads the list again into the field tables, which hold numpeople slots of
// slotsize characters each, and fills initials (two bytes a record: the
// initials of the forward and of the reverse joined name). Each
// line with words gives one record: its first three words, a missing one
// empty, more dropped. Lines with problems are reported on out, once, before
// anything else is written. Returns how many records were filled; every slot
// below that holds a NUL-terminated string without '_' or '-'.
int read(char* firstname, char* surname, char* phone, char* initials, int numpeople,
         const char* path = listname, std::FILE* out = stdout);

// Asks the system to back a fresh table with large pages where it offers
// them, so that the load's first writes into it fault far less often.
void preferhugepages(char* table, std::size_t size);

// Replaces every '_' and '-' of text by a space, in place, up to the NUL.
void clean(char* text);

}  // namespace telquin

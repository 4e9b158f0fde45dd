// The fast path of the loading: a usual line (three words of 1 to 39 bytes,
// white space around them, an LF) goes straight into its slots, word by word
// in whole pieces of 8 or 16 bytes, with no state kept between bytes. The
// line loader hands every run of lines after an LF to it, and takes back the
// first line it cannot load.
#pragma once

#include <cstddef>

namespace telquin {

// Where the usual lines go, kept in locals by their loading: every store
// into a slot could otherwise change them, as far as the compiler knows,
// and they would be read again after it.
struct fieldtables {
  char* fields[3];
  char* initials;
  bool utf8;  // initials of the names folded as UTF-8, not by bytes
};

// Fills the initials of record's two joined names from its slots.
void setinitials(fieldtables into, int record);

// What a run of usual lines loaded: their bytes and their records.
struct taken {
  std::size_t bytes = 0;
  int records = 0;
};

// Loads the usual lines from p on into the records from first on, below
// limit, and stops at the first other line, at the table's end or near the
// end of the piece, where a line might not be whole.
taken loadusuallines(const unsigned char* p, const unsigned char* end, fieldtables into, int first,
                     int limit);

}  // namespace telquin

// The search text: the typed text cut at the search limit, folded as the
// list's names are and cleaned, and the initials that a record's joined name
// needs to begin with it. The search and Tab's candidates both prepare what
// they look for here, so that they compare names alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bounds.h"

namespace telquin {

// The search text, folded and cleaned, and what a record's initials must
// hold for it to be looked at: wanted, in the bits decided (both characters'
// for a text of two characters or more, the first's for one, none for the
// empty text, which every record matches).
struct searchtext {
  char searching[foldedlimit + 1];  // room for the fold of a UTF-8 text
  std::size_t namelength;
  std::uint16_t wanted;
  std::uint16_t decided;
};

// Makes the search text of typed (a NUL ends it, and so does the limit: 79
// bytes, or in a UTF-8 list 79 characters), folded as the names of the list
// are: by Unicode for a UTF-8 list.
void preparetext(const char* typed, bool utf8, searchtext& text);

}  // namespace telquin

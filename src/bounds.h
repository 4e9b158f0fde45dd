// The fixed sizes of the program: the slot of one field, the longest word it
// keeps, and the longest search text, a first name and a surname of that
// length joined by one space.
#pragma once

#include <cstddef>

namespace telquin {

// Every field lives in a slot of this many characters: at most 39 bytes and
// the NUL that ends them.
inline constexpr int slotsize = 40;
inline constexpr int wordlimit = slotsize - 1;

// The longest search text.
inline constexpr int searchlimit = 2 * wordlimit + 1;

// The bytes a search text can take once folded: a fold never has more than
// three times the bytes of the character it folds (the musical notes that
// spell their stems and flags with marks do).
inline constexpr std::size_t foldedlimit = std::size_t{3} * searchlimit;

// The bytes of a typed line that are kept: enough to see that it is too long.
inline constexpr std::size_t typedlimit = 255;

}  // namespace telquin

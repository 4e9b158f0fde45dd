// The fixed sizes of the program: the slot of one field, the longest word it
// keeps, and the longest search text, a first name and a surname of that
// length joined by one space.
#pragma once

#include <cstddef>
#include <cstdint>

namespace telquin {

// Every field lives in a slot of this many characters: at most 39 bytes and
// the NUL that ends them.
inline constexpr int slotsize = 40;
inline constexpr int wordlimit = slotsize - 1;

// The most bytes a word keeps: in a UTF-8 list 39 characters of up to four
// bytes each, of which those past the slot are kept apart from it.
inline constexpr std::size_t longestword = 4 * static_cast<std::size_t>(wordlimit);

// A list that is not a regular file (a pipe, a FIFO, a device, standard
// input) is read once, whole, into memory; one that has not ended by this
// many bytes, 1 GiB (/dev/zero, say), is not a list. A regular file may be
// larger.
inline constexpr std::uint64_t heldlimit = std::uint64_t{1} << 30;

// The longest search text.
inline constexpr int searchlimit = 2 * wordlimit + 1;

// The bytes of the longest search text: at a list with names beyond ASCII
// the limit counts characters, of up to four bytes each.
inline constexpr std::size_t longestsearch = 4 * static_cast<std::size_t>(searchlimit);

// The bytes a search text can take once folded: a fold never has more than
// three times the bytes of the character it folds (the musical notes that
// spell their stems and flags with marks do).
inline constexpr std::size_t foldedlimit = 3 * longestsearch;

// The bytes of a typed line that are kept: enough to see that it is too long.
inline constexpr std::size_t typedlimit = 1023;

}  // namespace telquin

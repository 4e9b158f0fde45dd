// The head of a folded joined name: its first two characters, from which
// the initials are made, read for most names from the folds of their first
// characters, and for the others from the walk of their fold.
#pragma once

#include <cstdint>

namespace telquin {

// The first two code points of the folded joined name "first second" (0
// where it is shorter); a byte that begins no valid character counts as a
// character of its own, its byte.
void foldedhead(const char* first, const char* second, std::uint32_t (&head)[2]);

// The same when the first characters of the non-empty field first tell it
// alone, as they do for most names: then they lie in its first 12 bytes (or
// before its NUL), and the other field and the walk of the fold are not
// needed. False, with head unset, when they do not.
bool headofname(const char* first, std::uint32_t (&head)[2]);

}  // namespace telquin

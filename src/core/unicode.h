// Joined names of a UTF-8 list compared by the fold: a search text folded,
// whether a folded joined name begins with it, and the head of a folded
// joined name by the walk of its whole fold. What each character folds to is
// fold.h's; how a run of them composes is compose.h's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bounds.h"
#include "utf8.h"

namespace telquin {

// Folds the NUL-terminated text into into (room for foldedlimit bytes and a
// NUL) and returns the folded length: every character by its case folding
// and canonical decomposition, the accents dropped (the combining
// diacritical blocks, the Hebrew points and the Arabic marks; every other
// mark stays, as it makes another name), each letter written as the base
// letter a person types for it (l for ł, ae for æ, a for fullwidth ａ),
// then composed again (NFC) across characters, so that a kept mark belongs
// to its letter and Hangul jamo make their syllables. A to Z fold to a to z,
// and a byte that begins no valid character is kept as it is and composes
// with nothing. Stops at the room.
std::size_t foldutf8(const char* text, char* into);

// Whether the folded joined name "first second" begins with the n bytes of
// text, which is folded already (foldutf8) and cleaned.
bool foldedbegins(const unsigned char* text, std::size_t n, const char* first, const char* second);

// The first bytes of the folded joined name "first second", as many as head
// holds or the name has, by the walk of its fold; returns how many. For
// foldedhead (nameheads.h), for the names whose first characters do not
// tell their head in brief.
std::size_t walkedhead(const char* first, const char* second, unsigned char (&head)[8]);

}  // namespace telquin

// The fold look-up of a UTF-8 list: each character's fold (its case folding
// and canonical decomposition, accents dropped, the letter a person types
// for it, composed again) from the tables that tools/unicodetables.cpp
// generates from the Unicode Character Database at build time, found in two
// steps through their index; and the fold of the character at a byte of a
// field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unicodetables.h"

namespace telquin {

// The number of the fold of the code point c in the folds, from 1, or 0
// when c folds to itself and composes with nothing before it.
constexpr std::uint16_t foldnumber(std::uint32_t c) {
  const std::size_t block = unicodedata::foldblocks[c >> 7];
  return unicodedata::foldindex[block * 128 + (c & 127)];
}

// The fold of the code point c, or nullptr when c folds to itself and
// composes with nothing before it: two steps through the index rather than
// a search of the folds, which the lookahead of composition would make
// twice as many of.
// The tables made at compile time ask foldnumber instead: there, in a build
// with the sanitizers, a pointer into a table cannot be compared with nullptr.
constexpr const unicodedata::foldentry* foldof(std::uint32_t c) {
  const std::uint16_t entry = foldnumber(c);
  return entry == 0 ? nullptr : &unicodedata::folds[entry - 1];
}

// Where the bytes of the fold entry are.
constexpr const unsigned char* foldbytesof(const unicodedata::foldentry& entry) {
  return unicodedata::foldbytes + entry.offset;
}

// The folded bytes of the character at p: where they are and how many, how
// many bytes of p they stand for, whether they may compose with the fold of
// the character before, and whether p is a stray byte that begins no valid
// character (kept as it is, it composes with nothing).
struct foldedchar {
  const unsigned char* bytes;
  std::size_t length;
  std::size_t consumed;
  bool joins;
  bool stray;
};

// The fold of the character that begins at the non-ASCII byte *p of a
// NUL-terminated field.
foldedchar foldat(const unsigned char* p);

}  // namespace telquin

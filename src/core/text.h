// The text functions of the program: folding A to Z, byte by byte, with no
// locale, so bytes from 0x80 up are ordinary characters; lower, which folds a
// string; and clean, which makes its '_' and '-' spaces, as loading does to
// every field and the search to its text.
#pragma once

namespace telquin {

constexpr unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Folds A to Z to a to z in place, up to the NUL; every other byte stays.
void lower(char* text);

// Replaces every '_' and '-' of text by a space, in place, up to the NUL.
void clean(char* text);

}  // namespace telquin

// The text rules of a UTF-8 list: which bytes are valid UTF-8, the fold that
// makes names match whatever their case and accents, the columns a terminal
// gives a field, and where a long word is cut at a whole character. The
// Unicode data behind them is generated from the Unicode Character Database
// at build time (tools/unicodetables.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace telquin {

// The bytes of one UTF-8 character at p, before end: its length (1 to 4) and
// code point, or length 0 when no valid character begins there (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut
// short by end).
struct utf8char {
  std::size_t length;
  std::uint32_t codepoint;
};
utf8char decodeutf8(const unsigned char* p, const unsigned char* end);

// Checks bytes for valid UTF-8 as they come, in pieces that may split a
// character.
class utf8check {
 public:
  void feed(const unsigned char* p, const unsigned char* end);
  // The bytes fed so far end with a whole character (none is left open).
  bool atboundary() const { return pending_ == 0; }
  // Ends the bytes fed: a character left open makes them invalid.
  void finish();
  bool valid() const { return valid_; }
  // Whether any byte fed was from 0x80 up.
  bool beyondascii() const { return beyondascii_; }
  void reset() { *this = utf8check(); }

 private:
  bool valid_ = true;
  bool beyondascii_ = false;
  int pending_ = 0;  // continuation bytes still to come
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;  // the range of the next continuation byte
};

// The bytes a search text can take once folded: a fold never has more than
// three times the bytes of the character it folds (the musical notes that
// spell their stems and flags with marks do).
inline constexpr std::size_t foldedlimit = std::size_t{3} * 79;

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

// The initials (initialsof) of the folded joined name "first second".
char foldedinitials(const char* first, const char* second);

// The columns a terminal gives the length bytes of field: two for an East
// Asian wide or fullwidth character, none for a combining mark, one for any
// other; a field that is not valid UTF-8 takes one column a byte.
std::size_t displaywidth(const char* field, std::size_t length);

// Where a word of more than limit bytes, whose first limit bytes are at
// word and whose next byte is *next, is cut so that it ends with a whole
// character: limit, or less when *next continues a character begun before.
std::size_t wholecut(const unsigned char* word, std::size_t limit, const unsigned char* next);

}  // namespace telquin

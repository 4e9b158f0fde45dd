// UTF-8 itself: the one rule of its lead bytes (how long a character is from
// its first byte, which the key reader uses to read a typed character whole,
// and the tests of a byte's high bits that the fast paths make), decoding
// and encoding one character, checking bytes as they come, the one count of
// characters, and the cut of a long word at a whole character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace telquin {

// How many bytes the UTF-8 character that begins with the byte lead has: 1
// for ASCII, 2 to 4 for a lead byte, and 0 for a byte that can begin no
// character (a continuation byte, C0, C1, F5 to FF).
constexpr int utf8length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// Whether c continues a character begun before it.
constexpr bool iscontinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// What a byte begins by its high bits alone, for the fast paths that test
// bytes before they decode, or without a branch: they rule out the forms
// that are not valid (C0, C1, overlong forms, surrogates, F5 to FF) another
// way. From C0 up a byte leads two bytes or more (or none, from F8), from E0
// up three or more, and E0 to EF lead three.
constexpr bool leadstwoormore(unsigned char c) { return c >= 0xC0; }
constexpr bool leadsthreeormore(unsigned char c) { return c >= 0xE0; }
constexpr bool islead3(unsigned char c) { return (c & 0xF0) == 0xE0; }

// The code point that the bits of two bytes, or three, give in their form
// of a character of that length, unchecked.
constexpr unsigned bitsoftwo(unsigned char lead, unsigned char next) {
  return (lead & 0x1Fu) << 6 | (next & 0x3Fu);
}
constexpr unsigned bitsofthree(unsigned char lead, unsigned char next, unsigned char last) {
  return (lead & 0x0Fu) << 12 | (next & 0x3Fu) << 6 | (last & 0x3Fu);
}

// The lead byte and the continuation byte of a code point from U+0080 to
// U+07FF, as encodeutf8 writes them, for tables made at compile time.
constexpr unsigned char leadoftwo(std::uint32_t c) {
  return static_cast<unsigned char>(0xC0 | c >> 6);
}
constexpr unsigned char lastoftwo(std::uint32_t c) {
  return static_cast<unsigned char>(0x80 | (c & 0x3F));
}

// The bytes of one UTF-8 character at p, before end: its length (1 to 4) and
// code point, or length 0 when no valid character begins there (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut
// short by end).
struct utf8char {
  std::size_t length;
  std::uint32_t codepoint;
};

// The range of the first continuation byte after the lead byte c, and how
// many continuation bytes follow it; none for a byte that leads nothing.
struct leadrule {
  int continuations;
  unsigned char low;
  unsigned char high;
};
constexpr leadrule ruleof(unsigned char c) {
  switch (utf8length(c)) {
    case 2:
      return {1, 0x80, 0xBF};
    case 3:
      // E0 would be overlong below A0; ED would be a surrogate from A0.
      return {2, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
              static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    case 4:
      // F0 would be overlong below 90; F4 would pass U+10FFFF from 90.
      return {3, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
              static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    default:
      return {0, 0, 0};
  }
}

// Inline, as the fold and the checks decode every character beyond ASCII;
// constexpr, as the fold's tables of the heads of names are made with it.
constexpr utf8char decodeutf8(const unsigned char* p, const unsigned char* end) {
  if (p >= end) {
    return {0, 0};
  }
  if (*p < 0x80) {
    return {1, *p};
  }
  const leadrule rule = ruleof(*p);
  if (rule.continuations == 0 || end - p <= rule.continuations || p[1] < rule.low ||
      p[1] > rule.high) {
    return {0, 0};
  }
  std::uint32_t code = *p & (0x3Fu >> rule.continuations);
  for (int i = 1; i <= rule.continuations; ++i) {
    if (!iscontinuation(p[i])) {
      return {0, 0};
    }
    code = code << 6 | (p[i] & 0x3Fu);
  }
  return {static_cast<std::size_t>(rule.continuations) + 1, code};
}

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

// The characters of the bytes from text to end, counted as the bytes that
// are not continuation bytes, up to the most-th: how many there are, and how
// many bytes they take (up to where the character after the most-th begins,
// or to end).
// The one count of characters: the typed line's limit, the search text's cut
// and a long word's 39 characters all take it.
struct charactercount {
  std::size_t characters;
  std::size_t bytes;
};
charactercount firstcharacters(const char* text, const char* end, std::size_t most);

// How many characters the length bytes at text hold.
inline std::size_t countcharacters(const char* text, std::size_t length) {
  return firstcharacters(text, text + length, length).characters;
}

// Writes the code point c as UTF-8 into bytes; returns how many it took.
std::size_t encodeutf8(std::uint32_t c, unsigned char (&bytes)[4]);

// Where a word of more than limit bytes, whose first limit bytes are at
// word and whose next byte is *next, is cut so that it ends with a whole
// character: limit, or less when *next continues a character begun before.
std::size_t wholecut(const unsigned char* word, std::size_t limit, const unsigned char* next);

}  // namespace telquin

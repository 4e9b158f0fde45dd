// Lookup by phone number: a search text made only of digits and phone
// punctuation, with at least three digits, also finds the people whose phone
// number holds those digits in that order, next to each other, when the
// punctuation is left out on both sides ("0142" finds "555-0142").
#pragma once

#include <cstddef>

namespace telquin {

// Fewer digits than this would find a large part of any list.
inline constexpr std::size_t numberdigitsmin = 3;

// The punctuation of phone numbers: space, '+', '-', '_', '(', ')', '.' and
// '/'.
constexpr bool isphonepunctuation(unsigned char c) {
  return c == ' ' || c == '+' || c == '-' || c == '_' || c == '(' || c == ')' || c == '.' ||
         c == '/';
}

// When text (NUL-terminated) is a number, writes its digits into digits (as
// long as text at least) and returns how many there are; otherwise 0.
std::size_t numberdigits(const char* text, char* digits);

// Whether phone (a NUL-terminated slot), with its punctuation left out,
// holds the count bytes of digits next to each other.
bool phoneholds(const char* phone, const char* digits, std::size_t count);

}  // namespace telquin

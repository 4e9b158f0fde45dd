// Lookup by phone number: a search text made only of digits and phone
// punctuation, with at least three digits, also finds the people whose phone
// number holds those digits in that order, next to each other, when the
// punctuation is left out on both sides ("0142" finds "555-0142").
#pragma once

#include <cstddef>

#include "bounds.h"

namespace telquin {

// Fewer digits than this would find a large part of any list.
inline constexpr std::size_t numberdigitsmin = 3;

// The punctuation of phone numbers: space, '+', '-', '_', '(', ')', '.' and
// '/'.
constexpr bool isphonepunctuation(unsigned char c) {
  return c == ' ' || c == '+' || c == '-' || c == '_' || c == '(' || c == ')' || c == '.' ||
         c == '/';
}

// The digits of a search text that is a number.
struct number {
  char digits[searchlimit + 1];
  std::size_t count;
};

// Whether text (NUL-terminated, at most searchlimit bytes) is a number; if
// it is, its digits go into found.
bool isnumber(const char* text, number& found);

// Whether phone (a NUL-terminated slot), with its punctuation left out,
// holds the digits of wanted next to each other.
bool phoneholds(const char* phone, const number& wanted);

}  // namespace telquin

// Lookup by phone number.
#include "numbers.h"

namespace telquin {
namespace {

constexpr bool isdecimal(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isnumber(const char* text, number& found) {
  found.count = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text);
       *p != '\0' && found.count < searchlimit; ++p) {
    if (isdecimal(*p)) {
      found.digits[found.count++] = static_cast<char>(*p);
    } else if (!isphonepunctuation(*p)) {
      return false;
    }
  }
  return found.count >= numberdigitsmin;
}

bool phoneholds(const char* phone, const number& wanted) {
  // Tried from every byte that is the first digit: the punctuation is
  // stepped over as it comes, instead of a copy of the phone without it
  // made first, which took the lookup at a million people twice as long.
  // Every other byte stays, so that a letter in a number (an extension
  // marked "x") still parts the digits on either side of it.
  const auto* digits = reinterpret_cast<const unsigned char*>(wanted.digits);
  for (const auto* start = reinterpret_cast<const unsigned char*>(phone); *start != '\0'; ++start) {
    if (*start != digits[0]) {
      continue;
    }
    const unsigned char* p = start;
    std::size_t matched = 0;
    while (matched < wanted.count && *p != '\0') {
      if (*p == digits[matched]) {
        ++matched;
      } else if (!isphonepunctuation(*p)) {
        break;
      }
      ++p;
    }
    if (matched == wanted.count) {
      return true;
    }
    if (*p == '\0') {
      return false;  // from a later start even less of the phone is left
    }
  }
  return false;
}

}  // namespace telquin

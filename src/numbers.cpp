// Lookup by phone number.
#include "numbers.h"

#include <algorithm>

#include "directory.h"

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
  // Every other byte stays, so that a letter in a number (an extension
  // marked "x") still parts the digits on either side of it.
  char kept[slotsize];
  std::size_t length = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(phone);
       *p != '\0' && length < wordlimit; ++p) {
    if (!isphonepunctuation(*p)) {
      kept[length++] = static_cast<char>(*p);
    }
  }
  const char* const begin = kept;
  const char* const end = kept + length;
  return std::search(begin, end, wanted.digits, wanted.digits + wanted.count) != end;
}

}  // namespace telquin

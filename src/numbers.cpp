// Lookup by phone number.
#include "numbers.h"

#include <algorithm>

#include "directory.h"

namespace telquin {
namespace {

constexpr bool isdecimal(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t numberdigits(const char* text, char* digits) {
  std::size_t count = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (isdecimal(*p)) {
      digits[count++] = static_cast<char>(*p);
    } else if (!isphonepunctuation(*p)) {
      return 0;
    }
  }
  return count >= numberdigitsmin ? count : 0;
}

bool phoneholds(const char* phone, const char* digits, std::size_t count) {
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
  return count == 0 || std::search(kept, kept + length, digits, digits + count) != kept + length;
}

}  // namespace telquin

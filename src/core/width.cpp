// Display width over the generated table of the characters that do not
// take one column. ASCII bytes take one each without a look-up.
#include "width.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "listbytes.h"
#include "unicodetables.h"
#include "utf8.h"

namespace telquin {
namespace {

int widthof(std::uint32_t c) {
  const auto* const begin = std::begin(unicodedata::widths);
  const auto* const end = std::end(unicodedata::widths);
  const auto* found = std::lower_bound(
      begin, end, c,
      [](const unicodedata::widthrange& range, std::uint32_t code) { return range.last < code; });
  return found != end && found->first <= c ? found->width : 1;
}

}  // namespace

std::size_t displaywidth(const char* field, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(field);
  const unsigned char* const end = p + length;
  std::size_t at = 0;
  for (; at + 8 <= length && (loadword(p + at) & highbits) == 0; at += 8) {
  }
  while (at < length && p[at] < 0x80) {
    ++at;
  }
  std::size_t width = at;
  for (const unsigned char* q = p + at; q < end;) {
    if (*q < 0x80) {
      ++width;
      ++q;
      continue;
    }
    const utf8char c = decodeutf8(q, end);
    if (c.length == 0) {
      return length;  // not UTF-8: one column a byte, as in a legacy list
    }
    width += static_cast<std::size_t>(widthof(c.codepoint));
    q += c.length;
  }
  return width;
}

}  // namespace telquin

// The conversions that need no system converter: UTF-16 with its byte order
// mark (Outlook's and Excel's "Unicode" files), and UTF-8 or ASCII checked.
#include "transcode.h"

#include <cstdint>

#include "utf8.h"

namespace telquin {
namespace {

void appendcodepoint(std::uint32_t c, std::string& utf8) {
  unsigned char bytes[4];
  const std::size_t length = encodeutf8(c, bytes);
  utf8.append(reinterpret_cast<const char*>(bytes), length);
}

bool ishigh(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool islow(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void appendreplacement(std::string& utf8) { utf8 += "\xEF\xBF\xBD"; }

bool beginsutf16(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

bool utf16toutf8(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  if (!beginsutf16(bytes)) {
    return false;
  }
  const bool little = bytes[0] == '\xFF';
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
  const std::size_t units = (bytes.size() - 2) / 2;
  auto unitat = [&](std::size_t index) -> std::uint32_t {
    const unsigned char first = p[2 * index];
    const unsigned char second = p[2 * index + 1];
    return little ? (std::uint32_t{second} << 8 | first) : (std::uint32_t{first} << 8 | second);
  };
  // Most of a list's text is one to three bytes of UTF-8 a unit.
  utf8.reserve(units + units / 2);
  for (std::size_t at = 0; at < units; ++at) {
    const std::uint32_t unit = unitat(at);
    if (unit < 0x80) {
      utf8 += static_cast<char>(unit);
    } else if (ishigh(unit) && at + 1 < units && islow(unitat(at + 1))) {
      appendcodepoint(0x10000 + ((unit - 0xD800) << 10) + (unitat(at + 1) - 0xDC00), utf8);
      ++at;
    } else if (ishigh(unit) || islow(unit)) {
      appendreplacement(utf8);
    } else {
      appendcodepoint(unit, utf8);
    }
  }
  return true;
}

void checkedutf8(std::string_view bytes, bool asciionly, std::string& utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  const unsigned char* kept = p;  // the start of the valid bytes not yet appended
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const utf8char c = asciionly ? utf8char{0, 0} : decodeutf8(p, end);
    if (c.length > 0) {
      p += c.length;
      continue;
    }
    utf8.append(reinterpret_cast<const char*>(kept), static_cast<std::size_t>(p - kept));
    appendreplacement(utf8);
    kept = ++p;
  }
  utf8.append(reinterpret_cast<const char*>(kept), static_cast<std::size_t>(p - kept));
}

}  // namespace telquin

// The controls a terminal must not be given, found in UTF-8 and in the
// names of a list.
#include "shown.h"

#include <algorithm>

#include "utf8.h"

namespace telquin {

std::size_t hideutf8controls(const char* text, std::size_t length, char* into, straybytes stray) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* const end = p + length;
  std::size_t written = 0;
  while (p < end) {
    const utf8char character = decodeutf8(p, end);
    if (character.length == 0) {
      // No character: the byte stays as it is, but for an 8-bit control.
      const bool hidden = stray == straybytes::c1ashidden && iseightbitcontrol(*p);
      into[written++] = hidden ? hiddencontrol : static_cast<char>(*p);
      ++p;
      continue;
    }
    if (iscontrolcharacter(character.codepoint)) {
      into[written++] = hiddencontrol;
    } else {
      for (std::size_t at = 0; at < character.length; ++at) {
        into[written++] = static_cast<char>(p[at]);
      }
    }
    p += character.length;
  }
  return written;
}

std::string shownname(const std::string& name, bool hidecontrols) {
  if (!hidecontrols) {
    return name;
  }
  std::string shown(name.size(), '\0');
  shown.resize(hideutf8controls(name.data(), name.size(), shown.data(), straybytes::kept));
  return shown;
}

std::string shownlistname(const std::string& name, bool utf8) {
  std::string shown(name.size(), '\0');
  if (utf8) {
    shown.resize(hideutf8controls(name.data(), name.size(), shown.data(), straybytes::c1ashidden));
  } else {
    std::transform(name.begin(), name.end(), shown.begin(), shownbyte);
  }
  return shown;
}

}  // namespace telquin

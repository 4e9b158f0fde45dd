// The controls a terminal must not be given, found in UTF-8.
#include "shown.h"

#include "utf8.h"

namespace telquin {

std::size_t hideutf8controls(const char* text, std::size_t length, char* into) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* const end = p + length;
  std::size_t written = 0;
  while (p < end) {
    const utf8char character = decodeutf8(p, end);
    if (character.length == 0) {
      into[written++] = static_cast<char>(*p++);  // no character: the byte stays as it is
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
  shown.resize(hideutf8controls(name.data(), name.size(), shown.data()));
  return shown;
}

}  // namespace telquin

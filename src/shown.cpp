// The controls a terminal must not be given, found in UTF-8.
#include "shown.h"

#include "console.h"

namespace telquin {
namespace {

// How many bytes of the UTF-8 control that begins at p (before end) there
// are: 2 for a C1 control, 3 for a bidirectional one, 0 for anything else.
std::size_t utf8controlat(const unsigned char* p, const unsigned char* end) {
  if (end - p >= 2 && p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
    return 2;
  }
  if (end - p >= 3 && p[0] == 0xE2 &&
      ((p[1] == 0x80 && p[2] >= 0xAA && p[2] <= 0xAE) ||
       (p[1] == 0x81 && p[2] >= 0xA6 && p[2] <= 0xA9))) {
    return 3;
  }
  return 0;
}

}  // namespace

std::size_t hideutf8controls(const char* text, std::size_t length, char* into) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* const end = p + length;
  std::size_t written = 0;
  while (p < end) {
    const std::size_t control = utf8controlat(p, end);
    if (control > 0) {
      into[written++] = '?';
      p += control;
      continue;
    }
    into[written++] = *p < 0x20 || *p == 0x7F ? '?' : static_cast<char>(*p);
    ++p;
  }
  return written;
}

std::string shownname(const std::string& name, std::FILE* out) {
  if (!isterminal(out)) {
    return name;
  }
  std::string shown(name.size(), '\0');
  shown.resize(hideutf8controls(name.data(), name.size(), shown.data()));
  return shown;
}

}  // namespace telquin

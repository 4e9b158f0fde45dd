// The initials of joined names, by bytes and by the Unicode fold.
#include "initials.h"

#include "nameheads.h"

namespace telquin {

char initialsofjoined(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  if (a[0] == '\0') {
    return static_cast<char>(initialsof(' ', b[0]));
  }
  return static_cast<char>(initialsof(a[0], a[1] == '\0' ? ' ' : a[1]));
}

char foldedinitials(const char* first, const char* second) {
  unsigned char head[2] = {0, 0};
  foldedhead(first, second, head);
  return static_cast<char>(initialsof(head[0], head[1]));
}

}  // namespace telquin

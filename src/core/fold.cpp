// The fold of the character at a byte of a field: decoded, then looked up.
#include "fold.h"

#include "utf8.h"

namespace telquin {

foldedchar foldat(const unsigned char* p) {
  const unsigned char* end = p + 1;
  while (end < p + 4 && iscontinuation(*end)) {
    ++end;
  }
  const utf8char c = decodeutf8(p, end);
  if (c.length == 0) {
    return {p, 1, 1, false, true};
  }
  const unicodedata::foldentry* entry = foldof(c.codepoint);
  if (entry == nullptr) {
    return {p, c.length, c.length, false, false};
  }
  return {foldbytesof(*entry), entry->length, c.length, entry->joins, false};
}

}  // namespace telquin

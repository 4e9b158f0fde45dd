// The search text: cut at the limit by the one count of characters, then
// folded, cleaned and given its initials.
#include "searchtext.h"

#include <algorithm>
#include <cstring>

#include "initials.h"
#include "text.h"
#include "unicode.h"
#include "utf8.h"

namespace telquin {

void preparetext(const char* typed, bool utf8, searchtext& text) {
  std::size_t length = 0;
  while (length < longestsearch && typed[length] != '\0') {
    ++length;
  }
  length = utf8 ? firstcharacters(typed, typed + length, searchlimit).bytes
                : std::min<std::size_t>(length, searchlimit);
  char line[longestsearch + 1];
  std::memcpy(line, typed, length);
  line[length] = '\0';
  if (utf8) {
    text.namelength = foldutf8(line, text.searching);
  } else {
    text.namelength = length;
    std::memcpy(text.searching, line, length + 1);
    lower(text.searching);
  }
  clean(text.searching);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.searching);
  text.wanted = initialsof(bytes[0], text.namelength > 1 ? bytes[1] : 0);
  text.decided = static_cast<unsigned char>(text.namelength > 1    ? 0xFF
                                            : text.namelength == 1 ? initialmask
                                                                   : 0);
}

}  // namespace telquin

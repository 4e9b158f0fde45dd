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
  const wantedinitials initials = initialsoftext(text.searching, text.namelength, utf8);
  text.wanted = initials.wanted;
  text.decided = initials.decided;
}

}  // namespace telquin

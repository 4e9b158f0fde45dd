// The key reader on Windows: the C runtime's console reader, which reads the
// console itself (not standard input), does not echo and does not wait for
// Enter. Extended keys arrive as two codes (0 or 0xE0, then the scan code),
// and each is returned by its own call.
#include <conio.h>

#include "console.h"

namespace telquin {

int getkey() {
  const int code = _getch();
  if (code == EOF || code == 0xFFFF) {
    return nokey;
  }
  return code & 0xFF;
}

}  // namespace telquin

// The console's character set on POSIX: the terminal shows the list's bytes
// in its own encoding, which a program cannot and need not change.
#include "codepage.h"

namespace telquin {

void useutf8console() {}

}  // namespace telquin

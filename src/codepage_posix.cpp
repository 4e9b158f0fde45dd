// The console's character set on POSIX: the terminal shows the list's bytes
// in its own encoding, which a program cannot and need not change.
#include "codepage.h"

namespace telquin {

void useutf8console() {}

bool readutf8console(const std::FILE* /*in*/, char* /*buffer*/, std::size_t /*limit*/,
                     std::size_t* /*length*/, bool* /*ended*/) {
  return false;
}

}  // namespace telquin

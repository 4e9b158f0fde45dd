// The platform-neutral half of the console: the failure exit and the checked
// flush that every wait for a line or a key goes through.
#include "console.h"

#include <cstdlib>

namespace telquin {

bool flushed(std::FILE* out) { return std::fflush(out) == 0 && !std::ferror(out); }

void failexit(std::FILE* out) {
  if (flushed(out)) {
    getkey();
  }
  std::exit(1);
}

}  // namespace telquin

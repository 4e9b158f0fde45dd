// The pipe of a long output widened with F_SETPIPE_SZ, where Linux has it.
#include <fcntl.h>
#include <sys/stat.h>

#include "outputpipe.h"

namespace telquin {

void widenpipe(std::FILE* out) {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
  constexpr int wide = 1 << 20;
  const int fd = fileno(out);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) {
    return;
  }
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size >= 0 && size < wide) {
    // Refused (EPERM) where the user's pipes hold as much as the system
    // allows: the pipe stays as it was, and only the waits are more.
    static_cast<void>(fcntl(fd, F_SETPIPE_SZ, wide));
  }
#else
  static_cast<void>(out);
#endif
}

}  // namespace telquin

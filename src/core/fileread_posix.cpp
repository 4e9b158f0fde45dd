// Reading the list file on POSIX: the kind of a stream from fstat, its bytes
// with pread, standard input through a descriptor of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fileread.h"

namespace telquin {

streamkind kindof(std::FILE* stream) {
  struct stat status {};
  streamkind kind;
  if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode)) {
    kind.regular = true;
    kind.size = static_cast<std::uint64_t>(status.st_size);
  }
  return kind;
}

std::size_t readstream(std::FILE* stream, std::uint64_t offset, unsigned char* into,
                       std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t part =
        pread(fileno(stream), into + got, size - got, static_cast<off_t>(offset + got));
    if (part <= 0) {
      break;
    }
    got += static_cast<std::size_t>(part);
  }
  return got;
}

std::FILE* openstandardinput() {
  const int copy = dup(STDIN_FILENO);
  std::FILE* stream = copy >= 0 ? fdopen(copy, "rb") : nullptr;
  if (stream == nullptr && copy >= 0) {
    close(copy);
  }
  return stream;
}

bool isstandardinput(const char* path) {
  if (std::strcmp(path, "-") == 0) {
    return true;
  }
  struct stat named {};
  struct stat input {};
  return stat(path, &named) == 0 && fstat(STDIN_FILENO, &input) == 0 &&
         named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

}  // namespace telquin

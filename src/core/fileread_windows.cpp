// Reading the list file on Windows: the kind of a stream from the C
// runtime's fstat, its bytes with ReadFile at an offset, standard input
// through a descriptor of its own in binary mode.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>

#include "fileread.h"

namespace telquin {

streamkind kindof(std::FILE* stream) {
  struct _stat64 status {};
  streamkind kind;
  if (_fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG) {
    kind.regular = true;
    kind.size = static_cast<std::uint64_t>(status.st_size);
  }
  return kind;
}

std::size_t readstream(std::FILE* stream, std::uint64_t offset, unsigned char* into,
                       std::size_t size) {
  // The C runtime gives the handle as an integer.
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  HANDLE file = nullptr;
  std::memcpy(&file, &handle, sizeof file);
  std::size_t got = 0;
  while (got < size) {
    // On a handle opened for synchronous reads, as the C runtime's are, the
    // read starts at this offset and moves the file pointer past its bytes.
    OVERLAPPED at{};
    const std::uint64_t from = offset + got;
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD part = 0;
    const DWORD wanted = static_cast<DWORD>(size - got < 0x40000000u ? size - got : 0x40000000u);
    if (ReadFile(file, into + got, wanted, &part, &at) == 0 || part == 0) {
      break;
    }
    got += part;
  }
  return got;
}

std::FILE* openstandardinput() {
  const int copy = _dup(0);
  std::FILE* stream = copy >= 0 ? _fdopen(copy, "rb") : nullptr;
  if (stream == nullptr && copy >= 0) {
    _close(copy);
  }
  if (stream != nullptr) {
    _setmode(_fileno(stream), _O_BINARY);
  }
  return stream;
}

// Windows has no path that leads to the open standard input, so only "-"
// names it.
bool isstandardinput(const char* path) { return std::strcmp(path, "-") == 0; }

}  // namespace telquin

// The POSIX functions of posixcompat.h on top of the Win32 API and the C
// runtime.
#include "posixcompat.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

// Only the last six characters are rewritten, and they stay rewritten on failure, so a retry needs
// a fresh pattern.
char* mkdtemp(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    return nullptr;
  }
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned long value = seed + static_cast<unsigned long>(attempt) * 7919UL;
    // Base 36 digits, lowest first: a value of 37 gives "bbaaaa".
    for (std::size_t k = length - 6; k < length; ++k) {
      pattern[k] = letters[value % 36];
      value /= 36;
    }
    if (CreateDirectoryA(pattern, nullptr) != 0) {
      return pattern;
    }
    // Only a name already taken is worth another attempt; a missing parent, say, would fail each
    // time.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return nullptr;
    }
  }
  return nullptr;
}

std::FILE* fmemopen(void* buffer, std::size_t size, const char* mode) {
  if (mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
    return nullptr;
  }
  std::FILE* stream = std::tmpfile();
  if (stream == nullptr) {
    return nullptr;
  }
  // The seek lets reading follow writing and start at the first byte; a size of 0 gives an empty
  // stream.
  if (std::fwrite(buffer, 1, size, stream) != size || std::fseek(stream, 0, SEEK_SET) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

int setsid() {
  // The result is ignored, so a process without a console gets 0 too.
  FreeConsole();
  return 0;
}

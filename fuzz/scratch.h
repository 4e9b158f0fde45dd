// The scratch file that a fuzz target writes its list to: one per process,
// in TMPDIR or /tmp, removed when the fuzzer ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace telquin::fuzz {

inline std::string& scratchname() {
  static std::string name;
  return name;
}

inline const char* scratchpath() {
  std::string& name = scratchname();
  if (name.empty()) {
    const char* directory = std::getenv("TMPDIR");
    name = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
           "/telquin-fuzz-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
      std::abort();  // without a scratch file no input can be tried
    }
    close(fd);
    std::atexit([] { unlink(scratchname().c_str()); });
  }
  return name.c_str();
}

}  // namespace telquin::fuzz

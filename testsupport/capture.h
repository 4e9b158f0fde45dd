// Test support shared by the unit tests: a stream that collects what the
// program writes, so that its exact bytes can be compared.
#pragma once

#include <cstdio>
#include <string>

namespace telquin::testing {

// Collects what is written to a stream, like a console would show it.
class capture {
 public:
  capture() : stream(std::tmpfile()) {}
  ~capture() {
    if (stream != nullptr) {
      std::fclose(stream);
    }
  }
  capture(const capture&) = delete;
  capture& operator=(const capture&) = delete;

  // Everything written so far; writing may go on afterwards. A temporary
  // file rather than open_memstream, which the Windows C runtime lacks.
  std::string text() {
    std::fflush(stream);
    const long end = std::ftell(stream);
    std::string bytes(end > 0 ? static_cast<std::size_t>(end) : 0, '\0');
    std::rewind(stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    std::fseek(stream, 0, SEEK_END);
    return bytes;
  }

  std::FILE* stream;
};

}  // namespace telquin::testing

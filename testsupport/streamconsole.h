// The stand-in console that the tests, the fuzz targets and the benchmark
// give the dialogue: typed lines come from their stream as they are, there
// is no terminal, and the key wait answers with a key given beforehand
// (nokey by default: no console to answer, which ends as Q would).
#pragma once

#include <cstddef>
#include <cstdio>

#include "consoleport.h"
#include "streamline.h"

namespace telquin::testing {

class streamconsole final : public consoleport {
 public:
  explicit streamconsole(int key = nokey) : key_(key) {}

  typedresult readline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
                       std::FILE* in, std::FILE* out, const completer& /*completes*/,
                       std::size_t /*characterlimit*/) override {
    const int failure = showprompt(prompt, out);
    if (failure != 0) {
      return {typed::outputgone, failure};
    }
    return {readstreamline(in, buffer, size, length), 0};
  }
  int waitkey() override { return key_; }
  bool isterminal(std::FILE* /*out*/) override { return false; }

 private:
  int key_;
};

}  // namespace telquin::testing

// libFuzzer entry point: any bytes as the lines typed at the searches over a small fixed list,
// each with 1 worker, and for a share of the inputs with 2, 3 and 7 too.
// A difference from the plain method or a broken table is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scratch.h"
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const telquin::fuzz::outcome result = telquin::fuzz::searchtarget(
      data, size, telquin::fuzz::scratchpath(),
      telquin::fuzz::checksworkers<telquin::fuzz::searchworkershare>(data, size));
  if (!result.problem.empty()) {
    std::fprintf(stderr, "fuzz_search: %s\n", result.problem.c_str());
    std::abort();
  }
  return 0;
}

// libFuzzer entry point: any bytes as the phone list file, then searches over what was loaded,
// each with 1 worker, and for a share of the inputs with 2, 3 and 7 too.
// A difference from the plain method or a broken table is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scratch.h"
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const telquin::fuzz::outcome result = telquin::fuzz::listtarget(
      data, size, telquin::fuzz::scratchpath(),
      telquin::fuzz::checksworkers<telquin::fuzz::listworkershare>(data, size));
  if (!result.problem.empty()) {
    std::fprintf(stderr, "fuzz_list: %s\n", result.problem.c_str());
    std::abort();
  }
  return 0;
}

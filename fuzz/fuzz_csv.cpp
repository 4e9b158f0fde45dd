// libFuzzer entry point: any bytes as a CSV file (after a first byte that
// chooses the tabs and the pieces), read by the CSV reader and by the plain
// reader, whole and in the pieces that its borders give. A difference is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "csvtarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = telquin::fuzz::csvtarget(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz_csv: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// libFuzzer entry point: any bytes read as vCards, held to the plain reader
// call for call, and read again in pieces split where nextcardstart says,
// which must give the same calls as reading them whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vcardcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      telquin::fuzz::vcardproblem(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz_vcard: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

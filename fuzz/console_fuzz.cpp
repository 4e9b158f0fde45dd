// The console as the fuzz targets see it: there is never a key to wait for,
// and the failure exit throws instead of ending the process, so that a search
// line that is too long is checked like any other and the fuzzer goes on.
#include "console.h"
#include "targets.h"

namespace telquin {

bool flushed(std::FILE* out) { return std::fflush(out) == 0 && !std::ferror(out); }

int getkey() { return nokey; }

std::size_t editline(const char* /*prompt*/, char* /*buffer*/, std::size_t /*size*/,
                     std::FILE* /*in*/, std::FILE* /*out*/) {
  return noeditor;
}

bool isterminal(std::FILE* /*out*/) { return false; }

void failexit(std::FILE* out) {
  flushed(out);
  throw fuzz::programexit{};
}

}  // namespace telquin

// The fixed buffer of the result lines; on a terminal, control bytes of the
// fields are shown as '?'.
#include "results.h"

namespace telquin {
namespace {

// Into a file every write costs the system a fixed amount besides the copy,
// and pieces of 256 KiB (which still stay in the cache between being filled
// and being written) take about a tenth off the writing of a million people
// compared with 64 KiB. It is static rather than on the stack, where it would
// take a quarter of a Windows thread's stack.
char resultbuffer[std::size_t{1} << 18];

}  // namespace

resultlines::resultlines(std::FILE* out)
    : out_(out),
      buffer_(resultbuffer),
      size_(sizeof resultbuffer),
      hidecontrols_(isterminal(out)) {}

void resultlines::flush() {
  std::fwrite(buffer_, 1, used_, out_);
  used_ = 0;
}

}  // namespace telquin

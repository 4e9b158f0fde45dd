// The fixed buffer of the result lines; on a terminal, control bytes of the
// fields are shown as '?'.
#include "results.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "console.h"
#include "flushed.h"
#include "listbytes.h"

namespace telquin {
namespace {

// Into a file every write costs the system a fixed amount besides the copy,
// and pieces of 256 KiB (which still stay in the cache between being filled
// and being written) take about a tenth off the writing of a million people
// compared with 64 KiB. It is static rather than on the stack, where it would
// take a quarter of a Windows thread's stack.
char resultbuffer[std::size_t{1} << 18];

}  // namespace

resultlines::resultlines(std::FILE* out, bool bywidth)
    : out_(out),
      bywidth_(bywidth),
      buffer_(resultbuffer),
      size_(sizeof resultbuffer),
      hidecontrols_(isterminal(out)) {}

bool resultlines::beyondascii(const char* first, const char* second, const char* third) {
  std::uint64_t any = 0;
  for (const char* slot : {first, second, third}) {
    for (std::size_t at = 0; at + 8 <= slotsize; at += 8) {
      any |= loadword(reinterpret_cast<const unsigned char*>(slot) + at);
    }
  }
  return (any & highbits) != 0;
}

void resultlines::printshown(const char* first, const char* second, const char* third) {
  char shown[3][longestword + 1] = {};
  const char* const fields[3] = {first, second, third};
  for (int field = 0; field < 3; ++field) {
    const std::size_t length =
        hideutf8controls(fields[field], std::strlen(fields[field]), shown[field]);
    shown[field][length] = '\0';
  }
  printline(shown[0], shown[1], shown[2], true);
}

void resultlines::flush() {
  errno = 0;
  if (std::fwrite(buffer_, 1, used_, out_) != used_) {
    notewritefailure();
  }
  used_ = 0;
}

}  // namespace telquin

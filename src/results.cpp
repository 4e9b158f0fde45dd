// Result lines through a fixed buffer, each column written with copies of
// fixed size; on a terminal, control bytes of the fields are shown as '?'.
#include "results.h"

#include <cstring>

#include "console.h"
#include "directory.h"

namespace telquin {
namespace {

// Into a file every write costs the system a fixed amount besides the copy,
// and pieces of 256 KiB (which still stay in the cache between being filled
// and being written) take about a tenth off the writing of a million people
// compared with 64 KiB. It is static rather than on the stack, where it would
// take a quarter of a Windows thread's stack.
char resultbuffer[std::size_t{1} << 18];

// The widest column.
constexpr std::size_t padding = 24;
// How far past its start a line may write: two fields of 39 bytes with their
// spaces, then the third field's whole slot or its padding.
constexpr std::size_t longestwrite = 2 * (wordlimit + 1) + wordlimit + padding;

// Writes the field at to, left-aligned in width columns, and returns where
// the next byte goes. Copies of fixed size (the whole slot, then a run of
// spaces from the field's end) are cheaper than copies of the exact lengths;
// what they write past the column is overwritten by what follows.
char* column(char* to, const char* field, std::size_t width) {
  std::memcpy(to, field, slotsize);
  const std::size_t length = std::strlen(field);
  std::memset(to + length, ' ', padding);
  return to + (length > width ? length : width);
}

}  // namespace

resultlines::resultlines(std::FILE* out) : out_(out), hidecontrols_(isterminal(out)) {}

void resultlines::print(const char* first, const char* second, const char* third) {
  if (sizeof resultbuffer - used_ < longestwrite) {
    flush();
  }
  char* line = resultbuffer + used_;
  line = column(line, first, 18);
  *line++ = ' ';
  line = column(line, second, 18);
  *line++ = ' ';
  line = column(line, third, 24);
  if (hidecontrols_) {
    hidecontrols(resultbuffer + used_, static_cast<std::size_t>(line - resultbuffer) - used_);
  }
  *line++ = '\n';
  used_ = static_cast<std::size_t>(line - resultbuffer);
}

void resultlines::flush() {
  std::fwrite(resultbuffer, 1, used_, out_);
  used_ = 0;
}

}  // namespace telquin

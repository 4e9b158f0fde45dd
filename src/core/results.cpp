// The fixed buffer of the result lines; on a terminal, control bytes of the
// fields are shown as '?'.
#include "results.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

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

resultlines::resultlines(rowoutput out, bool bywidth)
    : out_(out.stream),
      layout_(bywidth, out.terminal),
      buffer_(resultbuffer),
      size_(sizeof resultbuffer) {}

bool rowlayout::beyondascii(const char* first, const char* second, const char* third) {
  std::uint64_t any = 0;
  for (const char* slot : {first, second, third}) {
    for (std::size_t at = 0; at + 8 <= slotsize; at += 8) {
      any |= loadword(reinterpret_cast<const unsigned char*>(slot) + at);
    }
  }
  return (any & highbits) != 0;
}

char* rowlayout::shownline(char* to, const char* first, const char* second,
                           const char* third) const {
  char shown[3][longestword + 1] = {};
  const char* const fields[3] = {first, second, third};
  for (int field = 0; field < 3; ++field) {
    const std::size_t length = hideutf8controls(fields[field], std::strlen(fields[field]),
                                                shown[field], straybytes::c1ashidden);
    shown[field][length] = '\0';
  }
  return laidout(to, shown[0], shown[1], shown[2], true);
}

bool resultlines::write(const char* bytes, std::size_t size) {
  if (writeerror_ != 0) {
    return false;
  }
  errno = 0;
  // A stream may take the bytes and fail all the same (a cookie stream of
  // glibc does): its error flag tells.
  if (std::fwrite(bytes, 1, size, out_) != size || std::ferror(out_) != 0) {
    writeerror_ = telquin::writeerror();
    return false;
  }
  return true;
}

bool resultlines::add(const char* lines, std::size_t size) {
  if (size == 0) {
    return writeerror_ == 0;  // a block without lines may have no room at all
  }
  if (size >= size_ / 4) {
    // Lines enough to be worth a write of their own: written where they
    // are, after what came before, instead of copied once more.
    return flush() && write(lines, size);
  }
  if (size > size_ - used_ && !flush()) {
    return false;
  }
  std::memcpy(buffer_ + used_, lines, size);
  used_ += size;
  return true;
}

bool resultlines::flush() {
  const bool written = write(buffer_, used_);
  used_ = 0;
  return written;
}

void resultblock::grow() {
  // Doubling keeps the copies to about one a line however many lines come.
  // The room is not cleared: only the pages the lines are written to take
  // memory, which keeps a block of a few lines as small as they are.
  const std::size_t room = std::max<std::size_t>(room_ * 2, std::size_t{1} << 14);
  std::unique_ptr<char[]> bytes(new char[room]);
  if (used_ > 0) {
    std::memcpy(bytes.get(), bytes_.get(), used_);
  }
  bytes_ = std::move(bytes);
  room_ = room;
}

}  // namespace telquin

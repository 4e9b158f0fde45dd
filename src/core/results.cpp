// The result lines into the writer's sheets; on a terminal, control bytes of the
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
resultlines::resultlines(rowoutput out, bool bywidth)
    : writer_(out.stream), layout_(bywidth, out.terminal), buffer_(writer_.sheet()) {}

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

bool resultlines::add(const char* lines, std::size_t size) {
  // Copied into the sheets, whole ones written as they fill, so that a
  // worker's block is free for its next lines at once.
  writeshere_ = true;
  while (size > 0) {
    if (used_ == rowwriter::sheetsize && !handover()) {
      return false;
    }
    const std::size_t taken = std::min(size, rowwriter::sheetsize - used_);
    std::memcpy(buffer_ + used_, lines, taken);
    used_ += taken;
    lines += taken;
    size -= taken;
  }
  return writeerror() == 0;
}

bool resultlines::flush() {
  const bool handed = handover();
  return writer_.finish() && handed;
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

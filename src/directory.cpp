// The directory's tables: created once each, in one piece, with large pages
// asked for where the system offers them.
#include "directory.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace telquin {
namespace {

// At a million people taking the tables' 4 KiB pages one fault at a time
// costs more than reading the list. On Linux the whole 2 MiB pages inside
// the table are asked for as huge pages, one fault each; where that is not
// offered nothing changes.
#if defined(__linux__)
void preferhugepages(char* table, std::size_t size) {
  constexpr std::uintptr_t hugepage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(table);
  const std::uintptr_t first = (begin + hugepage - 1) & ~(hugepage - 1);
  const std::uintptr_t last = (begin + size) & ~(hugepage - 1);
  if (last > first) {
    madvise(table + (first - begin), last - first, MADV_HUGEPAGE);
  }
}
#else
void preferhugepages(char* /*table*/, std::size_t /*size*/) {}
#endif

// The widest table has this many bytes a record.
constexpr std::size_t widest = slotsize;

// Creates one table of records times width bytes; empty when it cannot be
// had.
std::unique_ptr<char[]> createtable(std::size_t records, std::size_t width) {
  std::unique_ptr<char[]> table(new (std::nothrow) char[records * width]);
  if (table) {
    preferhugepages(table.get(), records * width);
  }
  return table;
}

}  // namespace

directory::directory(int people)
    : numpeople(people > 0 ? people : 0),
      firstname(nullptr),
      surname(nullptr),
      phone(nullptr),
      listed(nullptr),
      initials(nullptr) {
  const auto records = static_cast<std::size_t>(this->numpeople);
  if (static_cast<std::uint64_t>(records) > std::numeric_limits<std::size_t>::max() / widest) {
    return;  // a table's size would not fit a size_t
  }
  firstname_ = createtable(records, slotsize);
  surname_ = createtable(records, slotsize);
  phone_ = createtable(records, slotsize);
  listed_ = createtable(records, 1);
  initials_ = createtable(records, 2);
  created_ = firstname_ && surname_ && phone_ && listed_ && initials_;
  firstname = firstname_.get();
  surname = surname_.get();
  phone = phone_.get();
  listed = listed_.get();
  initials = initials_.get();
}

void directory::fill(char byte) {
  const auto records = static_cast<std::size_t>(numpeople);
  for (char* table : {firstname, surname, phone}) {
    std::memset(table, byte, records * slotsize);
  }
  std::memset(listed, byte, records);
  std::memset(initials, byte, records * 2);
}

char initialsofjoined(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  if (a[0] == '\0') {
    return static_cast<char>(initialsof(' ', b[0]));
  }
  return static_cast<char>(initialsof(a[0], a[1] == '\0' ? ' ' : a[1]));
}

}  // namespace telquin

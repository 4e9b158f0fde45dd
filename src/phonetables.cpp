// The phone tables: created once each, in one piece, with large pages asked
// for where the system offers them.
#include "phonetables.h"

#include <cstdint>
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

}  // namespace

std::unique_ptr<char[]> createtable(std::size_t bytes) {
  std::unique_ptr<char[]> table(new (std::nothrow) char[bytes]);
  if (table) {
    preferhugepages(table.get(), bytes);
  }
  return table;
}

phonetables::phonetables(int people, listencoding encoding)
    : numpeople_(people > 0 ? people : 0), encoding_(encoding) {
  const auto records = static_cast<std::size_t>(numpeople_);
  if (static_cast<std::uint64_t>(records) > std::numeric_limits<std::size_t>::max() / slotsize) {
    return;  // a table's size would not fit a size_t
  }
  firstname_ = createtable(records * slotsize);
  surname_ = createtable(records * slotsize);
  phone_ = createtable(records * slotsize);
  initials_ = createtable(records * 2);
  created_ = firstname_ && surname_ && phone_ && initials_;
}

}  // namespace telquin

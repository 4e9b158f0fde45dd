// The phone tables: created once each, in one piece, with large pages asked
// for where the system offers them.
#include "phonetables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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
  initials_ = createtable(initialsbytes(numpeople_));
  created_ = firstname_ && surname_ && phone_ && initials_;
}

const char* phonetables::longword(const char* slot) const {
  const char* const tables[3] = {firstname_.get(), surname_.get(), phone_.get()};
  const std::size_t size = static_cast<std::size_t>(numpeople_) * slotsize;
  for (std::uint64_t field = 0; field < 3; ++field) {
    if (slot >= tables[field] && slot < tables[field] + size) {
      const auto record = static_cast<std::uint64_t>(slot - tables[field]) / slotsize;
      const std::uint64_t key = record * 3 + field;
      const auto found = std::lower_bound(long_.keys.begin(), long_.keys.end(), key);
      if (found != long_.keys.end() && *found == key) {
        return long_.bytes.data() +
               long_.offsets[static_cast<std::size_t>(found - long_.keys.begin())];
      }
    }
  }
  return slot;
}

void longwords::keep(int record, int field, const char* word, std::size_t length) {
  keys.push_back(static_cast<std::uint64_t>(record) * 3 + static_cast<std::uint64_t>(field));
  offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
  bytes.insert(bytes.end(), word, word + length);
  bytes.push_back('\0');
}

void longwords::append(const longwords& later, int shift) {
  const auto base = static_cast<std::uint32_t>(bytes.size());
  const std::int64_t moved = 3 * std::int64_t{shift};
  std::transform(later.keys.begin(), later.keys.end(), std::back_inserter(keys),
                 [moved](std::uint64_t key) {
                   return static_cast<std::uint64_t>(static_cast<std::int64_t>(key) + moved);
                 });
  std::transform(later.offsets.begin(), later.offsets.end(), std::back_inserter(offsets),
                 [base](std::uint32_t offset) { return base + offset; });
  bytes.insert(bytes.end(), later.bytes.begin(), later.bytes.end());
}

}  // namespace telquin

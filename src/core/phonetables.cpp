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

// Under a sanitizer the tables come from its allocator, which checks every
// access to them and keeps to the size limit it is given.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TELQUIN_TABLESFROMALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TELQUIN_TABLESFROMALLOCATOR 1
#endif
#endif

#if defined(__linux__) && !defined(TELQUIN_TABLESFROMALLOCATOR)
namespace {

constexpr std::size_t hugepage = std::size_t{1} << 21;
constexpr std::size_t smallpage = std::size_t{1} << 12;

// Whether a table of bytes bytes is mapped apart from the allocator, on a
// large page's start: one that holds no whole large page is not.
bool mappedapart(std::size_t bytes) { return bytes >= hugepage; }

// The bytes of the small pages that hold bytes.
std::size_t inpages(std::size_t bytes) { return (bytes + smallpage - 1) & ~(smallpage - 1); }

}  // namespace

// A table from the allocator begins anywhere in a large page, and the part
// of that page it holds faults in small pages, as many as a large page at
// its end does: at a million people the four tables of a load took about
// 1,200 faults, where they now take about 170.
fieldtablememory fieldtable(std::size_t bytes) {
  if (!mappedapart(bytes)) {
    return fieldtablememory(createtable(bytes).release(), fieldtablefree{bytes});
  }
  // Mapped a large page longer than the table, then cut down to the table
  // from the first large page's start on.
  const std::size_t kept = inpages(bytes);
  if (kept > std::numeric_limits<std::size_t>::max() - hugepage) {
    return fieldtablememory(nullptr, fieldtablefree{bytes});
  }
  const std::size_t mapped = kept + hugepage;
  constexpr int access = PROT_READ | PROT_WRITE;
  constexpr int kind = MAP_PRIVATE | MAP_ANONYMOUS;
  // An anonymous mapping reads no file: its descriptor is -1, as POSIX has it.
  // cppcheck-suppress invalidFunctionArg
  void* const area = mmap(nullptr, mapped, access, kind, -1, 0);
  if (area == MAP_FAILED) {
    return fieldtablememory(nullptr, fieldtablefree{bytes});
  }
  char* const base = static_cast<char*>(area);
  const auto begin = reinterpret_cast<std::uintptr_t>(area);
  const std::size_t lead = (hugepage - begin % hugepage) % hugepage;
  if (lead > 0) {
    munmap(base, lead);
  }
  char* const table = base + lead;
  if (mapped > lead + kept) {
    munmap(table + kept, mapped - (lead + kept));
  }
  preferhugepages(table, bytes);
  return fieldtablememory(table, fieldtablefree{bytes});
}

void fieldtablefree::operator()(char* table) const {
  if (mappedapart(bytes)) {
    munmap(table, inpages(bytes));
  } else {
    delete[] table;
  }
}
#else
fieldtablememory fieldtable(std::size_t bytes) {
  return fieldtablememory(createtable(bytes).release(), fieldtablefree{bytes});
}

// The deleter takes the pointer the table's unique_ptr holds, as it holds it.
void fieldtablefree::operator()(char* table) const {  // NOLINT(readability-non-const-parameter)
  delete[] table;
}
#endif

phonetables::phonetables(int people, listencoding encoding)
    : numpeople_(people > 0 ? people : 0), encoding_(encoding) {
  const auto records = static_cast<std::size_t>(numpeople_);
  if (static_cast<std::uint64_t>(records) > std::numeric_limits<std::size_t>::max() / slotsize) {
    return;  // a table's size would not fit a size_t
  }
  firstname_ = fieldtable(records * slotsize);
  surname_ = fieldtable(records * slotsize);
  phone_ = fieldtable(records * slotsize);
  initials_ = fieldtable(initialsbytes(numpeople_));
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

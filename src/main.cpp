// The program driver: counts the phone list, creates the directory tables,
// has the list loaded, writes the banner and runs the search-and-key loop
// until Q or q.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#include "console.h"
#include "phonelist.h"
#include "search.h"

namespace {

// The tables cannot be had: the count does not fit the signed 32-bit record
// count or the size of a table, or an allocation failed.
[[noreturn]] void outofmemory() {
  std::fputs("\n\n***Not enough memory to load the TelquinList phone number list***", stdout);
  telquin::failexit(stdout);
}

// Creates one table of size characters, or ends the program.
char* createtable(std::size_t size) {
  char* table = new (std::nothrow) char[size];
  if (table == nullptr) {
    outofmemory();
  }
  return table;
}

}  // namespace

int main() {
  const std::int64_t lines = telquin::initialread();
  if (lines > std::numeric_limits<std::int32_t>::max() ||
      static_cast<std::uint64_t>(lines) >
          std::numeric_limits<std::size_t>::max() / telquin::slotsize) {
    outofmemory();
  }
  const int numpeople = static_cast<int>(lines);
  const std::size_t slots = static_cast<std::size_t>(numpeople);

  // Created once and never released: the end of the process reclaims them.
  // Static, so that they stay reachable until that end and a leak checker
  // does not report them after main returns.
  static char* const firstname = createtable(slots * telquin::slotsize);
  static char* const surname = createtable(slots * telquin::slotsize);
  static char* const phone = createtable(slots * telquin::slotsize);
  static char* const listed = createtable(slots);
  static char* const initials = createtable(slots * 2);

  const int loaded = telquin::read(firstname, surname, phone, initials, numpeople);

  std::fputs("Telquin phone number search: ", stdout);
  std::printf(loaded == 1 ? "%d person on the list" : "%d people on the list", loaded);
  std::fputs("\n\n", stdout);

  char again;
  do {
    telquin::mysearch(firstname, surname, phone, listed, initials, loaded);
    std::fputs("\n\nPress any key to try again, or 'Q' to quit\n\n", stdout);
    if (!telquin::flushed(stdout)) {
      return 1;  // nobody can see the prompt: do not wait for a key
    }
    const int key = telquin::getkey();
    if (key == telquin::nokey) {
      break;  // no console to answer: end as Q would
    }
    again = static_cast<char>(key & 0xFF);
  } while (again != 'Q' && again != 'q');
  return 0;
}

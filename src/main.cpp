// The program driver: counts the phone list, creates the directory, has the
// list loaded, writes the banner and runs the search-and-key loop until Q or
// q.
#include <cstdint>
#include <cstdio>
#include <limits>

#include "codepage.h"
#include "console.h"
#include "directory.h"
#include "listfile.h"
#include "loader.h"
#include "search.h"

namespace {

// The tables cannot be had: the count does not fit the signed 32-bit record
// count or the size of a table, or an allocation failed.
[[noreturn]] void outofmemory() {
  std::fputs("\n\n***Not enough memory to load the TelquinList phone number list***", stdout);
  telquin::failexit(stdout);
}

}  // namespace

int main() {
  telquin::listencoding encoding;
  const std::int64_t lines = telquin::initialread(telquin::listname, stdout, &encoding);
  if (encoding.utf8) {
    telquin::useutf8console();
  }
  if (lines > std::numeric_limits<std::int32_t>::max()) {
    outofmemory();
  }
  // Created once and released only at the end of the process. Static, so
  // that the tables stay reachable until that end and a leak checker does
  // not report them after main returns.
  static telquin::directory tables(static_cast<int>(lines));
  if (!tables.created()) {
    outofmemory();
  }
  tables.encoding = encoding;

  const int loaded = telquin::read(tables);

  std::fputs("Telquin phone number search: ", stdout);
  std::printf(loaded == 1 ? "%d person on the list" : "%d people on the list", loaded);
  std::fputs("\n\n", stdout);

  char again;
  do {
    telquin::mysearch(tables);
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

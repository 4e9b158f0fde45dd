// The loading step over the pieces of the list, and its reports.
#include "loader.h"

#include "byteclasses.h"

namespace telquin {

// Prints the kept lines first, then whatever count has beyond reportlimit as one summary, so
// reportlimit + 1 problems end in "1 more line with problems".
void writereports(const problemlog& problems, const char* path, std::FILE* out) {
  for (const std::string& line : problems.lines) {
    std::fprintf(out, "%s\n", line.c_str());
  }
  if (problems.count > reportlimit) {
    std::fprintf(out, "%s: %lld more line%s with problems\n", path,
                 static_cast<long long>(problems.count - reportlimit),
                 problems.count - reportlimit == 1 ? "" : "s");
  }
  if (problems.count > 0) {
    std::fputc('\n', out);
  }
}

int read(tablewriter tables, listfile& list, const char* path, std::FILE* out) {
  byteclasses load(tables, path);
  const unsigned char* begin;
  const unsigned char* end;
  while (list.next(&begin, &end)) {
    load.feed(begin, end);
  }
  // Comes after the last piece and before any result is taken: the reports, the words kept apart
  // and the record count are all read from load below.
  load.finish();
  writereports(load.problems(), path, out);
  tables.addlongwords(load.keptapart());
  tables.setfilled(load.filled());
  return load.filled();
}

}  // namespace telquin

// The loading step over the pieces of the list.
#include "loader.h"

#include "byteclasses.h"

namespace telquin {

int read(tablewriter tables, listfile& list, const char* path, std::FILE* out) {
  byteclasses load(tables, path, out);
  const unsigned char* begin;
  const unsigned char* end;
  while (list.next(&begin, &end)) {
    load.feed(begin, end);
  }
  load.finish();
  tables.setfilled(load.filled());
  return load.filled();
}

}  // namespace telquin

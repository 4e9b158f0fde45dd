// The whole load of a list: the counting step, the tables, the loading step.
#include "loadlist.h"

#include <cstdint>
#include <limits>

#include "listcount.h"
#include "listfile.h"
#include "loader.h"
#include "workers.h"

namespace telquin {
namespace {

// How the list is to be read, from what its count saw. A list is UTF-8 when
// it says so (a byte order mark), when it is ASCII, or when more of its
// lines hold valid UTF-8 beyond ASCII than lines are not valid UTF-8: one
// line that an old editor saved in Latin-1 does not make a list of names in
// many scripts a byte list. A list of a legacy code page, where no byte from
// 0x80 up forms UTF-8, keeps the byte rules. The invalid lines of a UTF-8
// list are checked line by line as they load, and reported.
listencoding encodingof(const utf8lines& lines, bool bom) {
  listencoding encoding;
  encoding.utf8 = bom || !lines.beyondascii() || lines.validlines() > lines.invalidlines();
  encoding.hasinvalidlines = lines.invalidlines() > 0;
  encoding.ascii = !lines.beyondascii();
  return encoding;
}

}  // namespace

loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname, int workers,
                    voice speaker, const std::function<void()>& aftercount) {
  loadedlist result;
  listfile list;
  if (!list.open(path)) {
    result.status = list.endless() ? loadstatus::endless : loadstatus::unreadable;
    result.reason = list.reason();
    return result;
  }
  result.status = loadstatus::toolarge;
  result.held = list.held();
  result.stamp = list.stamp();
  // About 30 bytes a person: the rule needs the size before the count.
  const int sharing = workersfor(static_cast<std::int64_t>(list.size() / 30), workers);
  countedlist counted = initialread(list, sharing);
  if (aftercount) {
    aftercount();
  }
  if (counted.lines > std::numeric_limits<int>::max()) {
    return result;
  }
  auto tables = std::make_unique<phonetables>(static_cast<int>(counted.lines),
                                              encodingof(counted.check, list.hasbom()));
  if (!tables->created() && sharing > 1) {
    // Several workers take more memory than one, for their threads and their
    // buffers: before the list counts as too large, the tables given back
    // are asked for again after a count by this thread alone, which then
    // loads alone too.
    tables.reset();
    counted = initialread(list, 1);
    tables = std::make_unique<phonetables>(static_cast<int>(counted.lines),
                                           encodingof(counted.check, list.hasbom()));
  }
  if (!tables->created()) {
    return result;
  }
  read(tablewriter(*tables), list, counted, shownname != nullptr ? shownname : path, reports,
       speaker);
  result.status = loadstatus::loaded;
  result.tables = std::move(tables);
  return result;
}

}  // namespace telquin

// The whole load of a list: the counting step, the tables, the loading step.
#include "loadlist.h"

#include <cstdint>
#include <limits>

#include "listfile.h"
#include "loader.h"
#include "stretches.h"
#include "unicode.h"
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
  encoding.invalidbytes = lines.invalidlines() > 0;
  encoding.ascii = !lines.beyondascii();
  return encoding;
}

loadedlist unreadable(int reason) {
  loadedlist result;
  result.status = loadstatus::unreadable;
  result.reason = reason;
  return result;
}

// The count and the encoding of an open list, by the one worker that reads
// it piece after piece, or in stretches by several.
struct countedlist {
  std::int64_t lines = 0;
  listencoding encoding;
  countedstretches stretches;  // with several workers
};

countedlist countlist(listfile& list, int workers) {
  countedlist counted;
  if (workers > 1) {
    counted.stretches = countstretches(list, workers);
    counted.lines = counted.stretches.lines;
    counted.encoding = encodingof(counted.stretches.check, list.hasbom());
    return counted;
  }
  utf8lines bytes;
  counted.lines = initialread(list, bytes);
  counted.encoding = encodingof(bytes, list.hasbom());
  return counted;
}

}  // namespace

loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname, int workers) {
  listfile counted;
  if (!counted.open(path)) {
    loadedlist result = unreadable(counted.reason());
    if (counted.endless()) {
      result.status = loadstatus::endless;
    }
    return result;
  }
  // About 30 bytes a person: the rule needs the size before the count.
  const int sharing = workersfor(static_cast<std::int64_t>(counted.size() / 30), workers);
  const countedlist count = countlist(counted, sharing);
  loadedlist result;
  result.status = loadstatus::toolarge;
  result.held = counted.held();
  if (count.lines > std::numeric_limits<int>::max()) {
    return result;
  }
  auto tables = std::make_unique<phonetables>(static_cast<int>(count.lines), count.encoding);
  if (!tables->created()) {
    return result;
  }
  const char* const name = shownname != nullptr ? shownname : path;
  if (sharing > 1) {
    // The stretches read the list at their offsets, as it was opened.
    readstretches(tablewriter(*tables), counted, count.stretches, name, reports);
  } else if (counted.held()) {
    counted.rewind();
    read(tablewriter(*tables), counted, name, reports);
  } else {
    listfile loading;
    if (!loading.open(path)) {
      return unreadable(loading.reason());
    }
    read(tablewriter(*tables), loading, name, reports);
  }
  result.status = loadstatus::loaded;
  result.tables = std::move(tables);
  return result;
}

}  // namespace telquin

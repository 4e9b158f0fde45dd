// The whole load of a list: the counting step, the tables, the loading step.
#include "loadlist.h"

#include <cstdint>
#include <limits>

#include "listfile.h"
#include "loader.h"
#include "unicode.h"

namespace telquin {
namespace {

// How the list is to be read, from what its count saw.
listencoding encodingof(const utf8check& bytes, bool bom) {
  listencoding encoding;
  encoding.utf8 = bom || bytes.valid();
  encoding.invalidbytes = !bytes.valid();
  encoding.ascii = !bytes.beyondascii();
  return encoding;
}

loadedlist unreadable(int reason) {
  loadedlist result;
  result.status = loadstatus::unreadable;
  result.reason = reason;
  return result;
}

}  // namespace

loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname) {
  listfile counted;
  if (!counted.open(path)) {
    loadedlist result = unreadable(counted.reason());
    if (counted.endless()) {
      result.status = loadstatus::endless;
    }
    return result;
  }
  utf8check bytes;
  const std::int64_t lines = initialread(counted, bytes);
  const listencoding encoding = encodingof(bytes, counted.hasbom());
  loadedlist result;
  result.status = loadstatus::toolarge;
  result.held = counted.held();
  if (lines > std::numeric_limits<int>::max()) {
    return result;
  }
  auto tables = std::make_unique<phonetables>(static_cast<int>(lines), encoding);
  if (!tables->created()) {
    return result;
  }
  const char* const name = shownname != nullptr ? shownname : path;
  if (counted.held()) {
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

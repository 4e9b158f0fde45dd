// The whole load of a list: the counting step, the tables, the loading step.
#include "loadlist.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>

#include "addressbook.h"
#include "codepages.h"
#include "decodedlist.h"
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

// Puts the UTF-8 of a plain list in place of its bytes when the command line
// names its code page; false when this system cannot read that page. A list
// without a page named keeps its bytes and the byte rules.
bool decodedasnamed(listfile& list, const listform& form) {
  if (form.encoding.empty() ||
      (form.format != listformat::plain && form.format != listformat::guessed)) {
    return true;
  }
  const codepage* const page = findcodepage(form.encoding);
  return page == nullptr || decodedlist(list, *page);
}

// The count, the tables and the loading of the open list on workers
// workers; null when the tables cannot be had or the list has too many
// lines for them. Throws std::bad_alloc when the memory for the work itself
// runs out; the reports are written only once the loading has ended.
std::unique_ptr<phonetables> fill(const listfile& list, int workers, const char* shownname,
                                  std::FILE* reports, voice speaker,
                                  const std::function<void()>& aftercount) {
  const countedlist counted = initialread(list, workers);
  if (aftercount) {
    aftercount();
  }
  if (counted.lines > std::numeric_limits<int>::max()) {
    return nullptr;
  }
  auto tables = std::make_unique<phonetables>(static_cast<int>(counted.lines),
                                              encodingof(counted.check, list.hasbom()));
  if (!tables->created()) {
    return nullptr;
  }
  read(tablewriter(*tables), list, counted, shownname, reports, speaker);
  return tables;
}

// fill, or for an address book its loading, but null for a load that ran
// out of memory.
std::unique_ptr<phonetables> fillwithin(const listfile& list, int workers, const char* shownname,
                                        std::FILE* reports, voice speaker,
                                        const std::function<void()>& aftercount, bookkind kind,
                                        const listform& form) {
  try {
    if (kind != bookkind::none) {
      return loadaddressbook(list, kind, form, workers, shownname, reports, speaker, aftercount);
    }
    return fill(list, workers, shownname, reports, speaker, aftercount);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname, int workers,
                    voice speaker, const std::function<void()>& aftercount, const listform& form) {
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
  // An address book is told by its own bytes, and decodes them itself.
  const bookkind kind = addressbookof(list, form);
  try {
    if (kind == bookkind::none && !decodedasnamed(list, form)) {
      result.status = loadstatus::unreadable;
      result.reason = EILSEQ;
      return result;
    }
  } catch (const std::bad_alloc&) {
    return result;
  }
  const char* const shown = shownname != nullptr ? shownname : path;
  // About 30 bytes a person: the rule needs the size before the count.
  const int sharing = workersfor(static_cast<std::int64_t>(list.size() / 30), workers);
  result.tables = fillwithin(list, sharing, shown, reports, speaker, aftercount, kind, form);
  if (!result.tables && sharing > 1) {
    // Several workers take more memory than one, for their threads and their
    // buffers: before the list counts as too large, it is counted and loaded
    // again by this thread alone.
    result.tables = fillwithin(list, 1, shown, reports, speaker, nullptr, kind, form);
  }
  if (result.tables) {
    result.status = loadstatus::loaded;
  }
  return result;
}

}  // namespace telquin

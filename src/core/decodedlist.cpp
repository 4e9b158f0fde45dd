// The list of a named code page, read whole and held as UTF-8.
#include "decodedlist.h"

#include <limits>
#include <new>
#include <string>

#include "transcode.h"

namespace telquin {

namespace {

// Every byte of the open list, as it was when it was opened.
std::string wholetext(const listfile& list) {
  if (list.size() > std::numeric_limits<std::size_t>::max()) {
    throw std::bad_alloc();
  }
  std::string bytes(static_cast<std::size_t>(list.size()), '\0');
  bytes.resize(list.readat(0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
  return bytes;
}

}  // namespace

bool decodedlist(listfile& list, const codepage& page) {
  if (list.hasbom()) {
    return true;  // read as UTF-8 already, the mark skipped
  }
  std::string utf8;
  {
    // The bytes go before the UTF-8 is copied into the list's pieces.
    const std::string bytes = wholetext(list);
    if (page.kind == pagekind::utf8) {
      list.hold(bytes, true);
      return true;
    }
    if (beginsutf16(bytes)) {
      utf16toutf8(bytes, utf8);
    } else if (!toutf8(page, bytes, utf8)) {
      return false;
    }
  }
  list.hold(utf8, true);
  return true;
}

}  // namespace telquin

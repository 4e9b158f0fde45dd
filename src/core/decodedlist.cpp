// The list of a named code page, read whole and held as UTF-8.
#include "decodedlist.h"

#include <limits>
#include <new>
#include <string>

#include "transcode.h"

namespace telquin {

bool decodedlist(listfile& list, const codepage& page) {
  if (list.hasbom()) {
    return true;  // read as UTF-8 already, the mark skipped
  }
  if (list.size() > std::numeric_limits<std::size_t>::max()) {
    throw std::bad_alloc();
  }
  std::string bytes(static_cast<std::size_t>(list.size()), '\0');
  if (!bytes.empty()) {
    bytes.resize(list.readat(0, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()));
  }
  if (page.kind == pagekind::utf8) {
    list.hold(bytes, true);
    return true;
  }
  std::string utf8;
  if (beginsutf16(bytes)) {
    utf16toutf8(bytes, utf8);
  } else if (!toutf8(page, bytes, utf8)) {
    return false;
  }
  bytes = std::string();  // its memory back before the text is copied once more
  list.hold(utf8, true);
  return true;
}

}  // namespace telquin

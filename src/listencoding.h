// How the bytes of a list are read: in UTF-8, or in a legacy code page by
// the byte rules; found while the list is counted, used by the loading, the
// search and the result lines.
#pragma once

namespace telquin {

// A list that begins with a UTF-8 byte order mark, or in which every byte
// above 0x7F belongs to a valid UTF-8 character, is a UTF-8 list; any other
// is in a legacy code page and keeps the byte rules (only A to Z fold, one
// column a byte). A list with a byte order mark may still hold bytes that are
// not valid UTF-8: the loading then checks it line by line. In a UTF-8 list
// of ASCII bytes only, the byte rules give what the Unicode ones would (only
// the typed text needs its fold), and the search and its result lines take
// their faster byte paths.
struct listencoding {
  bool utf8 = false;
  bool invalidbytes = false;
  bool ascii = false;  // no byte from 0x80 up after the byte order mark

  // Whether names are folded and measured by the Unicode rules.
  bool unicodenames() const { return utf8 && !ascii; }
};

}  // namespace telquin

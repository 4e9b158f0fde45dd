// How the bytes of a list are read: in UTF-8, or in a legacy code page by
// the byte rules; found while the list is counted, used by the loading, the
// search and the result lines.
#pragma once

namespace telquin {

// A list that begins with a UTF-8 byte order mark, that is ASCII, or that
// has more lines of valid UTF-8 beyond ASCII than lines that are not valid
// UTF-8, is a UTF-8 list; any other is in a legacy code page and keeps the
// byte rules (only A to Z fold, one column a byte). A UTF-8 list may still
// hold lines that are not valid UTF-8: the loading then checks it line by
// line, and those lines keep their bytes. In a UTF-8 list
// of ASCII bytes only, the byte rules give what the Unicode ones would (only
// the typed text needs its fold), and the search and its result lines take
// their faster byte paths.
struct listencoding {
  bool utf8 = false;
  bool hasinvalidlines = false;
  bool ascii = false;  // no byte from 0x80 up after the byte order mark

  // Whether names are folded and measured by the Unicode rules.
  bool unicodenames() const { return utf8 && !ascii; }
};

}  // namespace telquin

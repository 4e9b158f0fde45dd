// Text in another code page, or in UTF-16, turned into UTF-8: through the
// system's converter (iconv on POSIX, MultiByteToWideChar on Windows) for
// the code pages of the table, by the program itself for UTF-8, ASCII and
// UTF-16. A byte that cannot be read becomes U+FFFD: bad bytes never fail a
// conversion, and the time it takes grows with the text alone.
#pragma once

#include <string>
#include <string_view>

#include "codepages.h"

namespace telquin {

// The UTF-8 of bytes in the code page from, in utf8 (replaced); false, with
// utf8 empty, only when this system cannot convert from that page at all.
bool toutf8(const codepage& from, std::string_view bytes, std::string& utf8);

// Whether bytes begin with a UTF-16 byte order mark, little-endian (FF FE)
// or big-endian (FE FF).
bool beginsutf16(std::string_view bytes);

// The UTF-8 of a UTF-16 text that begins with its byte order mark, in utf8
// (replaced), without the mark; a surrogate without its other half becomes
// U+FFFD, and an odd last byte is dropped. False, with utf8 empty, when
// bytes do not begin with the mark.
bool utf16toutf8(std::string_view bytes, std::string& utf8);

// Appends bytes to utf8 with every byte that is not part of valid UTF-8
// written as U+FFFD (the UTF-8 and ASCII pages of toutf8).
void checkedutf8(std::string_view bytes, bool asciionly, std::string& utf8);

// Appends U+FFFD, the character of a byte that cannot be read.
void appendreplacement(std::string& utf8);

}  // namespace telquin

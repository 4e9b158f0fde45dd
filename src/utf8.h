// The one rule of UTF-8's lead bytes: how long a character is from its first
// byte. The key reader uses it to read a typed character whole, the checks
// and the fold of a UTF-8 list to decode one.
#pragma once

namespace telquin {

// How many bytes the UTF-8 character that begins with the byte lead has: 1
// for ASCII, 2 to 4 for a lead byte, and 0 for a byte that can begin no
// character (a continuation byte, C0, C1, F5 to FF).
constexpr int utf8length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// Whether c continues a character begun before it.
constexpr bool iscontinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace telquin

// What a terminal may be shown of the list and of file names: a control byte
// (0x00 to 0x1F, 0x7F) would drive it, and so would, in UTF-8, a C1 control
// (U+0080 to U+009F, U+009B being a whole CSI to xterm) or a bidirectional
// embedding, override or isolate control (U+202A to U+202E, U+2066 to
// U+2069), which reorders what follows so that a row could show other digits
// than it holds. On a terminal each of them shows as one '?' of one column,
// as ls does; files and pipes get every byte as it is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace telquin {

// Replaces every control byte of the length bytes at text by '?', in place.
inline void hidecontrols(char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      text[at] = '?';
    }
  }
}

// Copies the length bytes at text to into (room for length bytes) with every
// control byte, C1 control and bidirectional control in UTF-8 as one '?', and
// returns how many bytes it wrote. Every other byte, a joiner or a mark
// among them, stays.
std::size_t hideutf8controls(const char* text, std::size_t length, char* into);

// name as out may show it: with its controls hidden where out is a terminal,
// as it is anywhere else.
std::string shownname(const std::string& name, std::FILE* out);

}  // namespace telquin

// What a terminal may be shown of the list and of file names: a control byte
// (0x00 to 0x1F, 0x7F) would drive it, and so would, in UTF-8, a C1 control
// (U+0080 to U+009F, U+009B being a whole CSI to xterm) or a bidirectional
// embedding, override or isolate control (U+202A to U+202E, U+2066 to
// U+2069), which reorders what follows so that a row could show other digits
// than it holds. On a terminal each of them shows as one '?' of one column,
// as ls does; files and pipes get every byte as it is. A byte from 0x80 to
// 0x9F that begins no valid character, in a line of a UTF-8 list that is not
// valid UTF-8, is shown as '?' too: a terminal in an 8-bit mode takes it as a
// C1 control, 0x9B as CSI (in a legacy code page it is a letter, and stays;
// a file name keeps it too, as it may be a letter of the system's code
// page). This is the one statement of that rule: the rows, the file names in
// messages and Tab's list of names all show controls through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace telquin {

// What a hidden control shows as.
inline constexpr char hiddencontrol = '?';

// Whether the byte would drive a terminal: a C0 control or DEL.
constexpr bool iscontrolbyte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether the code point would drive or reorder a terminal: a C0 or C1
// control, DEL, or a bidirectional embedding, override or isolate control.
constexpr bool iscontrolcharacter(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

// byte as a terminal may be shown it, one byte at a time.
constexpr char shownbyte(char byte) {
  return iscontrolbyte(static_cast<unsigned char>(byte)) ? hiddencontrol : byte;
}

// Whether a byte that begins no valid UTF-8 character would drive a terminal
// in an 8-bit mode, which takes 0x80 to 0x9F as the C1 controls.
constexpr bool iseightbitcontrol(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

// Replaces every control byte of the length bytes at text by '?', in place.
inline void hidecontrols(char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    text[at] = shownbyte(text[at]);
  }
}

// What hideutf8controls does with a byte that begins no valid character.
enum class straybytes {
  kept,       // a file name's, which may be letters of the system's code page
  c1ashidden  // a field's or a name's of a UTF-8 list: 0x80 to 0x9F as '?'
};

// Copies the length bytes at text to into (room for length bytes) with every
// control byte, C1 control and bidirectional control in UTF-8 as one '?', and
// returns how many bytes it wrote. Every other byte, a joiner or a mark
// among them, stays, and so does a byte that begins no valid character,
// unless stray hides it.
std::size_t hideutf8controls(const char* text, std::size_t length, char* into, straybytes stray);

// A file's name as a terminal may show it when hidecontrols, else as it is.
std::string shownname(const std::string& name, bool hidecontrols);

// A name of a list in UTF-8 (utf8) or in a legacy code page as a terminal
// may show it: as the rows show their fields.
std::string shownlistname(const std::string& name, bool utf8);

}  // namespace telquin

// What the bytes of one key press mean on POSIX: the key strings of the
// terminfo entry of TERM (from the system's terminfo, through libtinfo),
// and the xterm and VT forms (CSI 1;m X, CSI n;m ~, SS3 X) whatever TERM
// says. Whether the terminal takes the bracketed-paste switches, and what
// clears its screen, are read from the same entry.
#pragma once

#include <string>

#include "keyaction.h"

namespace telquin::keys {

// What the whole key press press (its bytes as read) means. A press that
// does not begin with Escape is text as it is.
meaning meaningof(const std::string& press);

// Whether a CSI sequence of press so far is whole by the terminfo entry
// though its last byte is no CSI final (rxvt's Shift keys end in '$').
bool endsknownkey(const std::string& press);

// Whether the terminal may be sent the bracketed-paste switches: its
// terminfo entry has them (BE), or TERM names a terminal known to take them.
bool takespaste();

// Whether the terminfo entry of TERM has reverse video: else a selected row
// is marked by a character of its own.
bool showsreverse();

// What clears the terminal's screen and puts the cursor at its top: the
// terminfo entry's clear, else ESC [ H ESC [ 2 J.
std::string clearscreen();

// Whether the terminal can be edited on: any TERM but dumb. Unset, empty or
// unknown to terminfo, the keys mean what the xterm and VT forms say.
bool editable();

}  // namespace telquin::keys

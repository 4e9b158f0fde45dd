// What the bytes of one key press mean on POSIX: the key strings of the
// terminfo entry of TERM (from the system's terminfo, through libtinfo),
// and the xterm and VT forms (CSI 1;m X, CSI n;m ~, SS3 X) whatever TERM
// says. Whether the terminal takes the bracketed-paste switches is read
// from the same entry.
#pragma once

#include <string>

namespace telquin::keys {

// What a key press asks of the line editor.
enum class action {
  text,           // type text (a character, or a control key the editor binds)
  ignored,        // nothing: a function key, PgUp, an unknown sequence
  left,           // a character back
  right,          // a character on
  wordleft,       // a word back
  wordright,      // a word on
  home,           // the start of the line
  end,            // the end of the line
  deletenext,     // delete the character under the cursor
  wordbackspace,  // delete the word before the cursor
  worddelete,     // delete the word after the cursor
  previous,       // the earlier search in the history
  next,           // the later one
  enter,          // end the line
  paste,          // the start of a bracketed paste
};

struct meaning {
  action what = action::ignored;
  std::string text;  // for action::text: what to type
};

// What the whole key press press (its bytes as read) means. A press that
// does not begin with Escape is text as it is.
meaning meaningof(const std::string& press);

// Whether a CSI sequence of press so far is whole by the terminfo entry
// though its last byte is no CSI final (rxvt's Shift keys end in '$').
bool endsknownkey(const std::string& press);

// Whether the terminal may be sent the bracketed-paste switches: its
// terminfo entry has them (BE), or TERM names a terminal known to take them.
bool takespaste();

// Whether TERM names a terminal that can be edited on: set, and not dumb.
bool editable();

}  // namespace telquin::keys

// What a key press asks of the line editor, whatever platform read it: the
// action and, for typed text, the text. The key readers make these; the
// edited line applies them.
#pragma once

#include <cstddef>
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
  pageup,         // a screenful back (the finder's selection; the line has no use for it)
  pagedown,       // a screenful on
  yankpop,        // after a yank, the kill before the one it typed (Alt-Y)
  paste,          // the start of a bracketed paste
};

// How many actions there are, for tables indexed by action.
constexpr std::size_t actioncount = static_cast<std::size_t>(action::paste) + 1;

struct meaning {
  action what = action::ignored;
  std::string text;  // for action::text: what to type
};

}  // namespace telquin::keys

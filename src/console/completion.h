// Tab completion at the search prompt, on the console's side: the console
// knows no tables, so the completer the dialogue hands to the typed line is
// kept here while the line is read, and the line editor asks it.
#pragma once

#include "consoleport.h"

namespace telquin {

// Sets how Tab completes at the search prompt; an empty one (the default)
// completes nothing and rings the bell.
void setcompleter(completer completes);
const completer& namecompleter();

}  // namespace telquin

// Tab at the search prompt on POSIX: the typed text completed to a name of
// the list, through the completer that the dialogue registers (the console
// knows no tables), and the candidates listed below the line.
#pragma once

#include <histedit.h>

namespace telquin {

// Completes the text before the cursor of edited to the longest start that
// all the names found for it share, in the list's spelling of the first;
// with nothing to add and several names, lists them when secondtab (at most
// rows - 2 of them, then how many more) and has the line redrawn. Rings
// the bell when no name is found. Returns libedit's next step.
unsigned char completename(EditLine* edited, bool secondtab, int rows);

}  // namespace telquin

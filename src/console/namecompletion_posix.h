// Tab at the search prompt on POSIX: the typed text completed to a name of
// the list, through the completer that the dialogue registers (the console
// knows no tables), and the candidates listed below the line.
#pragma once

#include <cstddef>
#include <string>

#include "lineeditor.h"

namespace telquin {

// Completes the text before the cursor to the longest start that all the
// names found for it share, in the list's spelling of the first, up to what
// the line can hold; with nothing to add and several people found, lists
// the names below the line when secondtab, as many as fit in rows rows of
// the window with the line, then how many more, and draws the line again
// below them. Rings the bell when nobody is found. Returns what to write.
std::string completename(lineeditor& editor, bool secondtab, std::size_t rows);

}  // namespace telquin

// Tab at the search prompt on POSIX: the typed text completed to a name of
// the list, through the completer that the dialogue registers (the console
// knows no tables), and the candidates listed below the line.
#pragma once

#include <histedit.h>

#include <string>

namespace telquin {

// The bytes decoded in the locale's charset as wide characters; an invalid
// byte is dropped, and so are control characters unless withcontrols (a
// name could hold some, and they must not reach the line as editing codes).
std::wstring widened(const std::string& bytes, bool withcontrols = false);

// Completes the text before the cursor of edited to the longest start that
// all the names found for it share, in the list's spelling of the first;
// with nothing to add and several names, lists them when secondtab (at most
// rows - 2 of them, then how many more) and has the line redrawn. Rings
// the bell when no name is found. Returns libedit's next step.
unsigned char completename(EditLine* edited, bool secondtab, int rows);

}  // namespace telquin

// The console's code pages on Windows as the console's typed line sees
// them: while a UTF-8 list is shown the console is UTF-8, and a typed line is
// then read in wide characters, which the C runtime's line input cannot.
#pragma once

#include <cstddef>
#include <cstdio>

namespace telquin {

// Whether a line typed at in must be read by readutf8console: the console
// has been switched to UTF-8 and in is its standard input.
bool utf8consoleinput(const std::FILE* in);

// Reads one typed line from the console as UTF-8: stores up to size - 1
// bytes of it in buffer with a NUL and sets *length; false at the end of
// input (Ctrl-Z, or the console's input failed), with the line empty.
bool readutf8console(char* buffer, std::size_t size, std::size_t* length);

}  // namespace telquin

// The console's character set while a UTF-8 list is shown: on Windows the
// console's output and input code pages are switched to UTF-8 and the
// earlier ones restored on every way out, and typed lines are read from the
// console in wide characters; a POSIX terminal takes the bytes as they are,
// so there nothing changes.
#pragma once

#include <cstddef>
#include <cstdio>

namespace telquin {

// Switches the console to UTF-8 for the rest of the run, and sees to it that
// the code pages found are restored at exit, by a failure exit or by Ctrl-C.
void useutf8console();

// Reads one typed line from the console as UTF-8, where the C runtime's line
// input cannot (a Windows console switched by useutf8console, with in its
// standard input): stores up to limit bytes of it in buffer with a NUL,
// sets *length and *ended (true at the end of input, with the line empty)
// and returns true. Returns false, reading nothing, everywhere else.
bool readutf8console(const std::FILE* in, char* buffer, std::size_t limit, std::size_t* length,
                     bool* ended);

}  // namespace telquin

// One key press read whole from the controlling terminal on POSIX, as the
// key reader and the line editor both read it: all the codes that one key
// sends (an escape sequence, Alt with a key, a UTF-8 character), even when
// a slow link brings them a little apart, and the text of a bracketed paste.
#pragma once

#include <string>

namespace telquin::keys {

// Waits for a key press and stores all its codes in press: returns its first
// code (0 to 255), or what terminal::waitcode returned instead of a first
// code (interrupted, timedout, nokey, readergone with watchoutput). A code
// that cannot belong to the key stays queued for the next read.
int readpress(std::string& press, bool watchoutput);

// After the start of a bracketed paste: the pasted bytes up to its end mark,
// which is no part of them (or up to the end of the terminal's input).
std::string readpaste();

}  // namespace telquin::keys

// The console's character set while a UTF-8 list is shown: on Windows the
// console's output and input code pages are switched to UTF-8 and the
// earlier ones restored on every way out; a POSIX terminal takes the bytes
// as they are, so there nothing changes.
#pragma once

namespace telquin {

// Switches the console to UTF-8 for the rest of the run, and sees to it that
// the code pages found are restored at exit, by a failure exit or by Ctrl-C.
void useutf8console();

}  // namespace telquin

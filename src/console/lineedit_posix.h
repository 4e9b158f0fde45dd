// The line editor at the search prompt on POSIX, as the console's typed
// line uses it: the program's own editor (lineeditor.h) on the program's
// own key reader, with this session's searches as its history, on the
// controlling terminal only.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "consoleport.h"
#include "editbuffer.h"
#include "flushed.h"

namespace telquin {

// Shows prompt and reads one line with the line editor, when in and out are
// both the controlling terminal and TERM is not dumb: stores up to size - 1
// bytes of it in buffer with a NUL, sets *length and *result (endofinput
// for Ctrl-D on an empty line or a terminal that has gone, outputgone when
// out cannot be written) and returns true. With a characterlimit, in a
// locale of UTF-8, the editor refuses characters past that many (bell).
// Returns false, having read and written nothing, when there is nothing to
// edit on.
bool editline(const char* prompt, char* buffer, std::size_t size, std::size_t* length,
              typedresult* result, std::FILE* in, std::FILE* out, std::size_t characterlimit);

// Keeps the editor's history in the file at path (see keephistory).
void keepeditorhistory(const std::string& path);

// What the editor edits in this locale: clusters of UTF-8 where the
// locale's character set is UTF-8; bytes, one column each, in any other
// (C, POSIX, a Latin-1 locale).
editmode localemode();

// Whether the last line was read with the line editor: then a paste at the
// key wait is its next line.
bool editorinuse();

// Has the bytes of a paste typed at the prompt, after what is waiting to be
// typed already: a Tab is a space, as in the list, other control codes are
// dropped (so a paste runs no editing command), and each line end ends a
// line; an empty line is dropped while lineempty.
void typepasted(const std::string& pasted, bool lineempty);

}  // namespace telquin

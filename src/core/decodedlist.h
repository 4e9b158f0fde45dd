// A list in a code page that the command line names (--encoding): its
// whole text turned into UTF-8 and held in memory, so that it is counted,
// loaded, searched and shown as a UTF-8 list.
#pragma once

#include "codepages.h"
#include "listfile.h"

namespace telquin {

// Reads the whole of the open list and puts its text in UTF-8 in its place,
// after a UTF-8 byte order mark. A text that begins with a byte order mark
// of its own is read by that mark whatever page says (UTF-16 turned into
// UTF-8, UTF-8 kept); a list of the UTF-8 page keeps its bytes, so that a
// line that is not valid UTF-8 is reported as in any UTF-8 list. False when
// this system cannot convert from page. Throws std::bad_alloc when the
// memory for the text runs out.
bool decodedlist(listfile& list, const codepage& page);

}  // namespace telquin

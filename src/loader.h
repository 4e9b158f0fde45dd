// The loading step, read: the words of an open list into the field slots of
// its tables, one record per line with words, and the report of the lines
// that do not hold exactly three words of at most 39 bytes. The fast path of
// usual lines and the byte classes do the work; this drives them over the
// list's pieces.
#pragma once

#include <cstdio>

#include "listfile.h"
#include "phonetables.h"

namespace telquin {

// Loads the open list from its start into the field tables that tables
// writes to, and fills their initials. Each line with words gives one
// record: its first three words, a missing one empty, more dropped; no more
// records than the tables have room for. Lines with problems are reported on
// out, naming the list by path, before anything else is written. Sets the
// records filled and returns their number; every slot below that holds a
// NUL-terminated string without '_' or '-'.
int read(tablewriter tables, listfile& list, const char* path, std::FILE* out);

struct problemlog;

// Writes the problem reports of a load on out: the lines reported one by one,
// how many more had problems, and a blank line after them.
void writereports(const problemlog& problems, const char* path, std::FILE* out);

}  // namespace telquin

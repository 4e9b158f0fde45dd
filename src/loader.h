// The loading step: the list's words into the directory's field slots, one
// record per line with words, and the report of the lines that do not hold
// exactly three words of at most 39 bytes.
#pragma once

#include <cstdio>
#include <memory>

#include "directory.h"
#include "listfile.h"

namespace telquin {

// Loads the list at path again into the field tables of tables, and fills
// its initials. Each line with words gives one record: its first three
// words, a missing one empty, more dropped; no more records than the tables
// have room for. Lines with problems are reported on out, once, before
// anything else is written. Sets tables.filled to the records filled and
// returns it; every slot below that holds a NUL-terminated string without
// '_' or '-'. A list that cannot be opened or read ends the program as
// initialread does.
int read(directory& tables, const char* path = listname, std::FILE* out = stdout);

// The same for a list that is open already, from its start; path names it
// in the reports.
int read(directory& tables, listfile& list, const char* path, std::FILE* out);

// The whole load of the list at path, as the program makes it: counted, its
// encoding found, tables created for it with that encoding, and filled by
// read, with the reports on out. A list that cannot be read ends the program
// as initialread does; nullptr when the tables cannot be had.
std::unique_ptr<directory> loadlist(const char* path, std::FILE* out = stdout);

}  // namespace telquin

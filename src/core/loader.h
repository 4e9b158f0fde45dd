// The loading step, read: the words of an open list into the field slots of
// its tables, one record per line with words, and the report of the lines
// that do not hold exactly three words of at most 39 bytes. The stretches of
// the count are loaded a worker each (one alone for one worker) by the byte
// classes, which hand the usual lines to the fast path; what the stretches
// find is merged in line order: the line counts give each stretch its first
// record and line number, and the problem reports and the long words add
// up to exactly what one stretch over the whole list finds.
#pragma once

#include <cstdio>

#include "listcount.h"
#include "listencoding.h"
#include "listfile.h"
#include "phonetables.h"
#include "texts.h"

namespace telquin {

// Loads the open list, in the stretches that initialread counted it in,
// into the field tables that tables writes to, and fills their initials.
// Each line with words gives one record: its first three words, a missing
// one empty, more dropped; no more records than the tables have room for.
// Lines with problems are reported on out in speaker's form, naming the
// list by path, before anything else is written; a line with a NUL byte is
// among them where the dialogue's own texts do not speak (nulsreported).
// Sets the records filled and returns their number; every slot below that
// holds a NUL-terminated string without '_' or '-'.
int read(tablewriter tables, const listfile& list, const countedlist& counted, const char* path,
         std::FILE* out, voice speaker = voice::dialogue);

// Whether the lines with a NUL byte are reported: always to a command, and
// in the dialogue only for a UTF-8 list with names beyond ASCII, so that a
// list of ASCII or of a legacy code page shows the dialogue as it always
// has.
bool nulsreported(voice speaker, const listencoding& encoding);

struct problemlog;

// Writes the problem reports of a load on out: the lines reported one by one
// and how many more had problems; the dialogue puts a blank line after them,
// a command the program's name before each line.
void writereports(const problemlog& problems, const char* path, std::FILE* out,
                  voice speaker = voice::dialogue);

}  // namespace telquin

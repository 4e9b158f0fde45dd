// One search of the phone list: the prompt, the typed line and its length
// test, the forward pass (first name, surname) and the reverse pass (surname,
// first name) over the directory, the lookup by phone number, the result
// lines and the no-match text.
#pragma once

#include <cstdio>

#include "directory.h"

namespace telquin {

// The longest search text: a first name and a surname of 39 bytes each,
// joined by one space.
inline constexpr int searchlimit = 79;

// Runs one whole search over the filled records of tables: asks for a part
// of the name on out, reads one line from in and prints every record whose
// folded "first surname" begins with it, then every other record whose
// "surname first" does, or "** No matches **". listed gets 'y' for the
// records of the forward pass. A line of 80 bytes or more ends the program
// with status 1 after one key. Returns false, after the line end and with
// nothing searched, when the input has ended: the end of input ends the
// program as Q does.
bool mysearch(directory& tables, std::FILE* in = stdin, std::FILE* out = stdout);

// One search for typed (at most searchlimit bytes: it is folded
// and cleaned here) without the dialogue: prints on out the result lines of
// the forward and the reverse pass, then those of the number lookup, and
// returns whether it printed any. Writes no no-match text.
bool findpeople(directory& tables, const char* typed, std::FILE* out = stdout);

}  // namespace telquin

// One search of the phone list: the prompt, the typed line and its length
// test, the forward pass (first name, surname) and the reverse pass (surname,
// first name) over the directory tables, the result lines and the no-match
// text; and the two text functions of the search, concat and lower.
#pragma once

#include <cstdio>

namespace telquin {

// The longest search text: a first name and a surname of 39 bytes each,
// joined by one space.
inline constexpr int searchlimit = 79;

// Runs one whole search: asks for a part of the name on out, reads one line
// from in and prints every record whose folded "first surname" begins with
// it, then every other record whose "surname first" does, or
// "** No matches **". listed gets 'y' for the records of the forward pass.
// initials holds the initials of both joined names of each record (see read). A
// line of 80 bytes or more ends the program with status 1 after one key.
void mysearch(const char* firstname, const char* surname, const char* phone, char* listed,
              const char* initials, int numpeople, std::FILE* in = stdin, std::FILE* out = stdout);

// Writes into ptemp (80 characters at least) the field of record count of the
// first table, one space and the field of record count of the second table.
void concat(char* ptemp, const char* firstname, const char* surname, int count);

// Folds A to Z to a to z in place, up to the NUL; every other byte stays.
void lower(char* text);

}  // namespace telquin

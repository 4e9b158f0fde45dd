// The dialogue's round, beside the driver: the search prompt, the typed
// line and its length test, the search, the no-match text, and the repeat
// prompt with its key. Each part returns what happened, and the driver
// decides whether the program goes on.
#pragma once

#include <cstdio>

#include "phonetables.h"
#include "search.h"

namespace telquin {

// How one round of searching ended.
enum class roundend {
  searched,    // the search ran and printed its rows or "** No matches **"
  endofinput,  // the typed input has ended: nothing was searched
  outputgone,  // out cannot be written: nobody can see the prompt
  toolong,     // the typed line had 80 bytes or more: its message is written
};

// One search of the dialogue over the filled records of tables: asks for a
// part of the name on out, reads one line from in and prints every record
// whose folded "first surname" begins with it, then every other record whose
// "surname first" does, or "** No matches **". flags are reset once a round, so
// that one that ends with the input leaves none of the search before it. workers is findpeople's
// worker count (0: by the rule).
roundend mysearch(const phonetables& tables, listedflags& flags, std::FILE* in = stdin,
                  std::FILE* out = stdout, int workers = 0);

// What the key after a search asks for.
enum class nextstep {
  again,       // any key but Q or q
  quit,        // Q or q, or no console to answer
  outputgone,  // out cannot be written, or its reader went during the wait
};

// Writes the repeat prompt on out and reads one key from the console.
nextstep askagain(std::FILE* out = stdout);

}  // namespace telquin

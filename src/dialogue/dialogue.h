// The dialogue's round, beside the driver: the search prompt, the typed
// line and its length test, the search, the no-match text, and the repeat
// prompt with its key. It reads and waits through the console it is given,
// and each part returns what happened: the driver decides whether the
// program goes on.
#pragma once

#include <cstdio>

#include "consoleport.h"
#include "phonetables.h"
#include "search.h"

namespace telquin {

// How one round of searching ended.
enum class roundend {
  searched,    // the search ran and printed its rows or "** No matches **"
  endofinput,  // the typed input has ended: nothing was searched
  outputgone,  // out cannot be written: nobody can see the prompt or the rows
  toolong,     // the typed line had 80 bytes or more: its message is written
};

// A round's end, and when a write to out failed, the system's reason (0
// when out went in another way, such as the key wait's reader going).
struct roundresult {
  roundend how = roundend::searched;
  int writeerror = 0;
  bool operator==(roundend other) const { return how == other; }
  bool operator!=(roundend other) const { return how != other; }
};

// One search of the dialogue over the filled records of tables: asks for a
// part of the name on out, reads one line from in through console and
// prints every record whose folded "first surname" begins with it, then
// every other record whose "surname first" does (then, with marks made with
// laterwords, those the word passes find), or "** No matches **". workers
// is findpeople's worker count (0: by the rule).
roundresult mysearch(consoleport& console, const phonetables& tables, searchmarks& marks,
                     std::FILE* in = stdin, std::FILE* out = stdout, int workers = 0);

// What the key after a search asks for.
enum class nextstep {
  again,       // any key but Q or q
  quit,        // Q or q, or no console to answer
  outputgone,  // out cannot be written, or its reader went during the wait
};

struct keyresult {
  nextstep next = nextstep::again;
  int writeerror = 0;  // as in roundresult
  bool operator==(nextstep other) const { return next == other; }
  bool operator!=(nextstep other) const { return next != other; }
};

// Writes the repeat prompt on out and reads one key from console.
keyresult askagain(consoleport& console, std::FILE* out = stdout);

}  // namespace telquin

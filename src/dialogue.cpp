// The dialogue's round: the search prompt, the typed line, the search, and
// the key that follows it.
#include "dialogue.h"

#include <utility>

#include "bounds.h"
#include "console.h"
#include "utf8.h"

namespace telquin {

roundend mysearch(const phonetables& tables, listedflags& flags, std::FILE* in, std::FILE* out,
                  int workers) {
  // A round that searches nothing leaves no flags of the search before it;
  // a search resets them itself.
  const auto unsearched = [&](roundend how) {
    flags.unlistall(tables.filled());
    return how;
  };
  char line[typedlimit + 1];
  std::size_t length = 0;
  // Tab completes from these tables, and only while they are the ones read.
  setcompleter([&tables](const char* typed, std::size_t most) {
    namecandidates found = findcandidates(tables, typed, most);
    return completion{std::move(found.common), std::move(found.names), found.count};
  });
  const typed got = readtyped("Enter a part of the name: ", line, sizeof line, &length, in, out);
  setcompleter({});
  if (got == typed::outputgone) {
    return unsearched(roundend::outputgone);
  }
  std::fputs("\n", out);
  if (got == typed::endofinput) {
    return unsearched(roundend::endofinput);
  }
  // At a list of names beyond ASCII the limit counts characters, else bytes.
  const std::size_t typedlength =
      tables.encoding().unicodenames() ? countcharacters(line, length) : length;
  if (typedlength > searchlimit) {
    std::fputs("Search string too long!  Re-start the program and stop messing around!\n\n", out);
    return unsearched(roundend::toolong);
  }
  if (!findpeople(tables, flags, line, out, workers)) {
    std::fputs("** No matches **", out);
  }
  return roundend::searched;
}

nextstep askagain(std::FILE* out) {
  std::fputs("\n\nPress any key to try again, or 'Q' to quit\n\n", out);
  if (!flushed(out)) {
    return nextstep::outputgone;  // nobody can see the prompt: do not wait for a key
  }
  const int key = getkey();
  if (key == readergone) {
    return nextstep::outputgone;  // nobody can see what the key would bring
  }
  if (key == nokey) {
    return nextstep::quit;  // no console to answer: end as Q would
  }
  const char again = static_cast<char>(key & 0xFF);
  return again == 'Q' || again == 'q' ? nextstep::quit : nextstep::again;
}

}  // namespace telquin

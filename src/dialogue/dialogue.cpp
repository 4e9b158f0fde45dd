// The dialogue's round: the search prompt, the typed line, the search, and
// the key that follows it.
#include "dialogue.h"

#include <string>
#include <utility>

#include "bounds.h"
#include "candidates.h"
#include "flushed.h"
#include "shown.h"
#include "texts.h"
#include "utf8.h"

namespace telquin {

roundresult mysearch(consoleport& console, const phonetables& tables, searchmarks& marks,
                     std::FILE* in, std::FILE* out, int workers) {
  const auto unsearched = [](roundend how, int writeerror = 0) {
    return roundresult{how, writeerror};
  };
  char line[typedlimit + 1];
  std::size_t length = 0;
  // Tab completes from these tables, and only while they are the ones read.
  // Its names are listed on the terminal, so they go there as rows would.
  const completer completes = [&tables](const char* typed, std::size_t most) {
    namecandidates found = findcandidates(tables, typed, most);
    for (std::string& name : found.names) {
      name = shownlistname(name, tables.encoding().utf8);
    }
    return completion{std::move(found.common), std::move(found.names), found.count, found.distinct};
  };
  // Where the limit counts characters, the line editor refuses them past it.
  const std::size_t characterlimit = tables.encoding().unicodenames() ? searchlimit : 0;
  const typedresult got = console.readline(searchprompt, line, sizeof line, &length, in, out,
                                           completes, characterlimit);
  if (got == typed::outputgone) {
    return unsearched(roundend::outputgone, got.writeerror);
  }
  std::fputs("\n", out);
  if (got == typed::endofinput) {
    return unsearched(roundend::endofinput);
  }
  // At a list of names beyond ASCII the limit counts characters, else bytes.
  const std::size_t typedlength =
      tables.encoding().unicodenames() ? countcharacters(line, length) : length;
  if (typedlength > searchlimit) {
    std::fprintf(out, "%s\n\n", toolongtext);
    return unsearched(roundend::toolong);
  }
  const searchresult found =
      findpeople(tables, marks, line, rowoutput{out, console.isterminal(out)}, workers);
  if (found.writeerror != 0) {
    return roundresult{roundend::outputgone, found.writeerror};
  }
  if (!found.found) {
    std::fputs(nomatchestext, out);
  }
  return roundresult{};
}

keyresult askagain(consoleport& console, std::FILE* out) {
  std::fprintf(out, "\n\n%s\n\n", keyprompt);
  const int failure = flushfailure(out);
  if (failure != 0) {
    return keyresult{nextstep::outputgone, failure};  // nobody can see the prompt: no key wait
  }
  const int key = console.waitkey();
  if (key == readergone) {
    return keyresult{nextstep::outputgone, 0};  // nobody can see what the key would bring
  }
  if (key == nokey) {
    return keyresult{nextstep::quit, 0};  // no console to answer: end as Q would
  }
  const char again = static_cast<char>(key & 0xFF);
  return keyresult{again == 'Q' || again == 'q' ? nextstep::quit : nextstep::again, 0};
}

}  // namespace telquin

// The platform-neutral half of the console: the failure exit, and the real
// console as the dialogue's interface.
#include "console.h"

#include <cstdlib>
#include <utility>

#include "completion.h"

namespace telquin {
namespace {

const char* waitprompt = keyprompt;

}  // namespace

const char* keywaitprompt() { return waitprompt; }

void failexit(std::FILE* out) {
  const int failure = flushfailure(out);
  if (failure == 0) {
    waitprompt = nullptr;  // the failure message is not the console's to show again
    getkey();
  } else {
    reportwritefailure(failure);
  }
  std::exit(1);
}

typedresult terminalconsole::readline(const char* prompt, char* buffer, std::size_t size,
                                      std::size_t* length, std::FILE* in, std::FILE* out,
                                      const completer& completes, std::size_t characterlimit) {
  // Tab completes through completes only while this line is read: the
  // tables it completes from may change before the next.
  setcompleter(completes);
  const typedresult got = readtyped(prompt, buffer, size, length, in, out, characterlimit);
  setcompleter({});
  return got;
}

bool terminalconsole::isterminal(std::FILE* out) { return telquin::isterminal(out); }

}  // namespace telquin

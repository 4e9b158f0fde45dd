// What the dialogue needs of a console, as an interface it is given: the
// typed line at the search prompt (with Tab's completion), one key, and
// whether an output is a terminal. The program gives it the real console
// (the console's terminalconsole); the tests and the fuzz targets give it a
// stand-in that reads lines from a stream and has no keys. The dialogue
// links nothing of the console itself.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "streamline.h"

namespace telquin {

// What waitkey returns when no key can be read: there is no console (cron,
// CI, ssh -T) or its key input has ended.
inline constexpr int nokey = -1;

// What waitkey returns when standard output is a pipe whose reader has gone
// during the wait: nobody will see what a key would bring.
inline constexpr int readergone = -2;

// What Tab at the search prompt completes a typed text to: the longest
// start that every name found for it shares, some of the distinct names (in
// the order the search shows them, as a terminal may be shown them, each
// once with " (N)" after it when N people have it), how many people were
// found, and how many distinct names there are in all, so that
// distinct - names.size() are left unlisted.
struct completion {
  std::string common;
  std::vector<std::string> names;
  std::size_t count = 0;
  std::size_t distinct = 0;
};

// Gives the completion of typed, with at most most distinct names.
using completer = std::function<completion(const char* typed, std::size_t most)>;

class consoleport {
 public:
  virtual ~consoleport() = default;

  // Shows prompt on out and reads one line from in, as the console's
  // readtyped does, with Tab completing through completes while the line is
  // read (an empty one completes nothing). A line editor refuses characters
  // past characterlimit (0: no limit of its own) where it counts them.
  virtual typedresult readline(const char* prompt, char* buffer, std::size_t size,
                               std::size_t* length, std::FILE* in, std::FILE* out,
                               const completer& completes, std::size_t characterlimit) = 0;

  // Waits for one key press and returns its first code (0 to 255), nokey or
  // readergone.
  virtual int waitkey() = 0;

  // Whether out is a terminal, which would obey control bytes in what it
  // shows.
  virtual bool isterminal(std::FILE* out) = 0;
};

}  // namespace telquin

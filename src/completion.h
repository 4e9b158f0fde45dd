// Tab completion at the search prompt as the console and the dialogue share
// it: the console knows no tables, so the dialogue registers a function that
// gives the names a typed text completes to, and the line editor asks it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace telquin {

// What Tab at the search prompt completes a typed text to: the longest
// start that every name found for it shares, some of those names (in the
// order the search shows them) and how many there are in all.
struct completion {
  std::string common;
  std::vector<std::string> names;
  std::size_t count = 0;
};

// Gives the completion of typed, with at most most names; the console knows
// no tables, so whoever does registers this before a line is read.
using completer = std::function<completion(const char* typed, std::size_t most)>;

// Registers how Tab completes at the search prompt; an empty one (the
// default) completes nothing and rings the bell.
void setcompleter(completer completes);
const completer& namecompleter();

}  // namespace telquin

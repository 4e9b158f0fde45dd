// Tab's candidates: the names that a search for the typed text would find by
// name, in the search's order and as its rows show them, with the longest
// start that they all share. They are found by the search's own pass rule
// (namepass.h), so that Tab offers what Enter would print; how the line
// editor shows them is the console's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "phonetables.h"

namespace telquin {

// What Tab at the search prompt offers for a typed text: the names that a
// search for it finds by name (the number lookup plays no part), in the
// search's order and as its rows show them, "first surname" from the forward
// pass, then "surname first". A name that several people have (the same
// bytes, case and all) comes once, where the first of them comes, with how
// many they are after it: "John Smith (14)". At most most distinct names are
// kept; count says how many people were found and distinct how many distinct
// names they have. common is the longest start that every name shares,
// compared folded as a search compares, in the list's own bytes of the
// first, so that typing it finds them all.
struct namecandidates {
  std::string common;
  std::vector<std::string> names;
  std::size_t count = 0;
  std::size_t distinct = 0;
};

namecandidates findcandidates(const phonetables& tables, const char* typed, std::size_t most);

}  // namespace telquin

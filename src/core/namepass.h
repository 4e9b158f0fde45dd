// The two name passes that the search and Tab's candidates share: the order
// in which each joins a record's names, and which records it looks at. The
// forward pass joins "first name surname" and looks at every record, marking
// those it finds as listed; the reverse pass joins "surname first name" and
// looks only at the records left unlisted, so that nobody is found twice.
// Inline, as the search runs the rule for each record its initials let by.
#pragma once

#include <cstddef>

#include "phonetables.h"
#include "searchtext.h"
#include "text.h"

namespace telquin {

// Compares the folded bytes of name with those of text from *k on, as far
// as both go, and moves *k past the bytes that agree; false at the first
// byte that differs.
inline bool agrees(const unsigned char* text, std::size_t n, const char* name, std::size_t* k) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p != '\0' && *k < n;
       ++p, ++*k) {
    if (fold(*p) != text[*k]) {
      return false;
    }
  }
  return true;
}

// Whether the folded joined name "first second" begins with the n bytes of
// text, which is folded and cleaned already. The same as joining, folding,
// cutting at n and comparing whole strings, without the copy.
inline bool joinedbegins(const unsigned char* text, std::size_t n, const char* first,
                         const char* second) {
  std::size_t k = 0;
  if (!agrees(text, n, first, &k)) {
    return false;
  }
  if (k == n) {
    return true;
  }
  if (text[k++] != ' ') {
    return false;
  }
  return agrees(text, n, second, &k) && k == n;
}

// Whether a joined name begins with the text: by bytes (joinedbegins), or
// by the Unicode fold (foldedbegins). A parameter of a pass, so that each
// pass has its test inlined.
using beginstest = bool (*)(const unsigned char*, std::size_t, const char*, const char*);

// The flag of a record that the forward pass found, among a search's listed
// flags; every other record's is unlisted.
inline constexpr char listedflag = 'y';
inline constexpr char unlistedflag = 'n';

// One pass: the table of the field that comes first in the joined name and
// of the one that follows, which byte of each record's initials belongs to
// that name, and whether it is the forward pass.
struct passway {
  const char* first;
  const char* second;
  std::size_t side;
  bool forward;
};

inline passway forwardway(const phonetables& tables) {
  return {tables.firstname(), tables.surname(), 0, true};
}
inline passway reverseway(const phonetables& tables) {
  return {tables.surname(), tables.firstname(), 1, false};
}

// Whether the pass way finds record: the forward pass looks at every record
// and flags in flags those it finds as listed, the reverse pass passes over
// those listed and flags nothing.
template <beginstest begins>
inline bool passfinds(const phonetables& tables, const passway& way, const searchtext& text,
                      char* flags, int record) {
  if (!way.forward && flags[record] == listedflag) {
    return false;
  }
  const std::size_t at = phonetables::slotat(record);
  if (!begins(reinterpret_cast<const unsigned char*>(text.searching), text.namelength,
              tables.word(way.first + at), tables.word(way.second + at))) {
    return false;
  }
  if (way.forward) {
    flags[record] = listedflag;
  }
  return true;
}

}  // namespace telquin

// The two name passes that the search and Tab's candidates share: the order
// in which each joins a record's names, and which records it finds. The
// forward pass joins "first name surname" and finds every record whose
// joined name begins with the text; the reverse pass joins "surname first
// name" and finds those that begin with it and that the forward pass did not
// find, so that nobody is found twice. The reverse pass asks the forward
// pass's rule again, of the few records that it finds itself, so that no
// pass keeps a flag a record and no pass waits for another.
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

// Whether the joined name of record, joined the way way joins it, begins
// with the text.
template <beginstest begins>
inline bool joinedfinds(const phonetables& tables, const passway& way, const searchtext& text,
                        int record) {
  const std::size_t at = phonetables::slotat(record);
  return begins(reinterpret_cast<const unsigned char*>(text.searching), text.namelength,
                tables.word(way.first + at), tables.word(way.second + at));
}

// Whether the pass way finds record: the forward pass every record whose
// name first name first begins with the text, the reverse pass those whose
// name surname first does and whose other does not.
template <beginstest begins>
inline bool passfinds(const phonetables& tables, const passway& way, const searchtext& text,
                      int record) {
  if (!joinedfinds<begins>(tables, way, text, record)) {
    return false;
  }
  return way.forward || !joinedfinds<begins>(tables, forwardway(tables), text, record);
}

// Whether either name pass finds record: one of its two joined names begins
// with the text.
template <beginstest begins>
inline bool namepassesfind(const phonetables& tables, const searchtext& text, int record) {
  return joinedfinds<begins>(tables, forwardway(tables), text, record) ||
         joinedfinds<begins>(tables, reverseway(tables), text, record);
}

}  // namespace telquin

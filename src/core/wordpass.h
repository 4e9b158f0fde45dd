// The rule of the word passes, which find a name by a word inside it: a
// joined name ("first surname" or "surname first") taken from a later word
// of its first field, that is from any word after the field's first, where
// the words of a field are parted by the spaces that its '_' and '-' were
// stored as. So "berg" and "der b" find "van der Berg Pieter", and "luc" finds
// "Luc Picard" of "Jean Luc Picard". Inline, as a pass asks it of every
// record that the name passes left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bounds.h"
#include "listbytes.h"
#include "namepass.h"
#include "phonetables.h"
#include "searchtext.h"

namespace telquin {

// The mark of a record that a word pass printed, among a search's word
// marks; every other record's is unmarked.
inline constexpr char wordmark = 'w';
inline constexpr char unmarkedword = 'n';

// Whether the field in slot, which ends at its NUL within the slot, holds a
// space: the only fields that have a later word. Eight bytes at a time, as
// a word pass asks it of nearly every record and nearly every field has
// none.
inline bool slothasspace(const char* slot) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(slot);
  for (int at = 0; at + 8 <= slotsize; at += 8) {
    const std::uint64_t word = loadword(bytes + at);
    const std::uint64_t ends = zeromarks(word);
    const std::uint64_t spaces = zeromarks(word ^ (' ' * ones));
    if (ends != 0) {
      return spaces != 0 && firstmarked(spaces) < firstmarked(ends);
    }
    if (spaces != 0) {
      return true;
    }
  }
  return false;  // a slot always holds its NUL; a long word's start has its mark instead
}

// Calls found(start) for where each later word of the NUL-terminated field
// begins, in order, until found returns true; returns whether it did.
template <typename visitor>
inline bool anylaterword(const char* field, const visitor& found) {
  const char* p = field;
  while (*p == ' ') {
    ++p;  // spaces before the first word make no word
  }
  while (*p != '\0' && *p != ' ') {
    ++p;
  }
  for (;;) {
    while (*p == ' ') {
      ++p;
    }
    if (*p == '\0') {
      return false;
    }
    if (found(p)) {
      return true;
    }
    while (*p != '\0' && *p != ' ') {
      ++p;
    }
  }
}

// Whether the word pass way finds record: its joined name, taken the pass's
// way from a later word of the first field, begins with the text. The
// caller leaves out the records the name passes found.
template <beginstest begins>
inline bool laterwordbegins(const phonetables& tables, const passway& way, const searchtext& text,
                            int record) {
  const std::size_t at = phonetables::slotat(record);
  const char* const slot = way.first + at;
  const char* const first = tables.word(slot);
  if (first == slot && !slothasspace(slot)) {
    return false;
  }
  const char* const second = tables.word(way.second + at);
  const auto* searching = reinterpret_cast<const unsigned char*>(text.searching);
  return anylaterword(
      first, [&](const char* start) { return begins(searching, text.namelength, start, second); });
}

}  // namespace telquin

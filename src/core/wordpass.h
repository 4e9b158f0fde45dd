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
// space: the only fields that have a later word. A word pass asks it of
// nearly every record, and nearly every field has no space and fewer than
// sixteen bytes: with SSE2 those take one load and no branch that depends
// on the name's length; the rest, and every field without SSE2, go eight
// bytes at a time.
inline bool slothasspace(const char* slot) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(slot);
#if defined(TELQUIN_SSE2)
  const __m128i head = load16(bytes);
  const auto nuls =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_setzero_si128())));
  if (nuls != 0) {
    const auto spaces =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8(' '))));
    return (spaces & ((nuls & (0u - nuls)) - 1)) != 0;  // a space before the first NUL
  }
#endif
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
  return false;  // a slot always holds its NUL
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

// Whether the first field of record, on the pass's way, may have a later
// word: it holds a space, or is a long word kept apart from its slot, which
// only the whole word tells. Reads no slot but that one.
inline bool mayhavelaterword(const phonetables& tables, const passway& way, int record) {
  const char* const slot = way.first + phonetables::slotat(record);
  return tables.word(slot) != slot || slothasspace(slot);
}

// Whether the word pass way finds record: its joined name, taken the pass's
// way from a later word of the first field, begins with the text. The
// caller leaves out the records the name passes found.
template <beginstest begins>
inline bool laterwordbegins(const phonetables& tables, const passway& way, const searchtext& text,
                            int record) {
  const std::size_t at = phonetables::slotat(record);
  const char* const second = tables.word(way.second + at);
  const auto* searching = reinterpret_cast<const unsigned char*>(text.searching);
  return anylaterword(tables.word(way.first + at), [&](const char* start) {
    return begins(searching, text.namelength, start, second);
  });
}

}  // namespace telquin

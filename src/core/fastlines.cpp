// The usual lines, loaded in whole pieces: a window of 64 bytes classified
// at once, or a line taken word by word where the window does not hold it.
#include "fastlines.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>

#include "bounds.h"
#include "initials.h"
#include "listbytes.h"
#include "phonetables.h"

namespace telquin {
namespace {

/* ---------------- Storing a word in pieces ---------------- */

// The pieces in which a word is stored, and where they begin in its slot: the
// last one ends with the slot, and with SSE2 overlaps the one before.
#if defined(TELQUIN_SSE2)
using piecemarks = unsigned;
constexpr std::size_t piecewidth = 16;
constexpr std::size_t pieceoffsets[] = {0, 16, 24};

// Stores the bytes of the piece at from into to, as the slot stores them,
// and returns the marks of its white-space bytes.
piecemarks storepiece(const unsigned char* from, char* to) {
  const __m128i bytes = load16(from);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), cleaned16(bytes));
  return whitemask16(bytes);
}

std::size_t firstwhite(piecemarks marks) { return static_cast<std::size_t>(__builtin_ctz(marks)); }
#else
using piecemarks = std::uint64_t;
constexpr std::size_t piecewidth = 8;
constexpr std::size_t pieceoffsets[] = {0, 8, 16, 24, 32};

piecemarks storepiece(const unsigned char* from, char* to) {
  const std::uint64_t word = loadword(from);
  const std::uint64_t cleaned = cleanword(word);
  std::memcpy(to, &cleaned, sizeof cleaned);
  return whitemarks(word);
}

std::size_t firstwhite(piecemarks marks) { return firstmarked(marks); }
#endif
static_assert(pieceoffsets[std::size(pieceoffsets) - 1] + piecewidth == slotsize,
              "the pieces of a word fill exactly one slot");

// Stores the word at q, cleaned and with its NUL, in the slot into, a piece
// at a time as it looks for the word's end, and returns its length; 0 when
// no word of 1 to 39 bytes begins at q, or q is too near end. What the
// pieces put past the word is overwritten by its NUL or never read.
std::size_t storeword(const unsigned char* q, const unsigned char* end, char* into) {
  if (end - q < slotsize + 8) {
    return 0;
  }
  for (const std::size_t at : pieceoffsets) {
    const piecemarks marks = storepiece(q + at, into + at);
    if (marks != 0) {
      const std::size_t length = at + firstwhite(marks);
      if (length > wordlimit) {
        return 0;
      }
      into[length] = '\0';
      into[wordlimit] = '\0';  // no long word kept apart
      return length;
    }
  }
  return 0;
}

// Loads the usual line at p into record word by word, however far its LF
// lies; the words must be apart by white space other than an LF and may be
// followed by more of it. Returns the bytes of the line with its LF, or 0
// when it is not such a line.
std::size_t takeline(const unsigned char* p, const unsigned char* end, fieldtables into,
                     int record) {
  const std::size_t at = phonetables::slotat(record);
  const unsigned char* q = p;
  for (int field = 0; field < 3; ++field) {
    if (field > 0) {
      if (!isgap(*q)) {
        return 0;
      }
      while (q < end && isgap(*q)) {
        ++q;
      }
    }
    const std::size_t length = storeword(q, end, into.fields[field] + at);
    if (length == 0) {
      return 0;
    }
    q += length;
  }
  while (q < end && isgap(*q)) {
    ++q;
  }
  if (q == end || *q != '\n') {
    return 0;
  }
  setinitials(into, record);
  return static_cast<std::size_t>(q + 1 - p);
}

// The white space and the LFs of a window of 64 list bytes, one bit a byte
// (bit 0 for the first). A line of the usual shape is about 30 bytes, so
// the window that begins with one line holds the next one or two as well,
// and they are loaded from the same masks, shifted past the lines before.
struct linemasks {
  std::uint64_t blanks = 0;
  std::uint64_t lfs = 0;

  // Drops the first bytes of the window (1 to 64 of them).
  void pass(std::size_t bytes) {
    blanks = bytes < 64 ? blanks >> bytes : 0;
    lfs = bytes < 64 ? lfs >> bytes : 0;
  }
};

// The bytes of a window that the masks cover, and of a usual line that they
// can load: its words of up to 39 bytes, its white space, its LF, and the 16
// bytes that the last piece of its third word may read past that LF.
constexpr std::ptrdiff_t windowsize = 64;
constexpr std::ptrdiff_t longestusual = 3 * (wordlimit + 1) + 8;

#if defined(TELQUIN_SSE2)
linemasks classify(const unsigned char* p) {
  linemasks masks;
  for (unsigned at = 0; at < windowsize; at += 16) {
    const __m128i bytes = load16(p + at);
    masks.blanks |= std::uint64_t{whitemask16(bytes)} << at;
    masks.lfs |= std::uint64_t{lfmask16(bytes)} << at;
  }
  return masks;
}

// Stores the word of size bytes (1 to 39) at from in slot, cleaned, with its
// NUL, in the pieces of storeword, as far as the word reaches; returns the
// first piece. What the pieces put past the word is overwritten by its NUL
// or never read.
__m128i putword(const unsigned char* from, unsigned size, char* slot) {
  const __m128i head = cleaned16(load16(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), head);
  for (const std::size_t at : {pieceoffsets[1], pieceoffsets[2]}) {
    if (size <= at) {
      break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + at), cleaned16(load16(from + at)));
  }
  slot[size] = '\0';
  slot[wordlimit] = '\0';  // no long word kept apart
  return head;
}

// The initials of the joined name that begins with the word whose first
// piece is head.
initialpair initialsofhead(__m128i head, unsigned size) {
  const auto firsttwo = static_cast<unsigned>(_mm_cvtsi128_si32(head));
  return initialsofword(firsttwo & 0xFFu, firsttwo >> 8 & 0xFFu, size > 1);
}

// The three words of the line that begins the masks and ends at their first
// LF: where each begins and how long it is. False when the line does not
// hold exactly three words.
bool findwords(const linemasks& masks, unsigned* start, unsigned* size) {
  const auto length = static_cast<unsigned>(__builtin_ctzll(masks.lfs));
  const std::uint64_t words = ~masks.blanks & ((std::uint64_t{1} << length) - 1);
  std::uint64_t starts = words & ~(words << 1);
  std::uint64_t ends = words & ~(words >> 1);
  const std::uint64_t thirdstart = starts & (starts - 1) & ((starts & (starts - 1)) - 1);
  if (thirdstart == 0 || (thirdstart & (thirdstart - 1)) != 0) {
    return false;
  }
  for (unsigned field = 0; field < 3; ++field) {
    start[field] = static_cast<unsigned>(__builtin_ctzll(starts));
    size[field] = static_cast<unsigned>(__builtin_ctzll(ends)) + 1 - start[field];
    starts &= starts - 1;
    ends &= ends - 1;
  }
  return true;
}

// The initials of the joined name that begins with the word whose first
// piece is head, in a UTF-8 list, where heads remembers the folded ones:
// a word that begins with two ASCII bytes keeps the initials of its bytes,
// the others the initials of their fold. The piece's bytes past the word
// are dropped, so that it holds the word as its slot does. Names of both
// kinds come in any order, so both are looked up, and only a folded name
// not found yet takes a branch; an ASCII one looks up the key of zeros,
// always found, in a bucket that stays in the cache.
inline __attribute__((always_inline)) initialpair foldedinitialsofhead(__m128i head, unsigned size,
                                                                       const char* first,
                                                                       const char* second,
                                                                       headcache& heads) {
  const auto firsttwo = static_cast<unsigned>(_mm_cvtsi128_si32(head));
  const initialpair bytes = initialsofword(firsttwo & 0xFFu, firsttwo >> 8 & 0xFFu, size > 1);
  const unsigned ascii = (firsttwo & 0x8080u) == 0 ? 1u : 0u;
  const __m128i places = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto length = static_cast<char>(size & (0 - (ascii ^ 1u)));
  const __m128i word = _mm_and_si128(head, _mm_cmplt_epi8(places, _mm_set1_epi8(length)));
  // Its two halves as 64-bit words, on 32-bit builds too.
  alignas(16) std::uint64_t key[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(key), word);
  bool found = false;
  initialpair folded = heads.find(key[0], key[1], &found);
  if ((static_cast<unsigned>(found) | ascii) == 0) {
    folded = heads.remember(key[0], key[1], size < 16, first, second);
  }
  const auto keep = static_cast<initialpair>(0 - ascii);
  return static_cast<initialpair>((bytes & keep) | (folded & ~keep));
}

// Loads the usual line at p, whose masks begin with it and hold its LF, all
// of it at once into record: the three words found in the masks, each
// cleaned into its slot, and the initials of both joined names (folded
// through heads in a UTF-8 list, which is null otherwise). Returns the
// bytes of the line with its LF, or 0 when the line is blank or not three
// words of 1 to 39 bytes (white space of any kind may stand around them).
std::size_t shortline(const unsigned char* p, const linemasks& masks, fieldtables into, int record,
                      headcache* heads) {
  unsigned start[3];
  unsigned size[3];
  if (!findwords(masks, start, size) || size[0] > wordlimit || size[1] > wordlimit ||
      size[2] > wordlimit) {
    return 0;
  }
  // A name that begins with a NUL byte is stored empty, so its joined name
  // begins with the joining space and the other name, which the bytes here
  // do not show: the line loader loads that line.
  if (p[start[0]] == '\0' || p[start[1]] == '\0') {
    return 0;
  }
  const std::size_t at = phonetables::slotat(record);
  if (heads != nullptr) {
    // The folds of the heads need both names in their slots.
    const __m128i given = putword(p + start[0], size[0], into.fields[0] + at);
    const __m128i family = putword(p + start[1], size[1], into.fields[1] + at);
    putword(p + start[2], size[2], into.fields[2] + at);
    const char* const givenslot = into.fields[0] + at;
    const char* const familyslot = into.fields[1] + at;
    putinitials(into.initials, phonetables::initialsat(record, 0),
                foldedinitialsofhead(given, size[0], givenslot, familyslot, *heads));
    putinitials(into.initials, phonetables::initialsat(record, 1),
                foldedinitialsofhead(family, size[1], familyslot, givenslot, *heads));
    return static_cast<std::size_t>(__builtin_ctzll(masks.lfs)) + 1;
  }
  // The first name begins the forward joined name, the surname the reverse
  // one.
  putinitials(into.initials, phonetables::initialsat(record, 0),
              initialsofhead(putword(p + start[0], size[0], into.fields[0] + at), size[0]));
  putinitials(into.initials, phonetables::initialsat(record, 1),
              initialsofhead(putword(p + start[1], size[1], into.fields[1] + at), size[1]));
  putword(p + start[2], size[2], into.fields[2] + at);
  return static_cast<std::size_t>(__builtin_ctzll(masks.lfs)) + 1;
}
#else
linemasks classify(const unsigned char* /*p*/) { return {}; }
std::size_t shortline(const unsigned char* /*p*/, const linemasks& /*masks*/, fieldtables /*into*/,
                      int /*record*/, headcache* /*heads*/) {
  return 0;
}
#endif

// In a UTF-8 list whose names are not remembered now, gives the joined
// names of the records from first to last that begin with a byte from 0x80
// up the initials of their fold, once the window's lines are loaded; one
// that begins with two ASCII bytes keeps the initials of its bytes.
void foldinitials(fieldtables into, int first, int last) {
  for (int record = first; record < last; ++record) {
    const std::size_t at = phonetables::slotat(record);
    const char* const given = into.fields[0] + at;
    const char* const family = into.fields[1] + at;
    if (((given[0] | given[1]) & 0x80) != 0) {
      putinitials(into.initials, phonetables::initialsat(record, 0), foldedinitials(given, family));
    }
    if (((family[0] | family[1]) & 0x80) != 0) {
      putinitials(into.initials, phonetables::initialsat(record, 1), foldedinitials(family, given));
    }
  }
}

// Loads every usual line at p whose LF lies in the window at p, from one
// classification of it, into the records from first on, below limit.
taken takewindow(const unsigned char* p, fieldtables into, int first, int limit, headcache* heads) {
  taken run;
  linemasks masks = classify(p);
  while (masks.lfs != 0 && first + run.records < limit) {
    const std::size_t bytes = shortline(p + run.bytes, masks, into, first + run.records, heads);
    if (bytes == 0) {
      break;
    }
    ++run.records;
    run.bytes += bytes;
    masks.pass(bytes);
  }
  return run;
}

}  // namespace

// The initials of record's two joined names, from its slots.
void setinitials(fieldtables into, int record) {
  const std::size_t at = phonetables::slotat(record);
  const char* const given = into.fields[0] + at;
  const char* const family = into.fields[1] + at;
  putinitials(into.initials, phonetables::initialsat(record, 0),
              into.utf8 ? foldedinitials(given, family) : initialsofjoined(given, family));
  putinitials(into.initials, phonetables::initialsat(record, 1),
              into.utf8 ? foldedinitials(family, given) : initialsofjoined(family, given));
}

// Loads the usual lines from p on into the records from first on, below
// limit, and stops at the first other line, at the table's end or near the
// end of the piece, where a line might not be whole.
taken loadusuallines(const unsigned char* p, const unsigned char* end, fieldtables into, int first,
                     int limit) {
  taken run;
  // In a UTF-8 list each loading thread remembers the folded heads of its
  // names across its runs, while that pays. The memory is made on the first
  // such run, so that threads that never load one (the row writer's, and
  // every thread with a list of bytes or of ASCII names) do not take it;
  // where it cannot be had, the heads are folded without it.
  thread_local std::unique_ptr<headcache> remembered;
  if (into.utf8 && remembered == nullptr) {
    remembered.reset(new (std::nothrow) headcache);
  }
  headcache* const heads =
      into.utf8 && remembered != nullptr && remembered->remembering() ? remembered.get() : nullptr;
  const bool foldafter = into.utf8 && heads == nullptr;
  while (first + run.records < limit && end - (p + run.bytes) >= longestusual) {
    const unsigned char* at = p + run.bytes;
    taken window = takewindow(at, into, first + run.records, limit, heads);
    if (foldafter && window.records > 0) {
      foldinitials(into, first + run.records, first + run.records + window.records);
    }
    if (window.records == 0) {
      window.bytes = takeline(at, end, into, first + run.records);
      if (window.bytes == 0) {
        break;
      }
      window.records = 1;
    }
    run.bytes += window.bytes;
    run.records += window.records;
  }
  if (into.utf8 && remembered != nullptr) {
    remembered->tally(run.records);
  }
  return run;
}

}  // namespace telquin

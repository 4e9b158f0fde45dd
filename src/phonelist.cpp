// The phone list file: reading it in text mode through one fixed buffer,
// counting its lines, loading its words into the directory tables, and
// reporting the lines that do not hold exactly three words of at most 39
// bytes.
#include "phonelist.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "console.h"
#include "fold.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telquin {
namespace {

/* ---------------- The list file in text mode ---------------- */

// The list is read in binary and the C runtime's text-mode rules are applied
// here, so that Linux and Windows load the same bytes the same way: the first
// 0x1A ends the list, and a UTF-8 byte order mark at the very start (which
// editors on Windows like to write) is skipped. CR LF needs no conversion:
// a CR is white space and never ends a line, so dropping it before an LF
// changes no word and no line number.
constexpr std::size_t chunksize = std::size_t{1} << 16;
// The loading reads whole words of 8 bytes; the slack lets it do so at the
// end of a piece without reading past the buffer.
constexpr std::size_t chunkslack = 8;
unsigned char chunk[chunksize + chunkslack];

struct listfile {
  std::FILE* stream = nullptr;
  std::size_t pending = 0;  // bytes of the first chunk, read by openlist
  std::size_t skip = 0;     // bytes of a byte order mark at its start
  bool ended = false;       // 0x1A, the end of the file or a read error came
};

// Opens the list and reads its first chunk; false when it cannot be opened
// or not even that can be read (a directory, say).
bool openlist(listfile& TelquinList, const char* path) {
  TelquinList.stream = std::fopen(path, "rb");
  if (TelquinList.stream == nullptr) {
    return false;
  }
  std::setvbuf(TelquinList.stream, nullptr, _IONBF, 0);
  TelquinList.pending = std::fread(chunk, 1, chunksize, TelquinList.stream);
  if (std::ferror(TelquinList.stream)) {
    std::fclose(TelquinList.stream);
    return false;
  }
  static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
  if (TelquinList.pending >= sizeof bom && std::memcmp(chunk, bom, sizeof bom) == 0) {
    TelquinList.skip = sizeof bom;
  }
  return true;
}

// Returns the next piece of the list in chunk, from *start on, and its end;
// 0 at the end of the list.
std::size_t nextchunk(listfile& TelquinList, std::size_t* start) {
  *start = 0;
  if (TelquinList.ended) {
    return 0;
  }
  std::size_t length;
  if (TelquinList.pending > 0 || TelquinList.skip > 0) {
    length = TelquinList.pending;
    *start = TelquinList.skip;
    TelquinList.pending = 0;
    TelquinList.skip = 0;
  } else {
    length = std::fread(chunk, 1, chunksize, TelquinList.stream);
  }
  if (length < chunksize) {
    TelquinList.ended = true;
  }
  const void* eof = std::memchr(chunk + *start, 0x1A, length - *start);
  if (eof != nullptr) {
    length = static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - chunk);
    TelquinList.ended = true;
  }
  return length;
}

[[noreturn]] void listmissing(std::FILE* out) {
  std::fputs("\n\n***TelquinList phone number list is missing***", out);
  failexit(out);
}

/* ---------------- Eight bytes at a time ---------------- */

// The loading looks at eight list bytes in one 64-bit word: a mark (0x80)
// in every byte of a word that holds a certain value, exact for each byte.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t highbits = ones << 7;
constexpr std::uint64_t lowbits = ~highbits;

std::uint64_t loadword(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::uint64_t zeromarks(std::uint64_t word) {
  return ~(((word & lowbits) + lowbits) | word | lowbits);
}

// The white-space bytes: space and 0x09 to 0x0D.
std::uint64_t spacemarks(std::uint64_t word) {
  const std::uint64_t low = word & lowbits;
  const std::uint64_t atleasttab = low + (0x80 - 0x09) * ones;
  const std::uint64_t belowcr = ~(low + (0x80 - 0x0E) * ones);
  return (atleasttab & belowcr & ~word & highbits) | zeromarks(word ^ (' ' * ones));
}

// The word with every '_' and '-' made a space, as the slots hold them.
std::uint64_t cleanword(std::uint64_t word) {
  const std::uint64_t underscores = zeromarks(word ^ ('_' * ones)) >> 7;
  const std::uint64_t hyphens = zeromarks(word ^ ('-' * ones)) >> 7;
  return word ^ (underscores * ('_' ^ ' ')) ^ (hyphens * ('-' ^ ' '));
}

// Which byte of the word, counted in memory order, holds the first of the
// marks (at least one is set).
#if defined(__GNUC__)
std::size_t firstmarked(std::uint64_t marks) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    return static_cast<std::size_t>(__builtin_ctzll(marks)) >> 3;
  } else {
    return static_cast<std::size_t>(__builtin_clzll(marks)) >> 3;
  }
}
#else
std::size_t firstmarked(std::uint64_t marks) {
  unsigned char bytes[sizeof marks];
  std::memcpy(bytes, &marks, sizeof marks);
  std::size_t at = 0;
  while (bytes[at] == 0) {
    ++at;
  }
  return at;
}
#endif

// Where the run of word bytes from p on ends: at the first white space, or
// at end.
const unsigned char* wordend(const unsigned char* p, const unsigned char* end) {
  for (; end - p >= 8; p += 8) {
    const std::uint64_t marks = spacemarks(loadword(p));
    if (marks != 0) {
      return p + firstmarked(marks);
    }
  }
  while (p < end && spacemarks(*p) == 0) {
    ++p;
  }
  return p;
}

// Stores the word at q, cleaned and with its NUL, in the slot into, a piece
// at a time as it looks for the word's end, and returns its length; 0 when
// no word of 1 to 39 bytes begins at q, or q is too near end. The pieces stay
// inside the slot; what they put past the word is overwritten by its NUL or
// never read.
#if defined(__SSE2__) && defined(__GNUC__)
std::size_t storeword(const unsigned char* q, const unsigned char* end, char* into) {
  if (end - q < slotsize + 8) {
    return 0;
  }
  const __m128i underscore = _mm_set1_epi8('_');
  const __m128i hyphen = _mm_set1_epi8('-');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i belowtab = _mm_set1_epi8('\t' - 1);
  const __m128i abovecr = _mm_set1_epi8('\r' + 1);
  // Sixteen bytes at 0, 16 and 24: the last piece overlaps the one before, so
  // that it ends with the slot.
  for (const std::size_t at : {std::size_t{0}, std::size_t{16}, std::size_t{24}}) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
    const __m128i joiners =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, underscore), _mm_cmpeq_epi8(bytes, hyphen));
    const __m128i cleaned =
        _mm_or_si128(_mm_andnot_si128(joiners, bytes), _mm_and_si128(joiners, space));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), cleaned);
    // Bytes from 0x80 up are negative here and so never count as 0x09..0x0D.
    const __m128i blanks = _mm_or_si128(
        _mm_cmpeq_epi8(bytes, space),
        _mm_and_si128(_mm_cmpgt_epi8(bytes, belowtab), _mm_cmplt_epi8(bytes, abovecr)));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(blanks));
    if (marks != 0) {
      const std::size_t length = at + static_cast<std::size_t>(__builtin_ctz(marks));
      if (length > wordlimit) {
        return 0;
      }
      into[length] = '\0';
      return length;
    }
  }
  return 0;
}
#else
std::size_t storeword(const unsigned char* q, const unsigned char* end, char* into) {
  if (end - q < slotsize + 8) {
    return 0;
  }
  for (std::size_t at = 0; at < slotsize; at += 8) {
    const std::uint64_t word = loadword(q + at);
    const std::uint64_t cleaned = cleanword(word);
    std::memcpy(into + at, &cleaned, sizeof cleaned);
    const std::uint64_t marks = spacemarks(word);
    if (marks != 0) {
      const std::size_t length = at + firstmarked(marks);
      if (length > wordlimit) {
        return 0;
      }
      into[length] = '\0';
      return length;
    }
  }
  return 0;
}
#endif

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

// The initials of a joined name, from the first two bytes of its first word
// as they go into the slot, and whether that word has a second byte (if not,
// the joining space comes second). Folding adds 0x20 and so never changes
// the five low bits of a byte that initialsof keeps of the first byte, nor
// the three it keeps of the second; the bytes already in a register need no
// folding and no reading back from the slot.
constexpr unsigned char initialsofword(unsigned first, unsigned second, bool longer) {
  return static_cast<unsigned char>((first & 0x1Fu) << 3 | (longer ? second & 0x07u : ' ' & 0x07u));
}
constexpr bool initialsofwordagree() {
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (initialsofword(c, c, true) != initialsof(byte, byte) ||
        initialsofword(c, c, false) != initialsof(byte, ' ')) {
      return false;
    }
  }
  return true;
}
static_assert(initialsofwordagree(), "initials from unfolded bytes");

#if defined(__SSE2__) && defined(__GNUC__)
linemasks classify(const unsigned char* p) {
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i belowtab = _mm_set1_epi8('\t' - 1);
  const __m128i abovecr = _mm_set1_epi8('\r' + 1);
  const __m128i lf = _mm_set1_epi8('\n');
  linemasks masks;
  for (unsigned at = 0; at < 64; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    // Bytes from 0x80 up are negative here and so never count as 0x09..0x0D.
    const __m128i blank = _mm_or_si128(
        _mm_cmpeq_epi8(bytes, space),
        _mm_and_si128(_mm_cmpgt_epi8(bytes, belowtab), _mm_cmplt_epi8(bytes, abovecr)));
    masks.blanks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(blank)))
                    << at;
    masks.lfs |= static_cast<std::uint64_t>(
                     static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))))
                 << at;
  }
  return masks;
}

// The 16 bytes at from with every '_' and '-' made a space.
__m128i cleaned16(const unsigned char* from) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i joiners = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
  return _mm_or_si128(_mm_andnot_si128(joiners, bytes), _mm_and_si128(joiners, _mm_set1_epi8(' ')));
}

// Stores the word of size bytes (1 to 39) at from in slot, cleaned, with its
// NUL, in pieces of 16 bytes at 0, 16 and 24 (the last overlaps the one
// before, so that it ends with the slot); returns the first piece. What the
// pieces put past the word is overwritten by its NUL or never read.
__m128i putword(const unsigned char* from, unsigned size, char* slot) {
  const __m128i head = cleaned16(from);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), head);
  if (size > 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 16), cleaned16(from + 16));
    if (size > 24) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 24), cleaned16(from + 24));
    }
  }
  slot[size] = '\0';
  return head;
}

// The initials of the joined name that begins with the word whose first
// piece is head.
unsigned char initialsofhead(__m128i head, unsigned size) {
  const auto firsttwo = static_cast<unsigned>(_mm_cvtsi128_si32(head));
  return initialsofword(firsttwo & 0xFFu, firsttwo >> 8 & 0xFFu, size > 1);
}

// Loads the usual line at p, whose masks begin with it and hold its LF, all
// of it at once: the three words found in the masks, each cleaned into its
// slot, and the initials of both joined names into pair. Returns the bytes
// of the line with its LF, or 0 when the line is blank or not three words of
// 1 to 39 bytes (white space of any kind may stand around them). It reads
// up to 16 bytes past the LF.
std::size_t shortline(const unsigned char* p, const linemasks& masks, char* first, char* second,
                      char* third, char* pair) {
  const auto length = static_cast<unsigned>(__builtin_ctzll(masks.lfs));
  const std::uint64_t words = ~masks.blanks & ((std::uint64_t{1} << length) - 1);
  std::uint64_t starts = words & ~(words << 1);
  std::uint64_t ends = words & ~(words >> 1);
  const std::uint64_t thirdstart = starts & (starts - 1) & ((starts & (starts - 1)) - 1);
  if (thirdstart == 0 || (thirdstart & (thirdstart - 1)) != 0) {
    return 0;  // not three words
  }
  unsigned start[3];
  unsigned size[3];
  for (unsigned field = 0; field < 3; ++field) {
    start[field] = static_cast<unsigned>(__builtin_ctzll(starts));
    size[field] = static_cast<unsigned>(__builtin_ctzll(ends)) + 1 - start[field];
    starts &= starts - 1;
    ends &= ends - 1;
  }
  if (size[0] > wordlimit || size[1] > wordlimit || size[2] > wordlimit) {
    return 0;
  }
  // A name that begins with a NUL byte is stored empty, so its joined name
  // begins with the joining space and the other name, which the bytes here
  // do not show: the byte classes load that line.
  if (p[start[0]] == '\0' || p[start[1]] == '\0') {
    return 0;
  }
  // The first name begins the forward joined name, the surname the reverse
  // one.
  pair[0] = static_cast<char>(initialsofhead(putword(p + start[0], size[0], first), size[0]));
  pair[1] = static_cast<char>(initialsofhead(putword(p + start[1], size[1], second), size[1]));
  putword(p + start[2], size[2], third);
  return length + 1;
}
#else
linemasks classify(const unsigned char*) { return {}; }
std::size_t shortline(const unsigned char*, const linemasks&, char*, char*, char*, char*) {
  return 0;
}
#endif

// How many LFs the bytes from p to end hold.
#if defined(__SSE2__)
std::int64_t countlines(const unsigned char* p, const unsigned char* end) {
  std::int64_t lines = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Up to 255 pieces of 16 bytes, counted per byte lane, then summed.
    __m128i lanes = _mm_setzero_si128();
    for (int pieces = 0; pieces < 255 && end - p >= 16; ++pieces, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    lines += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
  return lines + std::count(p, end, '\n');
}
#else
std::int64_t countlines(const unsigned char* p, const unsigned char* end) {
  return std::count(p, end, '\n');
}
#endif

/* ---------------- Loading ---------------- */

// The six white-space bytes of the list: space, tab, LF, VT, FF and CR.
struct byteclasses {
  bool space[256] = {};
  unsigned char stored[256] = {};  // what a word byte becomes in its slot
  constexpr byteclasses() {
    for (int c = 0; c < 256; ++c) {
      stored[c] = static_cast<unsigned char>(c == '_' || c == '-' ? ' ' : c);
    }
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
      space[static_cast<unsigned char>(c)] = true;
    }
  }
};
constexpr byteclasses classes;

constexpr int reportlimit = 10;

// The loading step's state between chunks: where the current word goes and
// what the current line has held so far.
struct loader {
  char* tables[3];
  char* initials;
  int numpeople;
  const char* path;
  std::FILE* out;

  int count = 0;           // records filled
  std::int64_t line = 1;   // number of the line being read
  std::int64_t words = 0;  // words seen on it
  int longword = 0;        // the first of its fields that was cut, or 0
  bool inword = false;
  std::size_t wordlength = 0;   // bytes of the current word, stored or not
  char* slot = nullptr;         // where the current word is stored
  char surplus[slotsize] = {};  // where words beyond the third go
  std::int64_t problems = 0;

  void startword() {
    ++words;
    inword = true;
    wordlength = 0;
    if (words <= 3 && count < numpeople) {
      slot = tables[words - 1] + static_cast<std::size_t>(count) * slotsize;
    } else {
      slot = surplus;
    }
  }

  void endword() {
    inword = false;
    slot[std::min<std::size_t>(wordlength, wordlimit)] = '\0';
    if (wordlength > wordlimit && words <= 3 && longword == 0) {
      longword = static_cast<int>(words);
    }
  }

  void endline() {
    if (words > 0) {
      if (count < numpeople) {
        const std::size_t at = static_cast<std::size_t>(count) * slotsize;
        for (std::int64_t field = words; field < 3; ++field) {
          tables[field][at] = '\0';
        }
        const std::size_t pair = 2 * static_cast<std::size_t>(count);
        initials[pair] = initialsofjoined(tables[0] + at, tables[1] + at);
        initials[pair + 1] = initialsofjoined(tables[1] + at, tables[0] + at);
        ++count;
      }
      if (words != 3 || longword != 0) {
        report();
      }
    }
    words = 0;
    longword = 0;
    ++line;
  }

  void report() {
    if (++problems > reportlimit) {
      return;
    }
    std::fprintf(out, "%s line %lld: ", path, static_cast<long long>(line));
    if (words != 3) {
      std::fprintf(out, "expected first name, surname and phone number, found %lld word%s",
                   static_cast<long long>(words), words == 1 ? "" : "s");
      if (longword != 0) {
        std::fprintf(out, "; word %d is longer than %d bytes, cut to its first %d", longword,
                     wordlimit, wordlimit);
      }
    } else {
      std::fprintf(out, "word %d is longer than %d bytes, cut to its first %d", longword, wordlimit,
                   wordlimit);
    }
    std::fputc('\n', out);
  }

  // The initials of the joined name "first second" from its first two bytes;
  // either field may be empty, and then the joining space comes sooner.
  static char initialsofjoined(const char* first, const char* second) {
    const auto* a = reinterpret_cast<const unsigned char*>(first);
    const auto* b = reinterpret_cast<const unsigned char*>(second);
    if (a[0] == '\0') {
      return static_cast<char>(initialsof(' ', b[0]));
    }
    return static_cast<char>(initialsof(a[0], a[1] == '\0' ? ' ' : a[1]));
  }

  // Appends the word bytes from to to to the current word, cleaned, as far as
  // its slot has room. A whole word goes in eight bytes at a time: the
  // stores stay inside the slot, and what they put past the word's end is
  // overwritten by its NUL or never read.
  void store(const unsigned char* from, const unsigned char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    if (wordlength == 0 && length <= wordlimit) {
      for (std::size_t at = 0; at < length; at += 8) {
        const std::uint64_t word = cleanword(loadword(from + at));
        std::memcpy(slot + at, &word, sizeof word);
      }
    } else {
      for (std::size_t at = 0; at < length && wordlength + at < wordlimit; ++at) {
        slot[wordlength + at] = static_cast<char>(classes.stored[from[at]]);
      }
    }
    wordlength += length;
  }

  void feed(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
      if (inword) {
        const unsigned char* stop = wordend(p, end);
        store(p, stop);
        p = stop;
        if (p == end) {
          return;
        }
        endword();
      }
      while (p < end && classes.space[*p]) {
        if (*p++ == '\n') {
          endline();
          p = plainlines(p, end);
        }
      }
      if (p < end) {
        startword();
      }
    }
  }

  // Loads the lines from p on that have the usual shape, and returns where
  // the first other line (or the end of the piece) begins. A usual line is
  // three words of 1 to 39 bytes apart by spaces or tabs, then perhaps a CR,
  // then its LF: it holds everything that endline would otherwise have to
  // check, so its words go straight into the slots, each in whole 8-byte
  // stores, with no state kept between bytes. Any other line is left to the
  // byte classes above, from its start; what this wrote into its slots is
  // written again there.
  const unsigned char* plainlines(const unsigned char* p, const unsigned char* end) {
    // Kept in locals: every store into a slot could otherwise change them,
    // as far as the compiler knows, and they would be read again after it.
    char* const fields[3] = {tables[0], tables[1], tables[2]};
    char* const firstbytes = initials;
    const int limit = numpeople;
    int filled = count;
    std::int64_t lines = 0;
    constexpr std::ptrdiff_t longestplain = 3 * (wordlimit + 1) + 8;
    while (filled < limit && end - p >= longestplain) {
      // Every line whose LF lies in the 64 bytes from p is loaded from one
      // classification of those bytes; the next window begins after them.
      linemasks masks = classify(p);
      bool took = false;
      while (masks.lfs != 0 && filled < limit) {
        const std::size_t at = static_cast<std::size_t>(filled) * slotsize;
        const std::size_t taken =
            shortline(p, masks, fields[0] + at, fields[1] + at, fields[2] + at,
                      firstbytes + 2 * static_cast<std::size_t>(filled));
        if (taken == 0) {
          break;
        }
        took = true;
        ++filled;
        ++lines;
        p += taken;
        masks.pass(taken);
      }
      if (took) {
        continue;
      }
      const std::size_t at = static_cast<std::size_t>(filled) * slotsize;
      const std::size_t pair = 2 * static_cast<std::size_t>(filled);  // where its initials go
      const unsigned char* q = p;
      int field = 0;
      for (; field < 3; ++field) {
        if (field > 0) {
          if (*q != ' ' && *q != '\t') {
            break;
          }
          while (q < end && (*q == ' ' || *q == '\t')) {
            ++q;
          }
        }
        const std::size_t length = storeword(q, end, fields[field] + at);
        if (length == 0) {
          break;
        }
        q += length;
      }
      while (field == 3 && q < end && (*q == ' ' || *q == '\t' || *q == '\r')) {
        ++q;
      }
      if (field != 3 || q == end || *q != '\n') {
        break;
      }
      firstbytes[pair] = initialsofjoined(fields[0] + at, fields[1] + at);
      firstbytes[pair + 1] = initialsofjoined(fields[1] + at, fields[0] + at);
      ++filled;
      ++lines;
      p = q + 1;
    }
    count = filled;
    line += lines;
    return p;
  }

  void finish() {
    if (inword) {
      endword();
    }
    endline();
    if (problems > reportlimit) {
      std::fprintf(out, "%s: %lld more line%s with problems\n", path,
                   static_cast<long long>(problems - reportlimit),
                   problems - reportlimit == 1 ? "" : "s");
    }
    if (problems > 0) {
      std::fputc('\n', out);
    }
  }
};

}  // namespace

std::int64_t initialread(const char* path, std::FILE* out) {
  listfile TelquinList;
  if (!openlist(TelquinList, path)) {
    listmissing(out);
  }
  std::int64_t count = 0;
  unsigned char last = '\n';
  std::size_t start;
  while (std::size_t length = nextchunk(TelquinList, &start)) {
    if (length > start) {
      count += countlines(chunk + start, chunk + length);
      last = chunk[length - 1];
    }
  }
  if (last != '\n') {
    ++count;  // the last line has no LF of its own
  }
  std::fclose(TelquinList.stream);
  return count;
}

int read(char* firstname, char* surname, char* phone, char* initials, int numpeople,
         const char* path, std::FILE* out) {
  listfile TelquinList;
  if (!openlist(TelquinList, path)) {
    listmissing(out);
  }
  if (numpeople > 0) {
    const auto slots = static_cast<std::size_t>(numpeople);
    for (char* table : {firstname, surname, phone}) {
      preferhugepages(table, slots * slotsize);
    }
    preferhugepages(initials, slots * 2);
  }
  loader load{{firstname, surname, phone}, initials, numpeople, path, out};
  std::size_t start;
  while (std::size_t length = nextchunk(TelquinList, &start)) {
    load.feed(chunk + start, chunk + length);
  }
  load.finish();
  std::fclose(TelquinList.stream);
  return load.count;
}

void clean(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '_' || *text == '-') {
      *text = ' ';
    }
  }
}

// At a million people taking the tables' 4 KiB pages one fault at a time
// costs more than reading the list. On Linux the whole 2 MiB pages inside
// the table are asked for as huge pages, one fault each; where that is not
// offered nothing changes.
#if defined(__linux__)
void preferhugepages(char* table, std::size_t size) {
  constexpr std::uintptr_t hugepage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(table);
  const std::uintptr_t first = (begin + hugepage - 1) & ~(hugepage - 1);
  const std::uintptr_t last = (begin + size) & ~(hugepage - 1);
  if (last > first) {
    madvise(table + (first - begin), last - first, MADV_HUGEPAGE);
  }
}
#else
void preferhugepages(char* /*table*/, std::size_t /*size*/) {}
#endif

}  // namespace telquin

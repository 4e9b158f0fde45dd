// The one definition of the list's bytes: the six white-space bytes that end
// a word (LF among them, which also ends a line; the other five are the gaps
// within a line), and what a word byte becomes in its slot ('_' and '-' a
// space, every other byte itself). The fast forms of these rules, eight bytes
// in a 64-bit word and sixteen in an SSE2 register, are checked against this
// table over all 256 byte values: the word forms here at compile time, the
// SSE2 forms by the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// The fast paths this build has: SSE2 and the GNU builtins where the compiler
// offers them, unless the build asks for the portable code (TELQUIN_PORTABLE,
// which CI builds and tests natively).
#if defined(__SSE2__) && defined(__GNUC__) && !defined(TELQUIN_PORTABLE)
#define TELQUIN_SSE2 1
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && !defined(TELQUIN_PORTABLE)
#define TELQUIN_BUILTINS 1
#endif

namespace telquin {

struct bytetable {
  bool white[256] = {};
  bool gap[256] = {};
  unsigned char stored[256] = {};

  constexpr bytetable() {
    for (int c = 0; c < 256; ++c) {
      stored[c] = static_cast<unsigned char>(c == '_' || c == '-' ? ' ' : c);
    }
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
      white[static_cast<unsigned char>(c)] = true;
      gap[static_cast<unsigned char>(c)] = c != '\n';
    }
  }
};
inline constexpr bytetable listbytes{};

// Whether c is white space: space, tab, LF, VT, FF or CR.
constexpr bool iswhite(unsigned char c) { return listbytes.white[c]; }
// Whether c is white space that keeps to its line: any but the LF.
constexpr bool isgap(unsigned char c) { return listbytes.gap[c]; }
// What the word byte c is stored as.
constexpr unsigned char storedas(unsigned char c) { return listbytes.stored[c]; }

/* ---------------- Eight bytes in a 64-bit word ---------------- */

// A mark is the top bit (0x80) of each byte of a word that holds a certain
// value, exact for each byte: no carry crosses from one byte to the next.
inline constexpr std::uint64_t ones = 0x0101010101010101u;
inline constexpr std::uint64_t highbits = ones << 7;
inline constexpr std::uint64_t lowbits = ~highbits;

inline std::uint64_t loadword(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

constexpr std::uint64_t zeromarks(std::uint64_t word) {
  return ~(((word & lowbits) + lowbits) | word | lowbits);
}

// The white-space bytes: space and 0x09 to 0x0D.
constexpr std::uint64_t whitemarks(std::uint64_t word) {
  const std::uint64_t low = word & lowbits;
  const std::uint64_t atleasttab = low + (0x80 - 0x09) * ones;
  const std::uint64_t belowcr = ~(low + (0x80 - 0x0E) * ones);
  return (atleasttab & belowcr & ~word & highbits) | zeromarks(word ^ (' ' * ones));
}

// The word with every byte as its slot stores it.
constexpr std::uint64_t cleanword(std::uint64_t word) {
  const std::uint64_t underscores = zeromarks(word ^ ('_' * ones)) >> 7;
  const std::uint64_t hyphens = zeromarks(word ^ ('-' * ones)) >> 7;
  return word ^ (underscores * ('_' ^ ' ')) ^ (hyphens * ('-' ^ ' '));
}

// A word whose even bytes (in value order) hold even and odd bytes odd.
constexpr std::uint64_t alternating(unsigned even, unsigned odd) {
  constexpr std::uint64_t evenbytes = 0x00FF00FF00FF00FFu;
  return (even * ones & evenbytes) | (odd * ones & ~evenbytes);
}

// The word forms agree with the table for every byte value, beside
// neighbours at the edges of the classes.
constexpr bool wordformsagree() {
  constexpr unsigned neighbours[] = {0x00, 0x08, 0x0E, 0x20, 0x7F, 0x80, 0xFF};
  for (unsigned c = 0; c < 256; ++c) {
    for (const unsigned other : neighbours) {
      const auto byte = static_cast<unsigned char>(c);
      const auto next = static_cast<unsigned char>(other);
      const std::uint64_t word = alternating(byte, next);
      if (whitemarks(word) != alternating(iswhite(byte) ? 0x80 : 0, iswhite(next) ? 0x80 : 0) ||
          cleanword(word) != alternating(storedas(byte), storedas(next))) {
        return false;
      }
    }
  }
  return true;
}
static_assert(wordformsagree(), "the 64-bit word forms of the classes of the list's bytes");

// Which byte of the word, counted in memory order, holds the first of the
// marks (at least one is set).
#if defined(TELQUIN_BUILTINS)
inline std::size_t firstmarked(std::uint64_t marks) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    return static_cast<std::size_t>(__builtin_ctzll(marks)) >> 3;
  } else {
    return static_cast<std::size_t>(__builtin_clzll(marks)) >> 3;
  }
}
#else
inline std::size_t firstmarked(std::uint64_t marks) {
  unsigned char bytes[sizeof marks];
  std::memcpy(bytes, &marks, sizeof marks);
  std::size_t at = 0;
  while (bytes[at] == 0) {
    ++at;
  }
  return at;
}
#endif

/* ---------------- Sixteen bytes in an SSE2 register ---------------- */

#if defined(TELQUIN_SSE2)
inline __m128i load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit a byte (bit 0 for the first) for the white-space bytes.
inline unsigned whitemask16(__m128i bytes) {
  // Bytes from 0x80 up are negative here and so never count as 0x09..0x0D.
  const __m128i white = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                     _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('\t' - 1)),
                                                   _mm_cmplt_epi8(bytes, _mm_set1_epi8('\r' + 1))));
  return static_cast<unsigned>(_mm_movemask_epi8(white));
}

// One bit a byte for the LFs.
inline unsigned lfmask16(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}

// The bytes as their slot stores them.
inline __m128i cleaned16(__m128i bytes) {
  const __m128i joiners = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
  return _mm_or_si128(_mm_andnot_si128(joiners, bytes), _mm_and_si128(joiners, _mm_set1_epi8(' ')));
}
#endif

}  // namespace telquin

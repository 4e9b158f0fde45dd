// Whole lines of UTF-8 checked 64 bytes at a time. The check is the one of
// Keiser and Lemire ("Validating UTF-8 in less than one instruction per
// byte", 2021): three table look-ups by the high and low half of each byte
// and the high half of the byte after it find every wrong pair of bytes, and
// the bytes two and three after each lead of three and four bytes must be
// continuations. It needs a byte shuffle, which SSE2 lacks, so the check is
// built for AVX2 and run only on a CPU that has it (nearly every x86 CPU
// since 2013); every other one, and Windows, checks line by line. No
// Debian library does this for C++ on the systems telquin builds on.
#include "utf8blocks.h"

#include <cstring>

#include "listbytes.h"

// Not on Windows: GCC there does not keep 32-byte values aligned on the
// stack (its bug 54412), and may spill them with aligned stores.
#if defined(TELQUIN_SSE2) && !defined(_WIN32)
#define TELQUIN_AVX2_LINES 1
#include <immintrin.h>
#endif

namespace telquin {

#if defined(TELQUIN_AVX2_LINES)
namespace {

// What a pair of bytes can have wrong, one bit each. The look-up by the
// first byte's high half, by its low half and by the second byte's high half
// each give the faults that the pair may have for that half; a fault that
// all three give is there.
constexpr unsigned char tooshort = 1u << 0;   // a lead, then ASCII or a lead
constexpr unsigned char toolong = 1u << 1;    // ASCII, then a continuation
constexpr unsigned char overlong3 = 1u << 2;  // E0, then 80 to 9F
constexpr unsigned char toolarge = 1u << 3;   // F4 to FF, then 90 to BF
constexpr unsigned char surrogate = 1u << 4;  // ED, then A0 to BF
constexpr unsigned char overlong2 = 1u << 5;  // C0 or C1, then a continuation
// F5 to FF, then 80 to 8F; or F0, then 80 to 8F (overlong).
constexpr unsigned char fourbytefault = 1u << 6;
// A continuation, then another: no fault when a lead of three or four bytes
// asks for it, which the bytes two and three back tell.
constexpr unsigned char twocontinuations = 1u << 7;
// The faults that the first byte's low half does not decide.
constexpr unsigned char bylead = tooshort | toolong | twocontinuations;

// By the high half of the first byte of a pair.
alignas(16) constexpr unsigned char firsthigh[16] = {
    toolong,
    toolong,
    toolong,
    toolong,
    toolong,
    toolong,
    toolong,
    toolong,  // ASCII
    twocontinuations,
    twocontinuations,
    twocontinuations,
    twocontinuations,                     // 80 to BF
    tooshort | overlong2,                 // C0 to CF
    tooshort,                             // D0 to DF
    tooshort | overlong3 | surrogate,     // E0 to EF
    tooshort | toolarge | fourbytefault,  // F0 to FF
};

// By the low half of the first byte of a pair.
alignas(16) constexpr unsigned char firstlow[16] = {
    bylead | overlong3 | overlong2 | fourbytefault,  // C0, E0, F0
    bylead | overlong2,                              // C1
    bylead,
    bylead,
    bylead | toolarge,  // F4
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault | surrogate,  // ED
    bylead | toolarge | fourbytefault,
    bylead | toolarge | fourbytefault,
};

// By the high half of the second byte of a pair.
constexpr unsigned char continued = toolong | overlong2 | twocontinuations;
alignas(16) constexpr unsigned char secondhigh[16] = {
    tooshort,
    tooshort,
    tooshort,
    tooshort,
    tooshort,
    tooshort,
    tooshort,
    tooshort,                               // ASCII
    continued | overlong3 | fourbytefault,  // 80 to 8F
    continued | overlong3 | toolarge,       // 90 to 9F
    continued | surrogate | toolarge,       // A0 to AF
    continued | surrogate | toolarge,       // B0 to BF
    tooshort,
    tooshort,
    tooshort,
    tooshort,  // a lead
};

__attribute__((target("avx2"))) inline __m256i tableof(const unsigned char (&table)[16]) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

// The faults of the 32 bytes of piece, whose 32 bytes before are before:
// nonzero bytes where a character is wrong.
struct faulttables {
  __m256i firsthigh;
  __m256i firstlow;
  __m256i secondhigh;
};

__attribute__((target("avx2"))) inline __m256i faultsof(__m256i piece, __m256i before,
                                                        const faulttables& tables) {
  const __m256i halves = _mm256_set1_epi8(0x0F);
  // The bytes one, two and three before each byte of the piece.
  const __m256i joined = _mm256_permute2x128_si256(before, piece, 0x21);
  const __m256i back1 = _mm256_alignr_epi8(piece, joined, 15);
  const __m256i back2 = _mm256_alignr_epi8(piece, joined, 14);
  const __m256i back3 = _mm256_alignr_epi8(piece, joined, 13);
  const __m256i pairfaults = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(tables.firsthigh,
                                           _mm256_and_si256(_mm256_srli_epi16(back1, 4), halves)),
                       _mm256_shuffle_epi8(tables.firstlow, _mm256_and_si256(back1, halves))),
      _mm256_shuffle_epi8(tables.secondhigh,
                          _mm256_and_si256(_mm256_srli_epi16(piece, 4), halves)));
  // A byte two after a lead from E0 up, or three after one from F0 up, must
  // be a continuation (the top bit of these differences is set for them).
  const __m256i third = _mm256_subs_epu8(back2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth = _mm256_subs_epu8(back3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i asked =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(asked, pairfaults);
}

// One bit a byte of a window of 64 bytes (bit 0 for the first): for the
// bytes from 0x80 up, and for the LFs.
struct windowbits {
  std::uint64_t high;
  std::uint64_t lfs;
};

// The lines that end in the window and hold a byte from 0x80 up; carry
// tells whether the line open before the window holds one, and after it
// whether the line left open does. Adding the high bytes to the bytes that
// are not LFs carries from each high byte up to the LF that ends its line.
__attribute__((target("avx2,popcnt"))) inline int linesbeyondascii(windowbits window,
                                                                   std::uint64_t* carry) {
  const std::uint64_t others = ~window.lfs;
  const std::uint64_t sum = others + window.high;
  const std::uint64_t carried = sum + *carry;
  *carry = (sum < others || carried < sum) ? 1 : 0;
  return __builtin_popcountll(carried & window.lfs);
}

__attribute__((target("avx2,popcnt"))) checkedlines checkbyavx2(const unsigned char* p,
                                                                const unsigned char* end) {
  const faulttables tables{tableof(firsthigh), tableof(firstlow), tableof(secondhigh)};
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i faults = _mm256_setzero_si256();
  __m256i before = _mm256_setzero_si256();
  std::uint64_t highbefore = 0;
  std::uint64_t carry = 0;
  std::int64_t lines = 0;
  alignas(32) unsigned char last[64];
  for (; p < end; p += 64) {
    const unsigned char* window = p;
    if (end - p < 64) {
      // The last window, copied: zeros after the run's last LF leave every
      // character as it was.
      std::memset(last, 0, sizeof last);
      std::memcpy(last, p, static_cast<std::size_t>(end - p));
      window = last;
    }
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 32));
    const std::uint64_t highbytes =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
    // An ASCII window after another, in a line without bytes beyond ASCII,
    // has nothing to check or count.
    if ((highbytes | highbefore | carry) != 0) {
      faults = _mm256_or_si256(faults, faultsof(low, before, tables));
      faults = _mm256_or_si256(faults, faultsof(high, low, tables));
      const std::uint64_t lfs =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
          std::uint64_t{
              static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))}
              << 32;
      lines += linesbeyondascii({highbytes, lfs}, &carry);
    }
    highbefore = highbytes;
    before = high;
  }
  checkedlines checked;
  checked.valid = _mm256_testz_si256(faults, faults) != 0;
  checked.beyondascii = lines;
  return checked;
}

}  // namespace

bool checkswholelines() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return avx2;
}

checkedlines checkwholelines(const unsigned char* p, const unsigned char* end) {
  return checkswholelines() ? checkbyavx2(p, end) : checkedlines{};
}
#else
bool checkswholelines() { return false; }

checkedlines checkwholelines(const unsigned char* /*p*/, const unsigned char* /*end*/) {
  return {};
}
#endif

}  // namespace telquin

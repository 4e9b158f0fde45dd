// Counting the lines of a list, a stretch a worker, and merging the counts
// in line order.
#include "listcount.h"

#include <algorithm>

#include "listbytes.h"
#include "workers.h"

namespace telquin {

#if defined(TELQUIN_SSE2)
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check,
                        bool& nul) {
  std::int64_t lines = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Up to 255 pieces of 16 bytes, counted per byte lane, then summed. A
    // block of ASCII bytes, as most are, needs no other look for the check.
    // The least byte of each lane tells whether a NUL was among them.
    const unsigned char* const block = p;
    __m128i lanes = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    __m128i least = _mm_set1_epi8(-1);
    for (int pieces = 0; pieces < 255 && end - p >= 16; ++pieces, p += 16) {
      const __m128i bytes = load16(p);
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
      any = _mm_or_si128(any, bytes);
      least = _mm_min_epu8(least, bytes);
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    lines += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    if (_mm_movemask_epi8(any) != 0 || check.inline8bit()) {
      check.feed(block, p);
    }
    nul = nul || _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
  }
  check.feed(p, end);
  nul = nul || std::find(p, end, '\0') != end;
  return lines + std::count(p, end, '\n');
}
#else
std::int64_t countlines(const unsigned char* p, const unsigned char* end, utf8lines& check,
                        bool& nul) {
  check.feed(p, end);
  nul = nul || std::find(p, end, '\0') != end;
  return std::count(p, end, '\n');
}
#endif

namespace {

// What the count of one stretch finds: its LFs, its lines' UTF-8, whether
// it holds a NUL, its last byte, and how its reading ended.
struct stretchcount {
  std::int64_t lfs = 0;
  utf8lines check;
  bool nul = false;
  bool any = false;
  unsigned char last = '\n';
  stretchread read;
};

stretchcount countone(const listfile& list, const stretch& part) {
  stretchcount count;
  count.read = readstretch(list, part, [&count](const unsigned char* p, const unsigned char* end) {
    if (end > p) {
      count.lfs += countlines(p, end, count.check, count.nul);
      count.any = true;
      count.last = end[-1];
    }
  });
  count.check.finish();
  return count;
}

}  // namespace

countedlist initialread(const listfile& list, int workers) {
  countedlist counted;
  counted.stretches = splitlist(list, workers);
  std::vector<stretchcount> counts(counted.stretches.size());
  runonworkers(workers, [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    counts[at] = countone(list, counted.stretches[at]);
  });
  unsigned char last = '\n';
  std::size_t lastpart = 0;
  for (std::size_t at = 0; at < counted.stretches.size(); ++at) {
    stretch& part = counted.stretches[at];
    const stretchcount& count = counts[at];
    part.linesbefore = counted.lines;
    part.lines = count.lfs;
    counted.lines += count.lfs;
    counted.check.add(count.check);
    counted.hasnul = counted.hasnul || count.nul;
    if (count.any) {
      last = count.last;
      lastpart = at;
    }
    if (count.read.ended) {
      part.end = count.read.stop;
      counted.stretches.resize(at + 1);  // a 0x1A ends the list
      break;
    }
  }
  if (last != '\n') {
    ++counted.lines;  // the last line has no LF of its own
    ++counted.stretches[lastpart].lines;
    for (std::size_t at = lastpart + 1; at < counted.stretches.size(); ++at) {
      counted.stretches[at].linesbefore = counted.lines;
    }
  }
  return counted;
}

}  // namespace telquin

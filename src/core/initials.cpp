// The initials of joined names, by bytes and by the Unicode fold, the memory
// of the folded ones, and the initials a search text needs.
#include "initials.h"

#include "nameheads.h"
#include "utf8.h"

namespace telquin {

initialpair initialsofjoined(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  if (a[0] == '\0') {
    return initialsof(' ', fold(b[0]));
  }
  return initialsof(fold(a[0]), a[1] == '\0' ? ' ' : fold(a[1]));
}

initialpair foldedinitials(const char* first, const char* second) {
  std::uint32_t head[2] = {0, 0};
  foldedhead(first, second, head);
  return initialsof(head[0], head[1]);
}

initialpair headcache::remember(std::uint64_t low, std::uint64_t high, bool whole,
                                const char* first, const char* second) {
  ++misses_;
  std::uint32_t head[2] = {0, 0};
  initialpair pair;
  if (headofname(first, head)) {
    // Read from the name's first 12 bytes at most, which the key holds.
    pair = initialsof(head[0], head[1]);
  } else {
    // The fold of a word that the key holds whole is its own: no fold
    // composes across the joining space. Only a word whose fold is empty
    // (the space comes first then) has the other name in its head.
    pair = foldedinitials(first, second);
    if (!whole || (pair & firstmask) == ' ') {
      return pair;
    }
  }
  const std::size_t at = bucketat(low, high);
  if (at == 0) {
    return pair;  // the bucket of the key of zeros stays empty
  }
  entry* const bucket = entries_ + at;
  bucket[1] = bucket[0];
  bucket[0] = {low, high, pair};
  return pair;
}

void headcache::tally(int records) {
  records_ += static_cast<std::uint32_t>(records);
  if (records_ < (remembering_ ? trialrecords : restrecords)) {
    return;
  }
  remembering_ = !remembering_ || misses_ <= records_ / 2;
  records_ = 0;
  misses_ = 0;
}

wantedinitials initialsoftext(const char* folded, std::size_t length, bool utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(folded);
  const unsigned char* const end = p + length;
  wantedinitials result{0, 0};
  for (int which = 0; which < 2 && p < end; ++which) {
    std::uint32_t c = *p;
    std::size_t bytes = 1;
    if (utf8 && c >= 0x80) {
      const utf8char decoded = decodeutf8(p, end);
      if (decoded.length == 0) {
        break;  // the names' bytes here may begin a longer character
      }
      c = decoded.codepoint;
      bytes = decoded.length;
    }
    const auto shift = static_cast<unsigned>(which * 8);
    result.wanted = static_cast<initialpair>(result.wanted | (c & 0xFFu) << shift);
    result.decided = static_cast<initialpair>(result.decided | 0xFFu << shift);
    p += bytes;
  }
  return result;
}

}  // namespace telquin

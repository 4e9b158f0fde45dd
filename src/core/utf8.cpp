// UTF-8: decoding, encoding, checking, counting characters and whole-character
// cuts.
#include "utf8.h"

#include "listbytes.h"

namespace telquin {

// Takes c as given: the caller keeps out surrogates and values past U+10FFFF, as utf16toutf8 does
// by pairing halves first. U+00E9 becomes C3 A9.
std::size_t encodeutf8(std::uint32_t c, unsigned char (&bytes)[4]) {
  if (c < 0x80) {
    bytes[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    bytes[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<unsigned char>(0xF0 | c >> 18);
  bytes[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
  bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

void utf8check::feed(const unsigned char* p, const unsigned char* end) {
  while (p < end && valid_) {
    if (pending_ == 0) {
      // Runs of ASCII, eight bytes at a time.
      while (end - p >= 8 && (loadword(p) & highbits) == 0) {
        p += 8;
      }
      while (p < end && *p < 0x80) {
        ++p;
      }
      if (p == end) {
        return;
      }
      beyondascii_ = true;
      const leadrule rule = ruleof(*p++);
      // A byte that can lead nothing has no continuations, so the loop ends here and later calls
      // read nothing until reset.
      valid_ = rule.continuations > 0;
      pending_ = rule.continuations;
      low_ = rule.low;
      high_ = rule.high;
      continue;
    }
    valid_ = *p >= low_ && *p <= high_;
    ++p;
    --pending_;
    // The lead narrows the range of the first continuation byte alone: after E0 that is A0 to BF,
    // then 80 to BF for the next.
    low_ = 0x80;
    high_ = 0xBF;
  }
}

void utf8check::finish() {
  if (pending_ != 0) {
    valid_ = false;
    pending_ = 0;
  }
}

charactercount firstcharacters(const char* text, const char* end, std::size_t most) {
  std::size_t characters = 0;
  const char* p = text;
  for (; p < end; ++p) {
    if (!iscontinuation(static_cast<unsigned char>(*p))) {
      // Tested before counting, so the loop stops where the next character begins, and the
      // continuation bytes of the last one counted are included.
      if (characters == most) {
        break;
      }
      ++characters;
    }
  }
  return {characters, static_cast<std::size_t>(p - text)};
}

std::size_t wholecut(const unsigned char* word, std::size_t limit, const unsigned char* next) {
  if (!iscontinuation(*next)) {
    return limit;
  }
  // The character that next continues begins at the last lead byte, at most
  // three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
    const unsigned char c = word[limit - back];
    if (!iscontinuation(c)) {
      // With limit 5, bytes a b c d C3 and next A9, the lead is one back and the cut is 4. An
      // ASCII byte here means next continues nothing, so the cut stays at limit.
      return c >= 0xC0 ? limit - back : limit;
    }
  }
  return limit;
}

}  // namespace telquin

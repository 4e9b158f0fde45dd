// The one definition of the list's bytes (the white-space table and the
// bytes stored as a space) and every fast form of it, the 8-byte words and
// the SSE2 registers, each over all 256 byte values against literal
// expectations.
#include "listbytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The six white-space bytes, and the two that are stored as a space.
const std::string whitebytes(" \t\n\v\f\r");
const std::string joinerbytes("_-");

bool listedin(const std::string& bytes, int c) {
  return bytes.find(static_cast<char>(c)) != std::string::npos;
}

TEST(listbytes, TableHoldsTheSixWhiteBytesAndTheTwoJoiners) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(telquin::iswhite(byte), listedin(whitebytes, c)) << "byte " << c;
    EXPECT_EQ(telquin::storedas(byte), listedin(joinerbytes, c) ? ' ' : c) << "byte " << c;
  }
}

// Every byte value at every place of a word of eight, beside bytes that
// differ from it.
TEST(listbytes, WordFormsAgreeAtEveryPlace) {
  for (int c = 0; c < 256; ++c) {
    for (std::size_t place = 0; place < 8; ++place) {
      unsigned char bytes[8];
      std::memset(bytes, c == 'x' ? 'y' : 'x', sizeof bytes);
      bytes[place] = static_cast<unsigned char>(c);
      const std::uint64_t word = telquin::loadword(bytes);
      const std::uint64_t marks = telquin::whitemarks(word);
      if (listedin(whitebytes, c)) {
        ASSERT_NE(marks, 0u) << "byte " << c;
        EXPECT_EQ(telquin::firstmarked(marks), place) << "byte " << c;
      } else {
        EXPECT_EQ(marks, 0u) << "byte " << c;
      }
      const std::uint64_t cleaned = telquin::cleanword(word);
      unsigned char stored[8];
      std::memcpy(stored, &cleaned, sizeof stored);
      EXPECT_EQ(stored[place], listedin(joinerbytes, c) ? ' ' : c) << "byte " << c;
    }
  }
}

#if defined(TELQUIN_SSE2)
// All 256 byte values, sixteen at a time, through the SSE2 forms.
TEST(listbytes, SixteenByteFormsAgree) {
  for (int first = 0; first < 256; first += 16) {
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) {
      bytes[i] = static_cast<unsigned char>(first + i);
    }
    const __m128i loaded = telquin::load16(bytes);
    const unsigned white = telquin::whitemask16(loaded);
    const unsigned lfs = telquin::lfmask16(loaded);
    unsigned char stored[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(stored), telquin::cleaned16(loaded));
    for (int i = 0; i < 16; ++i) {
      const int c = first + i;
      EXPECT_EQ((white >> i & 1u) != 0, listedin(whitebytes, c)) << "byte " << c;
      EXPECT_EQ((lfs >> i & 1u) != 0, c == '\n') << "byte " << c;
      EXPECT_EQ(stored[i], listedin(joinerbytes, c) ? ' ' : c) << "byte " << c;
    }
  }
}
#endif

}  // namespace

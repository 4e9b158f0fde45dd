// The text functions lower and clean, over every byte value, and where
// each stops.
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte from 1 to 255: only A to Z change.
TEST(textlower, FoldsOnlyCapitalLetters) {
  char text[256];
  for (int c = 1; c < 256; ++c) {
    text[c - 1] = static_cast<char>(c);
  }
  text[255] = '\0';
  telquin::lower(text);
  for (int c = 1; c < 256; ++c) {
    const int expected = c >= 'A' && c <= 'Z' ? c + 32 : c;
    EXPECT_EQ(static_cast<unsigned char>(text[c - 1]), expected) << "byte " << c;
  }
}

TEST(textlower, StopsAtTheNul) {
  char text[] = "AB\0CD";
  telquin::lower(text);
  EXPECT_EQ(std::string(text, 5), std::string("ab\0CD", 5));
}

TEST(textclean, UnderscoreAndHyphenOnlyUpToTheNul) {
  char text[] = "a_b-c\xDF\xAD_\0_-";
  telquin::clean(text);
  EXPECT_EQ(std::string(text, sizeof text - 1), std::string("a b c\xDF\xAD \0_-", 11));
}

}  // namespace

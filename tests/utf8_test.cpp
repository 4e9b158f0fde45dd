// The one count of characters, firstcharacters: how many characters the
// first bytes hold up to a limit, and the byte where they end, which the
// typed line's limit, the search text's cut and a long word's 39 characters
// all rest on.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct countcase {
  const char* name;
  std::string text;
  std::size_t most;
  std::size_t characters;
  std::size_t bytes;
};

void PrintTo(const countcase& c, std::ostream* os) { *os << c.name; }

const std::string e = "\xC3\xA9";             // two bytes
const std::string han = "\xE4\xB8\xAD";       // three
const std::string note = "\xF0\x9D\x84\x9E";  // four

const countcase countcases[] = {
    {"AsciiUnderTheLimit", "abc", 5, 3, 3},
    {"AsciiAtTheLimit", "abc", 3, 3, 3},
    {"AsciiCutAtTheLimit", "abcdef", 4, 4, 4},
    {"Empty", "", 4, 0, 0},
    {"NoneWanted", "abc", 0, 0, 0},
    // The cut falls where the character after the last one kept begins,
    // whole characters of every length before it.
    {"CutBeforeALongCharacter", "ab" + note + "c", 2, 2, 2},
    {"LongCharactersKeptWhole", e + han + note + "x", 3, 3, 9},
    {"AllLongCharacters", e + han + note, 10, 3, 9},
    // Continuation bytes belong to the character before them, also stray
    // ones, and a lead byte cut short by the end counts as one.
    {"StrayContinuationsCountNothing",
     "\x80\x80"
     "a",
     1, 1, 3},
    {"ContinuationsAfterTheLastKept",
     "a\x80\x80"
     "b",
     1, 1, 3},
    {"LeadCutShort", "a\xE4", 5, 2, 2},
    // A legacy byte from 0xC0 up is a lead byte to the count.
    {"LatinOneBytes", "\xC9mile", 3, 3, 3},
};

class counting : public ::testing::TestWithParam<countcase> {};

TEST_P(counting, CountsUpToTheLimit) {
  const countcase& c = GetParam();
  const telquin::charactercount got =
      telquin::firstcharacters(c.text.data(), c.text.data() + c.text.size(), c.most);
  EXPECT_EQ(got.characters, c.characters);
  EXPECT_EQ(got.bytes, c.bytes);
  if (c.most >= c.text.size()) {
    EXPECT_EQ(telquin::countcharacters(c.text.data(), c.text.size()), c.characters);
  }
}

INSTANTIATE_TEST_SUITE_P(texts, counting, ::testing::ValuesIn(countcases),
                         [](const ::testing::TestParamInfo<countcase>& param) {
                           return std::string(param.param.name);
                         });

// The length bounds the count: bytes past it are never read, a NUL within it
// is a character.
TEST(firstcharacters, StopsAtTheLength) {
  const char text[] = {'a', '\0', 'b', 'c'};
  EXPECT_EQ(telquin::firstcharacters(text, text + 3, 10).characters, 3u);
  EXPECT_EQ(telquin::firstcharacters(text, text + 3, 10).bytes, 3u);
}

}  // namespace

// A list loaded in stretches, by 2, 3 and 7 workers, against the same list
// loaded by one: each kind of line that the loading treats apart is put at
// every place of a short list in turn, so that the borders between the
// stretches fall before, inside and after it.
#include "stretches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listdir.h"
#include "stretchedload.h"

namespace telquin {
namespace {

struct specialline {
  const char* name;
  std::string bytes;
};

void PrintTo(const specialline& c, std::ostream* os) { *os << c.name; }

std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

const std::vector<specialline> speciallines = {
    {"crlf", "Carla Lopez 555-0101\r\n"},
    {"blank", "\n"},
    {"blanks", "  \t\n\n\r\n"},
    {"ctrlz",
     "\x1A"
     "After End 555-0000\n"},
    {"twowords", "Only Two\n"},
    {"fivewords", "One Two Three Four Five\n"},
    {"longbytes", std::string(45, 'x') + " Long 555-0102\n"},
    {"longutf8", times(30, "\xD0\x96") + " Zhukova 555-0103\n"},
    {"longerutf8", times(45, "\xE7\x8E\x8B") + " Wang 555-0104\n"},
    {"invalidutf8", "Ren\xE9 Roy 555-0105\n"},
    {"nolinefeedatend", "Last Line 555-0106"},
    {"nul", std::string("Nul\0l Byte 555-0107\n", 21)},
    {"bomlike", "\xEF\xBB\xBFMid Bom 555-0108\n"},
};

class stretchedload : public testing::listdirectory,
                      public ::testing::WithParamInterface<specialline> {};

TEST_P(stretchedload, loadsasoneworkerdoes) {
  const std::string usual = "Anne Small 555-0199\n";
  const std::string other = "Zo\xC3\xAB Lindqvist 555-0198\n";
  for (int place = 0; place <= 12; ++place) {
    std::string list;
    for (int line = 0; line < 12; ++line) {
      if (line == place) {
        list += GetParam().bytes;
      }
      list += line % 3 == 0 ? other : usual;
    }
    if (place == 12) {
      list += GetParam().bytes;
    }
    const std::string path = writelist(list);
    EXPECT_EQ(testing::checkstretchedloads(path.c_str()), "") << "at line " << place;
  }
}

INSTANTIATE_TEST_SUITE_P(lines, stretchedload, ::testing::ValuesIn(speciallines),
                         [](const ::testing::TestParamInfo<specialline>& param) {
                           return std::string(param.param.name);
                         });

// More problem lines than are reported one by one, spread over the
// stretches: the first ten and the count of the others, in line order.
TEST_F(stretchedload, problemreportsinlineorder) {
  std::string list;
  for (int line = 0; line < 40; ++line) {
    list += line % 2 == 0 ? "Only Two\n" : "Anne Small 555-0199\n";
  }
  const std::string path = writelist(list);
  EXPECT_EQ(testing::checkstretchedloads(path.c_str()), "");
  const testing::loadimage seven = testing::loadwith(path.c_str(), 7);
  EXPECT_NE(seven.reports.find("line 19: expected"), std::string::npos) << seven.reports;
  EXPECT_EQ(seven.reports.find("line 21: expected"), std::string::npos) << seven.reports;
  EXPECT_NE(seven.reports.find(": 10 more lines with problems"), std::string::npos)
      << seven.reports;
}

// More workers than lines, and an empty list.
TEST_F(stretchedload, fewerlinesthanworkers) {
  for (const std::string& list :
       {std::string(), std::string("A B 1\n"), std::string("A B 1\nC D 2")}) {
    const std::string path = writelist(list);
    EXPECT_EQ(testing::checkstretchedloads(path.c_str()), "") << list;
  }
}

}  // namespace
}  // namespace telquin

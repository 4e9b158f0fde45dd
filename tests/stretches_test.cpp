// A list loaded in stretches, by 2, 3 and 7 workers, against the same list
// loaded by one: each kind of line that the loading treats apart is put at
// every place of a short list in turn, so that the borders between the
// stretches fall before, inside and after it.
#include "stretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "capture.h"
#include "dialogue.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"
#include "streamconsole.h"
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

// A word of a UTF-8 list with more bytes than its slot, in a stretch after
// the first, where lines without words before it leave records unused: the
// records that follow move down, and the word kept apart moves with its
// record. The load and the rows of a search are the same on any number of
// workers, and so are the reports, at most ten and then the count of the
// others, also when one later stretch has more than ten on its own.
struct latelongword {
  const char* name;
  std::string early;  // the first lines, skipped ones among them
  std::string late;   // the lines near the end, the long word among them
  const char* typed;  // a search that finds its row
  std::string row;    // the long word's row as the search prints it
};

void PrintTo(const latelongword& c, std::ostream* os) { *os << c.name; }

const std::string zhe30 = times(30, "\xD0\x96");       // 30 characters in 60 bytes
const std::string wang45 = times(45, "\xE7\x8E\x8B");  // 45 characters, cut to 39
const std::string usual12 = times(12, "Anne Small 555-0199\n");
const std::string utf8usual = times(6, "Zo\xC3\xAB Lindqvist 555-0198\n");

// One column of a row: text, which a terminal shows in columns columns,
// padded to width.
std::string cell(const std::string& text, int columns, int width) {
  return text + std::string(static_cast<std::size_t>(std::max(0, width - columns)), ' ');
}

std::string row(const std::string& first, int firstcolumns, const std::string& second,
                int secondcolumns, const std::string& phone, int phonecolumns) {
  return cell(first, firstcolumns, 18) + " " + cell(second, secondcolumns, 18) + " " +
         cell(phone, phonecolumns, 24) + "\n";
}

const std::vector<latelongword> latelongwords = {
    {"afterblanklines", "\n\n\n\n\n\n" + usual12 + utf8usual,
     usual12 + zhe30 + " Zhukova 555-0103\n" + utf8usual, "zhukova",
     row("Zhukova", 7, zhe30, 30, "555 0103", 8)},
    {"afterwhitespacelines", " \t\r\n\t\n   \n\r\n" + usual12 + utf8usual,
     usual12 + "Wei " + wang45 + " 555-0104\n" + utf8usual, "wei",
     row("Wei", 3, times(39, "\xE7\x8E\x8B"), 78, "555 0104", 8)},
    {"afterbadlines",
     times(3, "Only Two\n\n") + usual12 + utf8usual + times(4, "One Two Three Four\n\n"),
     times(14, "Only Two\n") + "\n\n" + zhe30 + " Zhukova 555-0103\n" + utf8usual, "zhukova",
     row("Zhukova", 7, zhe30, 30, "555 0103", 8)},
    {"crlfandlongphone", "\r\n\r\n\r\n" + usual12 + utf8usual,
     usual12 + "Dana Kim " + zhe30 + "\r\n" + utf8usual, "dana",
     row("Dana", 4, "Kim", 3, zhe30, 30)},
};

class latelongwordload : public testing::listdirectory,
                         public ::testing::WithParamInterface<latelongword> {
 protected:
  // The reports of the load on workers workers, then what the dialogue
  // prints for each typed line in turn.
  static std::string shown(const std::string& path, int workers, const std::string& typed) {
    testing::capture out;
    const loadedlist loaded = loadlist(path.c_str(), out.stream, "TelquinList.txt", workers);
    if (loaded.status != loadstatus::loaded) {
      return "not loaded";
    }
    searchmarks marks(loaded.tables->numpeople());
    std::string lines = typed;
    std::FILE* in = fmemopen(lines.data(), lines.size(), "r");
    testing::streamconsole console;
    while (mysearch(console, *loaded.tables, marks, in, out.stream, 1) == roundend::searched) {
    }
    std::fclose(in);
    return out.text();
  }
};

TEST_P(latelongwordload, loadsandprintsasoneworkerdoes) {
  const latelongword& c = GetParam();
  const std::string path = writelist(c.early + c.late);
  EXPECT_EQ(testing::checkstretchedloads(path.c_str()), "");
  const std::string typed = std::string(c.typed) + "\n\n";
  const std::string one = shown(path, 1, typed);
  EXPECT_NE(one.find("\n" + c.row), std::string::npos) << one;
  for (const int workers : {2, 3, 5, 7}) {
    EXPECT_EQ(shown(path, workers, typed), one) << workers << " workers";
  }
}

INSTANTIATE_TEST_SUITE_P(lists, latelongwordload, ::testing::ValuesIn(latelongwords),
                         [](const ::testing::TestParamInfo<latelongword>& param) {
                           return std::string(param.param.name);
                         });

// Thirty bad lines, all in the last of three stretches: the first ten are
// reported by their own line numbers, then the twenty others are counted.
TEST_F(stretchedload, reportsofonelaterstretch) {
  const std::string list = times(40, "Anne Small 555-0199\n") + times(30, "Only Two\n");
  const std::string path = writelist(list);
  EXPECT_EQ(testing::checkstretchedloads(path.c_str()), "");
  const testing::loadimage three = testing::loadwith(path.c_str(), 3);
  std::string expected;
  for (int line = 41; line <= 50; ++line) {
    expected += path + " line " + std::to_string(line) +
                ": expected first name, surname and phone number, found 2 words\n";
  }
  expected += path + ": 20 more lines with problems\n\n";
  EXPECT_EQ(three.reports, expected);
}

}  // namespace
}  // namespace telquin

// The two start-up steps of the phone list, initialread and read, on small
// list files written to a temporary directory: what is counted, what lands in
// the field slots and the initials table, and the problem report on out; and
// what the whole load says of a list it cannot read.
#include "loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "capture.h"
#include "filltables.h"
#include "listcount.h"
#include "listdir.h"
#include "listfile.h"
#include "loadlist.h"
#include "phonetables.h"
#include "repeated.h"
#include "stretchedload.h"
#include "texts.h"

namespace {

using telquin::testing::repeated;

// A fresh directory per test, for its list file.
using phonelistfiles = telquin::testing::listdirectory;

using telquin::testing::capture;

// Bytes that loading never writes: whatever still holds them was untouched.
constexpr char untouched = static_cast<char>(0xA5);

// The outcome of counting and loading one list, with tables of numpeople
// slots, each exactly as large as the program makes it, so that the
// sanitizers see a write past its end.
struct loaded {
  std::int64_t lines = 0;
  int numpeople = 0;
  int count = 0;
  std::vector<char> firstname, surname, phone, initials;
  std::string report;  // everything both steps wrote, the path as "TelquinList.txt"

  std::string field(const std::vector<char>& table, int record) const {
    return std::string(table.data() + record * telquin::slotsize);
  }
  std::array<std::string, 3> record(int i) const {
    return {field(firstname, i), field(surname, i), field(phone, i)};
  }
  // The two initials of a record's side as the two characters they keep.
  std::string initialsof(int i, int side) const {
    return std::string(initials.data() + (i * 2 + side) * 2, 2);
  }
};

std::string replaceall(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Loads the open list as counted into tables of numpeople records (the line
// count when negative), reporting on out.
loaded loadcounted(const telquin::listfile& list, const telquin::countedlist& counted,
                   const std::string& path, int numpeople = -1) {
  loaded result;
  capture out;
  result.lines = counted.lines;
  result.numpeople = numpeople < 0 ? static_cast<int>(result.lines) : numpeople;
  // The byte rules: the encoding's own cases are the UTF-8 tests'.
  telquin::phonetables tables(result.numpeople, telquin::listencoding{});
  telquin::testing::filltables(tables, untouched);
  result.count =
      telquin::read(telquin::tablewriter(tables), list, counted, path.c_str(), out.stream);
  const std::size_t slots = static_cast<std::size_t>(result.numpeople);
  result.firstname.assign(tables.firstname(), tables.firstname() + slots * telquin::slotsize);
  result.surname.assign(tables.surname(), tables.surname() + slots * telquin::slotsize);
  result.phone.assign(tables.phone(), tables.phone() + slots * telquin::slotsize);
  // In record order, whatever the table's layout: both sides of each record.
  for (int record = 0; record < result.numpeople; ++record) {
    for (std::size_t side = 0; side < 2; ++side) {
      const char* const pair = tables.initials() + telquin::phonetables::initialsat(record, side);
      result.initials.insert(result.initials.end(), pair, pair + 2);
    }
  }
  result.report = replaceall(out.text(), path, "TelquinList.txt");
  return result;
}

// Counts and loads the list at path from one open file as the load does,
// with a table of numpeople records (the line count when negative); between
// runs after the count, as another program could change the file then.
loaded load(const std::string& path, int numpeople = -1,
            const std::function<void()>& between = {}) {
  telquin::listfile list;
  EXPECT_TRUE(list.open(path.c_str()));
  const telquin::countedlist counted = telquin::initialread(list, 1);
  if (between) {
    between();
  }
  return loadcounted(list, counted, path, numpeople);
}

// What loading promises whatever the list holds: the records stay within the
// table, and every slot searched is a string of at most 39 bytes without '_'
// or '-'.
void expectsoundtables(const loaded& list) {
  ASSERT_GE(list.count, 0);
  ASSERT_LE(list.count, list.numpeople);
  for (const auto* table : {&list.firstname, &list.surname, &list.phone}) {
    for (int i = 0; i < list.count; ++i) {
      const char* slot = table->data() + i * telquin::slotsize;
      const void* end = std::memchr(slot, '\0', telquin::slotsize);
      ASSERT_NE(end, nullptr) << "slot of record " << i << " has no NUL in 40 bytes";
      EXPECT_EQ(std::strpbrk(slot, "_-"), nullptr) << "record " << i << ": " << slot;
    }
  }
}

using records = std::vector<std::array<std::string, 3>>;

struct listcase {
  const char* name;
  std::string bytes;
  std::int64_t lines;
  records people;
  std::string report;
};

const std::string w39(39, 'w');
const std::string w40(40, 'w');
const std::string threewords = "expected first name, surname and phone number, found ";

// Twelve lines of two words each: ten reported, then the count of the rest.
std::string badlines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "Only" + std::to_string(i) + " Two\n";
  }
  return text;
}
std::string badreport(int shown) {
  std::string text;
  for (int i = 1; i <= shown; ++i) {
    text += "TelquinList.txt line " + std::to_string(i) + ": " + threewords + "2 words\n";
  }
  return text;
}
records badrecords(int n) {
  records people;
  for (int i = 0; i < n; ++i) {
    people.push_back({"Only" + std::to_string(i), "Two", ""});
  }
  return people;
}

const std::vector<listcase> listcases = {
    {"ThreeWordLines",
     "John Smith 555-0142\nSmita Rao 555_0100\nAnne Small 555\n",
     3,
     {{"John", "Smith", "555 0142"}, {"Smita", "Rao", "555 0100"}, {"Anne", "Small", "555"}},
     ""},
    {"NoFinalLineFeed",
     "John Smith 1\nAnne Small 2",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    {"EmptyFile", "", 0, {}, ""},
    {"CrLf",
     "John Smith 1\r\nAnne Small 2\r\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    {"CrLfLastLineWithoutLineEnd",
     "John Smith 1\r\nAnne Small 2",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    // A CR that is not part of a line end is white space inside the line.
    {"LoneCrSeparatesWords",
     "Jo\rhn Smith 1\nAnne Small 2\r",
     2,
     {{"Jo", "hn", "Smith"}, {"Anne", "Small", "2"}},
     "TelquinList.txt line 1: " + threewords + "4 words\n\n"},
    {"CtrlZEndsTheList",
     "John Smith 1\nAnne Small 2\x1A"
     "\nBad\nSmita Rao 3\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    {"CtrlZInsideAWord",
     "John Smith 1\nAnne Sm\x1A"
     "all 2\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Sm", ""}},
     "TelquinList.txt line 2: " + threewords + "2 words\n\n"},
    {"CtrlZFirst",
     "\x1A"
     "John Smith 1\n",
     0,
     {},
     ""},
    {"ByteOrderMarkSkipped",
     "\xEF\xBB\xBFJohn Smith 1\nAnne Small 2\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", 0, {}, ""},
    {"ByteOrderMarkThenCtrlZ",
     "\xEF\xBB\xBF\x1A"
     "John Smith 1\n",
     0,
     {},
     ""},
    // Only at the very start is it a byte order mark; elsewhere it is text.
    {"ByteOrderMarkLaterIsText",
     "John Smith 1\n\xEF\xBB\xBF"
     "Anne Small 2\n",
     2,
     {{"John", "Smith", "1"},
      {"\xEF\xBB\xBF"
       "Anne",
       "Small", "2"}},
     ""},
    {"TabsRunsAndEdgeWhiteSpace",
     "  John\t\tSmith \t 555 \t\r\n\tAnne    Small\v\f2   \n\t \t",
     3,
     {{"John", "Smith", "555"}, {"Anne", "Small", "2"}},
     ""},
    {"BlankAndWhiteSpaceLinesCountButLoadNothing",
     "\nJohn Smith 1\n \t \r\n\nAnne Small 2\nBad\n",
     6,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}, {"Bad", "", ""}},
     "TelquinList.txt line 6: " + threewords + "1 word\n\n"},
    {"OnlyBlankLines", "\n\n \n", 3, {}, ""},
    {"Words39StoredWhole", w39 + " " + w39 + " " + w39 + "\n", 1, {{w39, w39, w39}}, ""},
    {"Word40InEachField",
     w40 + " b c\na " + w40 + " c\na b " + w40 + "\n",
     3,
     {{w39, "b", "c"}, {"a", w39, "c"}, {"a", "b", w39}},
     "TelquinList.txt line 1: word 1 is longer than 39 bytes, cut to its first 39\n"
     "TelquinList.txt line 2: word 2 is longer than 39 bytes, cut to its first 39\n"
     "TelquinList.txt line 3: word 3 is longer than 39 bytes, cut to its first 39\n\n"},
    {"VeryLongWordStaysInItsSlot",
     std::string(5000, 'x') + " b c\nd e f\n",
     2,
     {{std::string(39, 'x'), "b", "c"}, {"d", "e", "f"}},
     "TelquinList.txt line 1: word 1 is longer than 39 bytes, cut to its first 39\n\n"},
    {"LongWordOnAShortLine",
     "a " + w40 + "\n",
     1,
     {{"a", w39, ""}},
     "TelquinList.txt line 1: " + threewords +
         "2 words; word 2 is longer than 39 bytes, cut to its first 39\n\n"},
    {"LongSurplusWordOnlyCounts",
     "a b c " + w40 + "\n",
     1,
     {{"a", "b", "c"}},
     "TelquinList.txt line 1: " + threewords + "4 words\n\n"},
    {"ShortLines",
     "John\nJohn Smith\nAnne Small 2\n",
     3,
     {{"John", "", ""}, {"John", "Smith", ""}, {"Anne", "Small", "2"}},
     "TelquinList.txt line 1: " + threewords + "1 word\nTelquinList.txt line 2: " + threewords +
         "2 words\n\n"},
    // Lines too long for one window of the fast path are taken word by word:
    // any white space but the LF keeps the words of a line apart, and a line
    // of two words stays apart from the next.
    {"LongLinesWordByWord",
     "Anne Small 555-0101\n" + w39 + "\v" + w39 + "\f555\r\n" + w39 + " \t" + w39 + "\nThird\n" +
         repeated("Anne Small 555-0101\n", 4),
     8,
     {{"Anne", "Small", "555 0101"},
      {w39, w39, "555"},
      {w39, w39, ""},
      {"Third", "", ""},
      {"Anne", "Small", "555 0101"},
      {"Anne", "Small", "555 0101"},
      {"Anne", "Small", "555 0101"},
      {"Anne", "Small", "555 0101"}},
     "TelquinList.txt line 3: " + threewords + "2 words\nTelquinList.txt line 4: " + threewords +
         "1 word\n\n"},
    {"LongLinesDropSurplus",
     "John Smith 1 ext 22\nAnne Small 2\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     "TelquinList.txt line 1: " + threewords + "5 words\n\n"},
    {"ShortLastLineWithoutLineEnd",
     "John Smith 1\nAnne",
     2,
     {{"John", "Smith", "1"}, {"Anne", "", ""}},
     "TelquinList.txt line 2: " + threewords + "1 word\n\n"},
    {"HighBytesUnchanged",
     "Zo\xC3\xAB Lindqvist \xFF\x80\n\xC9mile \xE9mile 1\n",
     2,
     {{"Zo\xC3\xAB", "Lindqvist", "\xFF\x80"}, {"\xC9mile", "\xE9mile", "1"}},
     ""},
    {"UnderscoreAndHyphenInAllFields",
     "Mary-Jane van_der_Berg +31-20_555\n___ - 1\n",
     2,
     {{"Mary Jane", "van der Berg", "+31 20 555"}, {"   ", " ", "1"}},
     ""},
    // Bytes like '_' and '-' with the top bit set are ordinary high bytes.
    {"HighTwinsOfUnderscoreAndHyphen", "\xDF\xAD x y\n", 1, {{"\xDF\xAD", "x", "y"}}, ""},
    {"FarLongerThan255CountsOnce",
     "John Smith 1" + std::string(3000, ' ') + "\nAnne Small 2\n",
     2,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}},
     ""},
    {"ManyWordsOnOneLine",
     repeated("w ", 500) + "\nAnne Small 2\n",
     2,
     {{"w", "w", "w"}, {"Anne", "Small", "2"}},
     "TelquinList.txt line 1: " + threewords + "500 words\n\n"},
    // The list is read in pieces of 64 KiB: words, line ends, the byte order
    // mark and 0x1A must come out the same across a piece boundary.
    {"WordAcrossPieceBoundary",
     std::string(65534, '\n') + "John Smith 1\nBad\n",
     65536,
     {{"John", "Smith", "1"}, {"Bad", "", ""}},
     "TelquinList.txt line 65536: " + threewords + "1 word\n\n"},
    {"LineEndEndingThePiece",
     std::string(65536 - 13, '\n') + "John Smith 1\nAnne Small 2\nBad\n",
     65526,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}, {"Bad", "", ""}},
     "TelquinList.txt line 65526: " + threewords + "1 word\n\n"},
    {"CrLfAcrossPieceBoundary",
     std::string(65536 - 13, '\n') + "John Smith 1\r\nAnne Small 2\r\nBad\r\n",
     65526,
     {{"John", "Smith", "1"}, {"Anne", "Small", "2"}, {"Bad", "", ""}},
     "TelquinList.txt line 65526: " + threewords + "1 word\n\n"},
    {"ByteOrderMarkAndWordAcrossPieceBoundary",
     "\xEF\xBB\xBF" + std::string(65531, ' ') + "Johnny Smith 1\n",
     1,
     {{"Johnny", "Smith", "1"}},
     ""},
    // The first piece is read whole (64 KiB), so only the 0x1A ends the list.
    {"CtrlZInsideAFullPiece",
     "John Smith 1\n\x1A" + repeated("Anne Small 2\n", 6000),
     1,
     {{"John", "Smith", "1"}},
     ""},
    {"CtrlZStartingTheSecondPiece",
     "John Smith 1\n" + std::string(65536 - 13, '\n') +
         "\x1A"
         "Anne Small 2\n",
     65524,
     {{"John", "Smith", "1"}},
     ""},
    {"ListOfExactlyOnePiece",
     std::string(65536 - 12, '\n') + "John Smith 1",
     65525,
     {{"John", "Smith", "1"}},
     ""},
    {"TenProblemLinesAllShown", badlines(10), 10, badrecords(10), badreport(10) + "\n"},
    {"ElevenProblemLines", badlines(11), 11, badrecords(11),
     badreport(10) + "TelquinList.txt: 1 more line with problems\n\n"},
    {"TwelveProblemLines", badlines(12), 12, badrecords(12),
     badreport(10) + "TelquinList.txt: 2 more lines with problems\n\n"},
};

// Failure messages name the case, not its bytes (some are 64 KiB long).
void PrintTo(const listcase& c, std::ostream* os) { *os << c.name; }

class phonelistloading : public phonelistfiles, public ::testing::WithParamInterface<listcase> {};

TEST_P(phonelistloading, CountsLoadsAndReports) {
  const listcase& c = GetParam();
  const loaded list = load(writelist(c.bytes));
  EXPECT_EQ(list.lines, c.lines);
  ASSERT_EQ(list.count, static_cast<int>(c.people.size()));
  for (int i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.record(i), c.people[static_cast<std::size_t>(i)]) << "record " << i;
  }
  EXPECT_EQ(list.report, c.report);
  expectsoundtables(list);
}

INSTANTIATE_TEST_SUITE_P(listfiles, phonelistloading, ::testing::ValuesIn(listcases),
                         [](const ::testing::TestParamInfo<listcase>& param) {
                           return std::string(param.param.name);
                         });

// CR LF line ends load exactly what LF line ends load.
TEST_F(phonelistfiles, CrLfLoadsLikeLf) {
  const std::string lf = "John Smith 555-0142\n\nAnne\nSmita Rao 1 2\n";
  const loaded withlf = load(writelist(lf));
  const loaded withcrlf = load(writelist(replaceall(lf, "\n", "\r\n")));
  EXPECT_EQ(withcrlf.lines, withlf.lines);
  ASSERT_EQ(withcrlf.count, withlf.count);
  for (int i = 0; i < withcrlf.count; ++i) {
    EXPECT_EQ(withcrlf.record(i), withlf.record(i));
  }
  EXPECT_EQ(withcrlf.report, withlf.report);
}

// The initials table holds, for "first surname" and then "surname first",
// the first two folded bytes of the joined name. After a one-byte field the
// joining space comes second, and first for an empty one; high bytes are
// not folded. Each line is loaded twice: alone, by the line loader, and
// among usual lines with more than a window of bytes behind it, where the
// fast loader takes it.
struct initialscase {
  const char* name;
  std::string line;
  std::string forward;
  std::string reverse;
};

void PrintTo(const initialscase& c, std::ostream* os) { *os << c.name; }

const std::vector<initialscase> initialscases = {
    {"TwoLetters", "John smith 1\n", "jo", "sm"},
    {"Capitals", "sMITA RAO 2\n", "sm", "ra"},
    {"HighBytesNotFolded", "\xC9mile \xE9mile 3\n", "\xC9m", "\xE9m"},
    {"JoinersAreSpaces", "_x -y 4\n", " x", " y"},
    {"NeighboursOfLetters", "@a [b 5\n", "@a", "[b"},
    {"LettersThatShareLowBits", "Zy Za 5\n", "zy", "za"},
    {"Digits", "0123 Pq 5\n", "01", "pq"},
    {"OneByteNames", "J B 6\n", "j ", "b "},
    {"NulAfterTheFirstByte", std::string("J\0x B\0y 6\n", 10), "j ", "b "},
    {"OneByteNameBeforeATab", "J\tB 7\n", "j ", "b "},
    {"OneByteNamesBetweenTabs", "\tJ\tB\v8\f\n", "j ", "b "},
};

class initialstable : public phonelistfiles, public ::testing::WithParamInterface<initialscase> {};

TEST_P(initialstable, HoldsTheInitialsOfBothJoinedNames) {
  const initialscase& c = GetParam();
  const std::string usual = "Pad Ding 555-0100\n";
  for (const bool fast : {false, true}) {
    const std::string bytes = fast ? usual + c.line + repeated(usual, 8) : c.line;
    const loaded list = load(writelist(bytes));
    const int record = fast ? 1 : 0;
    ASSERT_GT(list.count, record);
    EXPECT_EQ(list.initialsof(record, 0), c.forward) << (fast ? "among usual lines" : "alone");
    EXPECT_EQ(list.initialsof(record, 1), c.reverse) << (fast ? "among usual lines" : "alone");
    expectsoundtables(list);
  }
}

INSTANTIATE_TEST_SUITE_P(lines, initialstable, ::testing::ValuesIn(initialscases),
                         [](const ::testing::TestParamInfo<initialscase>& param) {
                           return std::string(param.param.name);
                         });

// A name field that is empty: the joined name begins with the joining space.
TEST_F(phonelistfiles, InitialsOfAnEmptyField) {
  const loaded list = load(writelist("Zed\n"));
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.initialsof(0, 0), "ze");
  EXPECT_EQ(list.initialsof(0, 1), " z");
}

// The list was rewritten in place, longer, between counting and loading: the
// loading reads the same file up to the size it had when it was opened, and
// fills the table and stops there.
TEST_F(phonelistfiles, ListGrowsAfterTheCount) {
  const std::string path = writelist("John Smith 1\nAnne Small 2\n");
  const loaded list = load(
      path, -1, [&] { writelist("John Smith 1\nAnne Small 2\nSmita Rao 3\nMore People 4\n"); });
  EXPECT_EQ(list.lines, 2);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.record(0), (std::array<std::string, 3>{"John", "Smith", "1"}));
  EXPECT_EQ(list.record(1), (std::array<std::string, 3>{"Anne", "Small", "2"}));
  expectsoundtables(list);
}

// It shrank instead: only the records that are there now are filled.
TEST_F(phonelistfiles, ListShrinksAfterTheCount) {
  const std::string path = writelist("John Smith 1\nAnne Small 2\nSmita Rao 3\n");
  const loaded list = load(path, -1, [&] { writelist("Anne Small 2\n"); });
  EXPECT_EQ(list.lines, 3);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.record(0), (std::array<std::string, 3>{"Anne", "Small", "2"}));
  expectsoundtables(list);
}

TEST_F(phonelistfiles, TableSmallerThanTheList) {
  const std::string path = writelist("John Smith 1\nAnne Small 2\nSmita Rao 3\nMore People 4\n");
  const loaded list = load(path, 2);
  EXPECT_EQ(list.lines, 4);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.record(0), (std::array<std::string, 3>{"John", "Smith", "1"}));
  EXPECT_EQ(list.record(1), (std::array<std::string, 3>{"Anne", "Small", "2"}));
  expectsoundtables(list);
}

// Enough usual lines behind the table's end for the fast loader to reach it.
TEST_F(phonelistfiles, TableSmallerThanALongList) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) {
    bytes += "Person" + std::to_string(i) + " Smith 555-01" + std::to_string(10 + i) + "\n";
  }
  const loaded list = load(writelist(bytes), 20);
  EXPECT_EQ(list.lines, 40);
  ASSERT_EQ(list.count, 20);
  EXPECT_EQ(list.record(0), (std::array<std::string, 3>{"Person0", "Smith", "555 0110"}));
  EXPECT_EQ(list.record(19), (std::array<std::string, 3>{"Person19", "Smith", "555 0129"}));
  expectsoundtables(list);
}

TEST_F(phonelistfiles, TableSmallerThanTheListWithLongWords) {
  const loaded list = load(writelist("a b c\n" + w40 + " " + w40 + " " + w40 + "\nd\n"), 1);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.record(0), (std::array<std::string, 3>{"a", "b", "c"}));
  expectsoundtables(list);
}

TEST_F(phonelistfiles, NoTableAtAll) {
  const loaded list = load(writelist("John Smith 1\nAnne Small 2\n"), 0);
  EXPECT_EQ(list.count, 0);
  expectsoundtables(list);
}

// The count and the loading read the list at offsets only. On Windows each
// read moves the file pointer, so a read near the end and a count in
// stretches leave it anywhere: the steps that follow on the same open file
// must load what a fresh open does.
TEST_F(phonelistfiles, StepsReadAtOffsetsWhereverTheFileIsRead) {
  const std::string path = writelist(repeated("Person Example 555-0100\n", 4000) + "Last One 1\n");
  const loaded fresh = load(path);
  telquin::listfile list;
  ASSERT_TRUE(list.open(path.c_str()));
  for (const int workers : {7, 1, 3}) {
    unsigned char tail[16];
    ASSERT_EQ(list.readat(list.size() - sizeof tail, tail, sizeof tail), sizeof tail);
    const loaded again = loadcounted(list, telquin::initialread(list, workers), path);
    EXPECT_EQ(again.lines, fresh.lines) << workers << " workers";
    ASSERT_EQ(again.count, fresh.count) << workers << " workers";
    for (int record = 0; record < again.count; ++record) {
      ASSERT_EQ(again.record(record), fresh.record(record)) << workers << " workers";
    }
    EXPECT_EQ(again.initials, fresh.initials) << workers << " workers";
    EXPECT_EQ(again.record(again.count - 1), (std::array<std::string, 3>{"Last", "One", "1"}));
  }
}

// Blank lines leave a stretch's first records unused, and the records of
// the stretches after it move down: their initials, which lie in runs of
// records, go with them across the runs' borders, whatever the workers.
TEST_F(phonelistfiles, InitialsMoveWithTheirRecords) {
  std::string text;
  for (std::size_t part = 0; part < 3; ++part) {
    text += std::string(2500 + 700 * part, '\n');
    for (int i = 0; i < 9000; ++i) {
      const int n = i + static_cast<int>(part) * 9000;
      text += std::string{static_cast<char>('a' + n % 26), static_cast<char>('a' + n / 26 % 26)} +
              "x " +
              std::string{static_cast<char>('A' + n / 676 % 26), static_cast<char>('a' + n % 7)} +
              "y 1\n";
    }
  }
  const std::string path = writelist(text);
  telquin::listfile list;
  ASSERT_TRUE(list.open(path.c_str()));
  for (const int workers : {1, 3, 7}) {
    const loaded again = loadcounted(list, telquin::initialread(list, workers), path);
    ASSERT_EQ(again.count, 27000) << workers << " workers";
    for (int record = 0; record < again.count; ++record) {
      const std::array<std::string, 3> fields = again.record(record);
      std::string reverse = fields[1].substr(0, 2);
      reverse[0] = static_cast<char>(reverse[0] - 'A' + 'a');
      ASSERT_EQ(again.initialsof(record, 0), fields[0].substr(0, 2))
          << "record " << record << ", " << workers << " workers";
      ASSERT_EQ(again.initialsof(record, 1), reverse)
          << "record " << record << ", " << workers << " workers";
    }
  }
}

// A list that cannot be opened or read is reported to the caller with the
// system's reason; nothing is written, and no tables are made. A directory
// is refused as one on POSIX, and with "Permission denied" by the Windows C
// runtime.
#if defined(_WIN32)
constexpr int directoryreason = EACCES;
#else
constexpr int directoryreason = EISDIR;
#endif

TEST_F(phonelistfiles, UnreadableListsAreReportedWithTheirReason) {
  const struct {
    std::string path;
    int reason;
  } cases[] = {{(dir / "TelquinList.txt").string(), ENOENT}, {dir.string(), directoryreason}};
  for (const auto& c : cases) {
    capture reports;
    const telquin::loadedlist result = telquin::loadlist(c.path.c_str(), reports.stream);
    EXPECT_EQ(result.status, telquin::loadstatus::unreadable) << c.path;
    EXPECT_EQ(result.reason, c.reason) << c.path;
    EXPECT_EQ(result.tables, nullptr) << c.path;
    EXPECT_EQ(reports.text(), "") << c.path;
  }
}

/* ---------------- Lines with a NUL byte ---------------- */

// A line with a NUL byte is reported to a command whatever the list, and in
// the dialogue only in a UTF-8 list with names beyond ASCII; among the other
// problems of its line, and within the ten reports. The tables are those of
// a load that reports nothing: the field ends at the NUL, and the bytes after
// it up to white space are dropped.
struct nulcase {
  const char* name;
  std::string bytes;
  telquin::voice speaker;
  std::string report;  // the path as "TelquinList.txt"
};

void PrintTo(const nulcase& c, std::ostream* os) { *os << c.name; }

std::string nul(const char* text) { return std::string(text, std::strlen(text)) + '\0'; }

const std::string legacyline = "Ren\xE9 Dupont 555-0100\n";
const std::string utf8line = "Zo\xC3\xAB Ng 555-0109\n";
const std::string filler = repeated("Person Example 555-0100\n", 2730);  // 65520 bytes

const std::vector<nulcase> nulcases = {
    {"commandlegacy", legacyline + nul("Anne Sm") + "all 555-0101\n", telquin::voice::command,
     "telquin: TelquinList.txt line 2: NUL byte\n"},
    {"commandascii", nul("Anne Sm") + "all 555-0101\n", telquin::voice::command,
     "telquin: TelquinList.txt line 1: NUL byte\n"},
    {"dialoguelegacy", legacyline + nul("Anne Sm") + "all 555-0101\n", telquin::voice::dialogue,
     ""},
    {"dialogueascii", nul("Anne Sm") + "all 555-0101\n", telquin::voice::dialogue, ""},
    {"dialogueutf8", utf8line + nul("Anne Sm") + "all 555-0101\n", telquin::voice::dialogue,
     "TelquinList.txt line 2: NUL byte\n\n"},
    {"commandutf8", utf8line + nul("Anne Sm") + "all 555-0101\n", telquin::voice::command,
     "telquin: TelquinList.txt line 2: NUL byte\n"},
    {"withotherproblems", nul("Anne") + " " + std::string(45, 'x') + "\n" + legacyline,
     telquin::voice::command,
     "telquin: TelquinList.txt line 1: NUL byte; expected first name, surname and phone number, "
     "found 2 words; word 2 is longer than 39 bytes, cut to its first 39\n"},
    {"inawordbeyondthethird", "Anne Small 555-0101 x" + nul("y") + "z\n", telquin::voice::command,
     "telquin: TelquinList.txt line 1: NUL byte; expected first name, surname and phone number, "
     "found 4 words\n"},
    {"nulalone", "Anne " + nul("") + " 555-0101\n", telquin::voice::command,
     "telquin: TelquinList.txt line 1: NUL byte\n"},
    // Among usual lines, which the fast path would load.
    {"amongusuallines",
     repeated("Person Example 555-0100\n", 10) + nul("Anne Sm") + "all 1\n" +
         repeated("Person Example 555-0100\n", 10),
     telquin::voice::command, "telquin: TelquinList.txt line 11: NUL byte\n"},
    // Past the first blocks of the count, in its last bytes, and in a line
    // that the end of a piece of the reading splits.
    {"farinthelist", repeated("Person Example 555-0100\n", 300) + nul("Anne Sm") + "all 1\n",
     telquin::voice::command, "telquin: TelquinList.txt line 301: NUL byte\n"},
    {"inthelastbytes", "Anne Small 555-0101\nBo Li " + nul("12"), telquin::voice::command,
     "telquin: TelquinList.txt line 2: NUL byte\n"},
    {"acrossapiece", filler + "Abcdefghij " + nul("Klmnop") + "q 555-0101\nLast One 1\n",
     telquin::voice::command, "telquin: TelquinList.txt line 2731: NUL byte\n"},
    {"beyondten", repeated(nul("Nul") + "x Person 555-0100\n", 11) + "Two Words\n",
     telquin::voice::command,
     "telquin: TelquinList.txt line 1: NUL byte\ntelquin: TelquinList.txt line 2: NUL byte\n"
     "telquin: TelquinList.txt line 3: NUL byte\ntelquin: TelquinList.txt line 4: NUL byte\n"
     "telquin: TelquinList.txt line 5: NUL byte\ntelquin: TelquinList.txt line 6: NUL byte\n"
     "telquin: TelquinList.txt line 7: NUL byte\ntelquin: TelquinList.txt line 8: NUL byte\n"
     "telquin: TelquinList.txt line 9: NUL byte\ntelquin: TelquinList.txt line 10: NUL byte\n"
     "telquin: TelquinList.txt: 2 more lines with problems\n"},
};

class nullines : public phonelistfiles, public ::testing::WithParamInterface<nulcase> {};

TEST_P(nullines, AreReportedWhereTheDialogueDoesNotSpeak) {
  const nulcase& c = GetParam();
  const std::string path = writelist(c.bytes);
  const telquin::testing::loadimage quiet = telquin::testing::loadwith(path.c_str(), 1);
  ASSERT_EQ(quiet.status, telquin::loadstatus::loaded);
  for (const int workers : {1, 3}) {
    const telquin::testing::loadimage load =
        telquin::testing::loadwith(path.c_str(), workers, c.speaker);
    ASSERT_EQ(load.status, telquin::loadstatus::loaded) << workers << " workers";
    EXPECT_EQ(replaceall(load.reports, path, "TelquinList.txt"), c.report) << workers << " workers";
    EXPECT_EQ(load.tables, quiet.tables) << workers << " workers";
  }
}

INSTANTIATE_TEST_SUITE_P(listfiles, nullines, ::testing::ValuesIn(nulcases),
                         [](const ::testing::TestParamInfo<nulcase>& param) {
                           return std::string(param.param.name);
                         });

// The fields of lines with a NUL, as the fast path and the line loader
// store them: each ends at its NUL, and a word that begins with one is empty.
TEST_F(phonelistfiles, NulEndsItsField) {
  const std::string path = writelist(nul("Anne Sm") + "all 555-0101\nBo " + nul("") +
                                     "Li 555-0102\n" + nul("C") + "x Dee " + nul("5") + "55\n");
  for (const telquin::voice speaker : {telquin::voice::dialogue, telquin::voice::command}) {
    capture reports;
    const telquin::loadedlist load =
        telquin::loadlist(path.c_str(), reports.stream, nullptr, 1, speaker);
    ASSERT_EQ(load.status, telquin::loadstatus::loaded);
    const telquin::phonetables& tables = *load.tables;
    ASSERT_EQ(tables.filled(), 3);
    std::vector<std::string> words;
    for (int record = 0; record < 3; ++record) {
      const std::size_t at = telquin::phonetables::slotat(record);
      for (const char* table : {tables.firstname(), tables.surname(), tables.phone()}) {
        words.emplace_back(tables.word(table + at));
      }
    }
    EXPECT_THAT(words, ::testing::ElementsAre("Anne", "Sm", "555 0101", "Bo", "", "555 0102", "C",
                                              "Dee", "5"));
  }
}

}  // namespace

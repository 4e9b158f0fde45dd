// One search of the dialogue, mysearch, against small lists: the typed line
// comes from a memory stream and everything written (prompt, line end,
// result lines, no-match text) is compared byte for byte, with how the round
// ended.
#include "search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "dialogue.h"
#include "listdir.h"
#include "loadlist.h"

namespace {

using telquin::roundend;

using telquin::testing::capture;

// Typed input: the bytes of text, NULs included, then the end of input.
class typed {
  std::string bytes;

 public:
  explicit typed(const std::string& text)
      : bytes(text), stream(fmemopen(bytes.data(), bytes.size(), "r")) {}
  ~typed() { std::fclose(stream); }
  typed(const typed&) = delete;
  typed& operator=(const typed&) = delete;

  std::FILE* stream;  // after bytes, which must exist first
};

// Writes a list file to a fresh directory and loads it; the directory goes
// again at the end of the test.
// A loaded list and the flags of its searches, with one flag more than the
// list has records, which shows a write past the records.
struct searched {
  std::unique_ptr<telquin::phonetables> tables;
  std::unique_ptr<telquin::listedflags> flags;
  char* listed() const { return flags->listed(); }
};

class searchlist : public telquin::testing::listdirectory {
 protected:
  searched load(const std::string& bytes) const {
    const std::string path = writelist(bytes);
    capture report;  // problem lines of a list are not the search's business
    searched list;
    list.tables = telquin::loadlist(path.c_str(), report.stream).tables;
    const int records = list.tables->numpeople();
    list.flags = std::make_unique<telquin::listedflags>(records + 1);
    std::memset(list.listed(), 'x', static_cast<std::size_t>(records) + 1);
    return list;
  }

  // Runs one search of list on the stream in and returns what it wrote.
  // ended, when given, gets how the round ended.
  static std::string search(const searched& list, std::FILE* in, roundend* ended = nullptr) {
    capture out;
    const roundend how = telquin::mysearch(*list.tables, *list.flags, in, out.stream);
    if (ended != nullptr) {
      *ended = how;
    }
    return out.text();
  }
};

const std::string prompt = "Enter a part of the name: \n";
const std::string nomatch = "** No matches **";

// One result line, in the layout of the search.
std::string row(const std::string& first, const std::string& second, const std::string& third) {
  char line[200];
  std::snprintf(line, sizeof line, "%-18s %-18s %-24s\n", first.c_str(), second.c_str(),
                third.c_str());
  return line;
}

const std::string worked = "John Smith 555-0142\nSmita Rao 555-0100\nAnne Small 555-0199\n";
const std::string workedresult = prompt + row("Smita", "Rao", "555 0100") +
                                 row("Smith", "John", "555 0142") +
                                 row("Small", "Anne", "555 0199");
const std::string workedall = prompt + row("John", "Smith", "555 0142") +
                              row("Smita", "Rao", "555 0100") + row("Anne", "Small", "555 0199");

const std::string f39(39, 'f');
const std::string s39(39, 's');

struct searchcase {
  const char* name;
  std::string list;
  std::string typed;
  std::string output;
  bool goeson = true;  // false: the input has ended, and with it the program
};

void PrintTo(const searchcase& c, std::ostream* os) { *os << c.name; }

const std::vector<searchcase> searchcases = {
    {"WorkedExample", worked, "SM\n", workedresult},
    {"EmptyLinePrintsAllForward", worked, "\n", workedall},
    {"NoMatch", worked, "zz\n", prompt + nomatch},
    {"ForwardOnly", worked, "john s\n", prompt + row("John", "Smith", "555 0142")},
    {"ReverseOnlyAfterForward", "Ann Lee 1\nLee Ann 2\nAnna Kim 3\n", "lee\n",
     prompt + row("Lee", "Ann", "2") + row("Lee", "Ann", "1")},
    {"MatchingBothWaysPrintedOnceForward", "Smith Smith 1\nSam Smith 2\nAnn Ann 3\n", "sm\n",
     prompt + row("Smith", "Smith", "1") + row("Smith", "Sam", "2")},
    {"TypedCapitalsFindAnyCase", "OLGA PETROVA 7\nolga petrova 8\nOlGa Petrova 9\n", "OLGA P\n",
     prompt + row("OLGA", "PETROVA", "7") + row("olga", "petrova", "8") +
         row("OlGa", "Petrova", "9")},
    {"TypedSmallLettersFindCapitals", "OLGA PETROVA 7\nAnne Small 8\n", "petrova olga\n",
     prompt + row("PETROVA", "OLGA", "7")},
    // Bytes from 0x80 up are not folded: 0xC9 and 0xE9 differ by 0x20 just
    // like 'E' and 'e', yet each matches only itself.
    {"HighByteMatchesOnlyItself", "\xC9mile Zola 1\n\xE9mile Zola 2\n", "\xE9MILE\n",
     prompt + row("\xE9mile", "Zola", "2")},
    {"HighByteCapitalNotFolded", "\xC9mile Zola 1\n\xE9mile Zola 2\n", "\xC9\n",
     prompt + row("\xC9mile", "Zola", "1")},
    {"HighByteInReverse", "Zo\xEB Lindqvist 1\nZo\xCB Lindqvist 2\n", "lindqvist zo\xEB\n",
     prompt + row("Lindqvist", "Zo\xEB", "1")},
    // '@' and '[' sit next to A and Z; folding them would make them match
    // '`' and '{'.
    {"AtSignNotFolded", "@home a 1\n`home b 2\n", "@\n", prompt + row("@home", "a", "1")},
    {"BracketNotFolded", "[lab a 1\n{lab b 2\n", "[\n", prompt + row("[lab", "a", "1")},
    {"BacktickNotFolded", "@home a 1\n`home b 2\n", "`\n", prompt + row("`home", "b", "2")},
    {"UnderscoreTypedMatchesSpace", "Mary Ann 1\nMary-Jane Watkins 2\nMaryjane Lee 3\n", "mary_j\n",
     prompt + row("Mary Jane", "Watkins", "2")},
    {"HyphenTypedMatchesSpace", "Mary Ann 1\nMary-Jane Watkins 2\nMaryjane Lee 3\n", "MARY-\n",
     prompt + row("Mary", "Ann", "1") + row("Mary Jane", "Watkins", "2")},
    {"HyphenAndUnderscoreInReverse", "Pieter van_der_Berg 2\nVanessa Dermot 3\n", "van-der_b\n",
     prompt + row("van der Berg", "Pieter", "2")},
    {"TrailingSpace", "Ann Lee 1\nAnnabel Lee 2\n", "ann \n", prompt + row("Ann", "Lee", "1")},
    {"TrailingSpaceReverse", "Ann Lee 1\nAnnabel Lee 2\nAnn Leeds 3\n", "lee \n",
     prompt + row("Lee", "Ann", "1") + row("Lee", "Annabel", "2")},
    {"TextLongerThanJoinedName", "Al Bo 1\n", "al bo \n", prompt + nomatch},
    {"TextAsLongAsJoinedName", "Al Bo 1\n", "AL BO\n", prompt + row("Al", "Bo", "1")},
    {"TextOneByteBeyondJoinedName", "Al Bo 1\n", "al box\n", prompt + nomatch},
    {"OnlyASpaceJoinsTheFields", "Al Bo 1\n", "alxbo\n", prompt + nomatch},
    {"SeventyNineBytesForward", f39 + " " + s39 + " 1\n" + f39 + " " + s39.substr(1) + " 2\n",
     f39 + " " + s39 + "\n", prompt + f39 + " " + s39 + " 1" + std::string(23, ' ') + "\n"},
    {"SeventyNineBytesReverse", f39 + " " + s39 + " 1\n", s39 + "_" + f39 + "\n",
     prompt + s39 + " " + f39 + " 1" + std::string(23, ' ') + "\n"},
    // The columns are filled out to 18, 18 and 24 but never cut.
    {"ColumnsPaddedToWidth", "Al Bo 1\n", "al\n",
     prompt + "Al                 Bo                 1                       \n"},
    {"LongFieldsPushColumnsRight",
     "Bartholomew_Alexander Featherstonehaugh-Smythe +44_(0)20_7946_0958_ext_1234\n"
     "Abcdefghijklmnopqr Stuvwxyzabcdefghi 123456789012345678901234\n",
     "\n",
     prompt + "Bartholomew Alexander Featherstonehaugh Smythe +44 (0)20 7946 0958 ext 1234\n"
              "Abcdefghijklmnopqr Stuvwxyzabcdefghi  123456789012345678901234\n"},
    {"CrLfTypedLine", worked, "SM\r\n", workedresult},
    {"CrNotBeforeLfIsText", worked, "S\rM\n", prompt + nomatch},
    {"CrAtEndOfInputIsText", worked, "SM\r", prompt + nomatch},
    {"EndOfInputWithoutLineEnd", worked, "sm", workedresult},
    // The end of input is the end: only the line end after the prompt.
    {"NoInputAtAll", worked, "", prompt, false},
    {"NulEndsTheSearchText", worked, std::string("sm\0xyz\n", 7), workedresult},
    {"NulFirstMatchesAll", worked, std::string("\0sm\n", 4), workedall},
    // The length test counts the whole line, the bytes after a NUL too.
    {"NulLineOf79Accepted", worked, std::string("sm\0", 3) + std::string(76, 'x') + "\n",
     workedresult},
    {"SeventyNineThenCrLfAccepted", worked, std::string(79, 'x') + "\r\n", prompt + nomatch},
    // Records with an empty field, as short lines load them.
    {"EmptySurname", "Zed\nZeb Ra 1\n", "zed \n", prompt + row("Zed", "", "")},
    {"EmptySurnameReverse", "Zed\nZeb Ra 1\n", " zed\n", prompt + row("", "Zed", "")},
    {"SpaceFirstMatchesSpaceInField", "_Ann Lee 1\nAnn Lee 2\n", " ann\n",
     prompt + row(" Ann", "Lee", "1")},
    {"ByteOrderMarkNotPartOfTheFirstName", "\xEF\xBB\xBFJohn Smith 1\n", "john\n",
     prompt + row("John", "Smith", "1")},
    // One-letter fields: the joining space is the second byte of the name.
    {"OneLetterFirstName", "J Smith 1\nJo Smith 2\nJ_R Ewing 3\n", "j \n",
     prompt + row("J", "Smith", "1") + row("J R", "Ewing", "3")},
    {"OneLetterFirstNameAndSurname", "J Smith 1\nJo Smith 2\nJ_R Ewing 3\n", "J-S\n",
     prompt + row("J", "Smith", "1")},
    {"OneLetterSurnameReverse", "Ann B 1\nBo Ann 2\nAnn Bo 3\n", "b a\n",
     prompt + row("B", "Ann", "1")},
    {"OneLetterText", "Ann B 1\nBo Ann 2\nAnn Bo 3\n", "b\n",
     prompt + row("Bo", "Ann", "2") + row("B", "Ann", "1") + row("Bo", "Ann", "3")},
    {"NoRecords", "", "x\n", prompt + nomatch},
    {"NoRecordsEmptyLine", "", "\n", prompt + nomatch},
    {"OnlyBlankLines", "\n\n", "\n", prompt + nomatch},
};

class onesearch : public searchlist, public ::testing::WithParamInterface<searchcase> {};

TEST_P(onesearch, PrintsExactly) {
  const searchcase& c = GetParam();
  const searched list = load(c.list);
  typed in(c.typed);
  roundend ended = c.goeson ? roundend::endofinput : roundend::searched;
  EXPECT_EQ(search(list, in.stream, &ended), c.output);
  EXPECT_EQ(ended, c.goeson ? roundend::searched : roundend::endofinput);
}

INSTANTIATE_TEST_SUITE_P(texts, onesearch, ::testing::ValuesIn(searchcases),
                         [](const ::testing::TestParamInfo<searchcase>& param) {
                           return std::string(param.param.name);
                         });

// Each search finds as if it were the first: what the search before it found
// (and flags left over from anywhere) hides nobody from its reverse pass or
// its number lookup.
TEST_F(searchlist, EachSearchStartsAfresh) {
  const searched list = load(worked);
  std::memset(list.listed(), 'y', 4);
  typed in("smith\njohn\nsmith\n\n0142\nzz\nsmith\n");
  const std::string reverse = prompt + row("Smith", "John", "555 0142");
  EXPECT_EQ(search(list, in.stream), reverse);
  EXPECT_EQ(search(list, in.stream), prompt + row("John", "Smith", "555 0142"));
  EXPECT_EQ(search(list, in.stream), reverse);
  EXPECT_EQ(search(list, in.stream), workedall);
  EXPECT_EQ(search(list, in.stream), prompt + row("John", "Smith", "555 0142"));
  EXPECT_EQ(search(list, in.stream), prompt + nomatch);
  EXPECT_EQ(search(list, in.stream), reverse);
  EXPECT_EQ(list.listed()[3], 'y') << "flag written past the records";
}

TEST_F(searchlist, EachSearchReadsOneLine) {
  const searched list = load(worked);
  typed in("AN\r\njohn\nsm");
  EXPECT_EQ(search(list, in.stream), prompt + row("Anne", "Small", "555 0199"));
  EXPECT_EQ(search(list, in.stream), prompt + row("John", "Smith", "555 0142"));
  EXPECT_EQ(search(list, in.stream), workedresult);
  // Input has ended: every later search says so and searches nothing.
  for (int again = 0; again < 2; ++again) {
    roundend ended = roundend::searched;
    EXPECT_EQ(search(list, in.stream, &ended), prompt);
    EXPECT_EQ(ended, roundend::endofinput);
  }
}

// Input that cannot be read at all has ended as well.
TEST_F(searchlist, UnreadableInputHasEnded) {
  const searched list = load(worked);
  std::FILE* in = std::fopen("/dev/null", "w");
  ASSERT_NE(in, nullptr);
  roundend ended = roundend::searched;
  EXPECT_EQ(search(list, in, &ended), prompt);
  EXPECT_EQ(ended, roundend::endofinput);
  std::fclose(in);
}

// Many result lines of many lengths, every fourth one of the longest, 120
// bytes: they come out whole and in order.
TEST_F(searchlist, ThousandsOfResultLines) {
  const auto widened = [](std::string text, int size, char fill) {
    text.resize(std::max(text.size(), static_cast<std::size_t>(size)), fill);
    return text;
  };
  std::string bytes;
  std::string expected = prompt;
  for (int i = 0; i < 3000; ++i) {
    const bool widest = i % 4 == 0;
    const std::string number = std::to_string(i);
    const std::string first = widened("P" + number, widest ? 39 : i % 39, 'a');
    const std::string surname = widened("Q", widest ? 39 : i % 37, 'q');
    const std::string phone = widened(number, widest ? 39 : i % 35, '0');
    bytes += first + " " + surname + " " + phone + "\n";
    expected += row(first, surname, phone);
  }
  for (int i = 0; i < 3000; ++i) {
    bytes += "Q P" + std::to_string(i) + " r\n";
    expected += row("P" + std::to_string(i), "Q", "r");
  }
  const searched list = load(bytes);
  typed in("p\n");
  EXPECT_EQ(search(list, in.stream), expected);
}

// Hundreds of records that all begin alike, of which only some match, in an
// irregular pattern both ways: each pass keeps record order and the reverse
// pass skips exactly the records of the forward pass.
TEST_F(searchlist, AlikeRecordsMatchingHereAndThere) {
  std::string bytes;
  std::string forward;
  std::string reverse;
  for (int i = 0; i < 200; ++i) {
    const std::string number = std::to_string(i);
    const std::string first = (i % 3 == 0 ? "Sma" : "Smb") + number;
    const std::string surname = i % 5 == 0 ? "Smax" : "Kay";
    bytes += first + " " + surname + " " + number + "\n";
    if (i % 3 == 0) {
      forward += row(first, surname, number);
    } else if (i % 5 == 0) {
      reverse += row(surname, first, number);
    }
  }
  const searched list = load(bytes);
  typed in("SMA\n");
  EXPECT_EQ(search(list, in.stream), prompt + forward + reverse);
}

// A line of 80 bytes or more ends the round after the message, and the
// driver ends the program.
const std::string toolong =
    prompt + "Search string too long!  Re-start the program and stop messing around!\n\n";

TEST_F(searchlist, TooLongEndsTheRoundAfterItsMessage) {
  for (const std::string& bytes : {worked, std::string()}) {
    const searched list = load(bytes);
    for (const std::string& text :
         {std::string(80, 'x') + "\n", std::string(80, 'x'), std::string(79, 's') + "\r",
          std::string(255, 's') + "\n", std::string(256, 's') + "\n", std::string(5000, 's'),
          std::string("sm\0", 3) + std::string(77, 'x') + "\n",
          "s\r" + std::string(78, 'x') + "\n"}) {
      SCOPED_TRACE(text.size());
      typed in(text);
      roundend ended = roundend::searched;
      EXPECT_EQ(search(list, in.stream, &ended), toolong);
      EXPECT_EQ(ended, roundend::toolong);
    }
  }
}

// Output that cannot be delivered: nobody would see the prompt, so the round
// ends before it waits for a line, and reads none.
TEST_F(searchlist, PromptThatCannotBeFlushedEndsTheRound) {
  const searched list = load(worked);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  typed in("sm\n");
  EXPECT_EQ(telquin::mysearch(*list.tables, *list.flags, in.stream, full), roundend::outputgone);
  EXPECT_EQ(std::ftell(in.stream), 0);
  std::fclose(full);
}

// A list long enough that the lines of one block of records come to more
// than a write of their own is worth, with a stretch in the middle that
// matches nothing, so that blocks of many lines, of few and of none follow
// each other: every count of workers prints what one worker prints, in the
// same order, the forward pass before the reverse one.
TEST_F(searchlist, LargeBlocksOfLinesComeOutInRecordOrder) {
  std::string bytes;
  for (int person = 0; person < 60000; ++person) {
    const bool matching = person < 20000 || person >= 35000;
    bytes += (matching ? "Sam" : "Xavier") + std::to_string(person) + " " +
             (person % 7 == 0 ? "Smith" : "Young") + " 555-" + std::to_string(person) + "\n";
  }
  const searched list = load(bytes);
  const auto searchwith = [&](int workers) {
    typed in("s\n");
    capture out;
    EXPECT_EQ(telquin::mysearch(*list.tables, *list.flags, in.stream, out.stream, workers),
              roundend::searched);
    return out.text();
  };
  const std::string alone = searchwith(1);
  EXPECT_EQ(alone.rfind(prompt + row("Sam0", "Smith", "555 0"), 0), 0u);
  EXPECT_NE(alone.find(row("Smith", "Xavier20006", "555 20006")), std::string::npos);
  for (const int workers : {2, 3, 7}) {
    EXPECT_EQ(searchwith(workers), alone) << workers << " workers";
  }
}

}  // namespace

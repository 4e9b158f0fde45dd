// Tab's candidates, findcandidates, against small lists: which names come and
// in which order, a name several people have once with their number, how
// many are kept and counted, and the start that they all share, in byte
// lists and in UTF-8 lists.
#include "candidates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "repeated.h"

namespace {

struct candidatecase {
  const char* name;
  std::string list;
  std::string typed;
  std::vector<std::string> names;
  std::string common;
  std::size_t most = 10;
  std::size_t count = 0;     // people found; 0: as many as names holds
  std::size_t distinct = 0;  // 0: as many as names holds
};

void PrintTo(const candidatecase& c, std::ostream* os) { *os << c.name; }

const std::string worked = "John Smith 555-0142\nSmita Rao 555-0100\nAnne Small 555-0199\n";

// The longest names, joined in 79 characters: in a byte list of 79 bytes
// (0xC9 before a letter is no UTF-8), in a UTF-8 list of 157.
const std::string bytename = "\xC9" + std::string(38, 'f') + " " + std::string(39, 's');
using telquin::testing::repeated;
const std::string wide = repeated("\xC3\xA9", 39) + " " + repeated("\xC3\xB6", 39);

// Each of people people twice: "Bo N0", "Bo N0", "Bo N1", "Bo N1", ...
std::string twiceeach(int people) {
  std::string list;
  for (int person = 0; person < people; ++person) {
    const std::string line = "Bo N" + std::to_string(person) + " 1\n";
    list += line + line;
  }
  return list;
}

const std::vector<candidatecase> candidatecases = {
    // Forward first, then the reverse pass, each in list order, as Enter
    // would print them.
    {"ForwardThenReverse", worked, "SM", {"Smita Rao", "Smith John", "Small Anne"}, "Sm"},
    {"OneReverseMatch", worked, "smith", {"Smith John"}, "Smith John"},
    // Found both ways: once, first name first.
    {"BothWaysOnceForward",
     "Smith Smith 1\nSam Smith 2\nAnn Ann 3\n",
     "sm",
     {"Smith Smith", "Smith Sam"},
     "Smith S"},
    {"NoMatch", worked, "zz", {}, ""},
    // The number lookup plays no part in what Tab offers.
    {"NumberPlaysNoPart", worked, "0142", {}, ""},
    {"EmptyTextOffersEverybodyForward", worked, "", {"John Smith", "Smita Rao", "Anne Small"}, ""},
    // The shared start keeps the first name's spelling, compared folded.
    {"CommonInTheFirstSpelling",
     "OLGA PETROVA 7\nolga petrova 8\nOlga Petrov 9\n",
     "olga p",
     {"OLGA PETROVA", "olga petrova", "Olga Petrov"},
     "OLGA PETROV"},
    {"UnderscoreShownAsSpace",
     "Mary_Jane Watkins 1\nMary Ann 2\n",
     "mary-j",
     {"Mary Jane Watkins"},
     "Mary Jane Watkins"},
    // A record without a surname has no space after its name.
    {"EmptySurname", "Zed\nZeb Ra 1\n", "ze", {"Zed", "Zeb Ra"}, "Ze"},
    // At most most names, but all of them counted and sharing the start.
    {"MostKeptAllCounted",
     "Ann Lee 1\nAnna Kim 2\nAnnabel Ray 3\nLee Anny 4\n",
     "ann",
     {"Ann Lee", "Anna Kim"},
     "Ann",
     2,
     4,
     4},
    // A name that several people have comes once, where the first of them
    // comes, with how many they are.
    {"SameNameTwice",
     "John Smith 1\nJohn Smith 2\n",
     "john",
     {"John Smith (2)"},
     "John Smith",
     10,
     2,
     1},
    // Thirteen found first name first and one found surname first ("Smith
    // John" joined the reverse way) are fourteen of one name, amid others.
    {"SameNameFourteenTimesAmongOthers",
     "John Smithers 0\n" + repeated("John Smith 1\n", 7) + "Elton John 2\nJon Smith 3\n" +
         repeated("John Smith 4\n", 6) + "Smith John 5\n",
     "john",
     {"John Smithers", "John Smith (14)", "John Elton"},
     "John ",
     10,
     16,
     3},
    // Names are the same by their bytes: other letter cases are other names.
    {"OtherCaseListedApart",
     "John Smith 1\nJOHN SMITH 2\njohn smith 3\nJohn Smith 4\n",
     "john smith",
     {"John Smith (2)", "JOHN SMITH", "john smith"},
     "John Smith",
     10,
     4,
     3},
    {"OtherCaseListedApartInUtf8",
     "Zo\xC3\xAB Ray 1\nZO\xC3\x8B RAY 2\nZo\xC3\xAB Ray 3\n",
     "zoe",
     {"Zo\xC3\xAB Ray (2)", "ZO\xC3\x8B RAY"},
     "Zo\xC3\xAB Ray",
     10,
     3,
     2},
    // '_' and '-' are shown as spaces, so these rows list as one name.
    {"JoinersMakeOneName",
     "Mary_Jane Watkins 1\nMary-Jane Watkins 2\nMary Jane_Watkins 3\n",
     "mary",
     {"Mary Jane Watkins (3)"},
     "Mary Jane Watkins",
     10,
     3,
     1},
    // most cuts the distinct names: the kept ones go on being counted, the
    // rest are counted once each, and still narrow the shared start.
    {"MostCutsDistinctNames",
     "Anna Kim 1\nAnna Kim 2\nAnna Lee 3\nAnn Ray 4\nAnna Lee 5\nKim Anna 6\nAnn Ray 7\n",
     "ann",
     {"Anna Kim (3)"},
     "Ann",
     1,
     7,
     3},
    // The shared start is typed back on the line, so it keeps the list's own
    // bytes, controls and all, for the search to find the names by; the
    // names come in those bytes too, for the caller to show.
    {"CommonKeepsAControlByte",
     "Ev\x1B"
     "an Ray 1\nEv\x1B"
     "ert Ray 2\n\xE9mile Roy 3\n",
     "ev",
     {"Ev\x1B"
      "an Ray",
      "Ev\x1B"
      "ert Ray"},
     "Ev\x1B"},
    {"CommonKeepsAC1Control",
     "C1\xC2\x9B"
     "3ab Ray 1\nC1\xC2\x9B"
     "3cd Ray 2\n",
     "c1",
     {"C1\xC2\x9B"
      "3ab Ray",
      "C1\xC2\x9B"
      "3cd Ray"},
     "C1\xC2\x9B"
     "3"},
    // A line that is not UTF-8 keeps its 0x9B, an 8-bit CSI, as it is.
    {"CommonKeepsAStrayC1Byte",
     "Ev\x9B"
     "an Doe 1\nEv\x9B"
     "ert Doe 2\nZo\xC3\xAB Ray 3\nZo\xC3\xAB Kim 4\n\xC3\x89mile Roy 5\n",
     "ev",
     {"Ev\x9B"
      "an Doe",
      "Ev\x9B"
      "ert Doe"},
     "Ev\x9B"},
    // Enough names past the one kept that the set telling them apart grows
    // many times over.
    {"ManyDistinctPastMost", twiceeach(3000), "bo", {"Bo N0 (2)"}, "Bo N", 1, 6000, 3000},
    {"NothingKept", "Bo Ek 1\nBo Ek 2\nBo Al 3\n", "bo", {}, "Bo ", 0, 3, 2},
    // In a byte list a byte from 0x80 up matches only itself.
    {"HighByteMatchesOnlyItself",
     "\xC9mile Zola 1\n\xE9mile Zola 2\n",
     "\xE9",
     {"\xE9mile Zola"},
     "\xE9mile Zola"},
    // In a UTF-8 list names compare folded, and the shared start ends at a
    // whole character of the first name.
    {"FoldedAccents",
     "Zo\xC3\xAB Lindqvist 1\nZoe Adams 2\nZo\xC3\xA9 Ray 3\n",
     "zoe",
     {"Zo\xC3\xAB Lindqvist", "Zoe Adams", "Zo\xC3\xA9 Ray"},
     "Zo\xC3\xAB "},
    {"WholeCharacterStart",
     "\xC3\x89lise Roy 1\n\xC3\x89mile Roy 2\n",
     "e",
     {"\xC3\x89lise Roy", "\xC3\x89mile Roy"},
     "\xC3\x89"},
    {"ReverseInUtf8",
     "Olga Petrova 1\n\xC5\x81ukasz Nowak 2\n",
     "nowak l",
     {"Nowak \xC5\x81ukasz"},
     "Nowak \xC5\x81ukasz"},
    // The typed text counts up to its 79th character, its last byte
    // included, and no further.
    {"SeventyNinthByteCompared", bytename + " 1\n", bytename.substr(0, 78) + "x", {}, ""},
    {"EightiethByteLeftOut", bytename + " 1\n", bytename + "x", {bytename}, bytename},
    {"SeventyNinthCharacterCompared",
     wide + " 1\n",
     wide.substr(0, wide.size() - 2) + "\xC3\xA9",
     {},
     ""},
    {"EightiethCharacterLeftOut", wide + " 1\n", wide + "\xC3\xA9", {wide}, wide},
};

class candidates : public telquin::testing::listdirectory,
                   public ::testing::WithParamInterface<candidatecase> {};

TEST_P(candidates, OfferWhatTheSearchFinds) {
  const candidatecase& c = GetParam();
  telquin::testing::capture report;
  const auto tables = telquin::loadlist(writelist(c.list).c_str(), report.stream).tables;
  ASSERT_NE(tables, nullptr);
  const telquin::namecandidates found = telquin::findcandidates(*tables, c.typed.c_str(), c.most);
  EXPECT_THAT(found.names, ::testing::ElementsAreArray(c.names));
  EXPECT_EQ(found.count, c.count != 0 ? c.count : c.names.size());
  EXPECT_EQ(found.distinct, c.distinct != 0 ? c.distinct : c.names.size());
  EXPECT_EQ(found.common, c.common);
}

INSTANTIATE_TEST_SUITE_P(lists, candidates, ::testing::ValuesIn(candidatecases),
                         [](const ::testing::TestParamInfo<candidatecase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

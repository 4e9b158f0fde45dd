// One round of the dialogue, mysearch, against small lists: the typed line
// comes from a memory stream and everything written (prompt, line end,
// result lines, no-match text, the too-long message) is compared byte for
// byte, with how the round ended.
#include "dialogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bounds.h"
#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"
#include "streamconsole.h"
#include "workers.h"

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

// A loaded list and the marks of its searches, made once for all its
// rounds, as the program makes them.
struct searched {
  std::unique_ptr<telquin::phonetables> tables;
  std::unique_ptr<telquin::searchmarks> marks;
  std::string reports;  // the problem lines of the load
};

// Writes a list file to a fresh directory and loads it; the directory goes
// again at the end of the test.
class dialogueround : public telquin::testing::listdirectory {
 protected:
  // Loads bytes on workers workers (0: as many as the worker rule gives).
  searched load(const std::string& bytes, int workers = 0) const {
    const std::string path = writelist(bytes);
    capture report;  // problem lines of a list are not the round's business
    searched list;
    list.tables = telquin::loadlist(path.c_str(), report.stream, "TelquinList.txt", workers).tables;
    list.reports = report.text();
    list.marks = std::make_unique<telquin::searchmarks>(list.tables->numpeople());
    return list;
  }

  // Runs one search of list on the stream in, on workers workers (0: as many
  // as the worker rule gives), and returns what it wrote. ended, when given,
  // gets how the round ended.
  static std::string search(const searched& list, std::FILE* in, roundend* ended = nullptr,
                            int workers = 0) {
    capture out;
    telquin::testing::streamconsole console;
    const roundend how =
        telquin::mysearch(console, *list.tables, *list.marks, in, out.stream, workers).how;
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

class dialoguetexts : public dialogueround, public ::testing::WithParamInterface<searchcase> {};

TEST_P(dialoguetexts, PrintsExactly) {
  const searchcase& c = GetParam();
  const searched list = load(c.list);
  typed in(c.typed);
  roundend ended = c.goeson ? roundend::endofinput : roundend::searched;
  EXPECT_EQ(search(list, in.stream, &ended), c.output);
  EXPECT_EQ(ended, c.goeson ? roundend::searched : roundend::endofinput);
}

INSTANTIATE_TEST_SUITE_P(texts, dialoguetexts, ::testing::ValuesIn(searchcases),
                         [](const ::testing::TestParamInfo<searchcase>& param) {
                           return std::string(param.param.name);
                         });

// The rounds of one list share what a search keeps of the people its
// forward pass printed: what one round printed first name first does not
// hide that person from the reverse pass of a later round.
TEST_F(dialogueround, EachRoundPrintsAsIfItWereTheFirst) {
  const searched list = load(worked);
  typed in("john\nsmith\n\nsm\nzz\nsmith\nSM\n");
  const std::string rounds[] = {
      prompt + row("John", "Smith", "555 0142"),
      prompt + row("Smith", "John", "555 0142"),
      workedall,
      workedresult,
      prompt + nomatch,
      prompt + row("Smith", "John", "555 0142"),
      workedresult,
  };
  for (const std::string& expected : rounds) {
    EXPECT_EQ(search(list, in.stream), expected);
  }
}

TEST_F(dialogueround, EachSearchReadsOneLine) {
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
TEST_F(dialogueround, UnreadableInputHasEnded) {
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
TEST_F(dialogueround, ThousandsOfResultLines) {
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
TEST_F(dialogueround, AlikeRecordsMatchingHereAndThere) {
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

TEST_F(dialogueround, TooLongEndsTheRoundAfterItsMessage) {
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
TEST_F(dialogueround, PromptThatCannotBeFlushedEndsTheRound) {
  const searched list = load(worked);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  typed in("sm\n");
  telquin::testing::streamconsole console;
  EXPECT_EQ(telquin::mysearch(console, *list.tables, *list.marks, in.stream, full),
            roundend::outputgone);
  EXPECT_EQ(std::ftell(in.stream), 0);
  std::fclose(full);
}

// A list long enough that the lines of one block of records come to more
// than a write of their own is worth, with a stretch in the middle that
// matches nothing, so that blocks of many lines, of few and of none follow
// each other: every count of workers prints what one worker prints, in the
// same order, the forward pass before the reverse one.
TEST_F(dialogueround, LargeBlocksOfLinesComeOutInRecordOrder) {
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
    telquin::testing::streamconsole console;
    EXPECT_EQ(telquin::mysearch(console, *list.tables, *list.marks, in.stream, out.stream, workers),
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

// Lists of just under, just as many and just over as many people as the
// size from which the worker rule shares a list out, and one that gives a
// search more workers again, loaded and searched with the count the rule gives: the same
// people, the same problem report and the same rows, in the same order, as
// one worker gives. Rows of both passes come from all over each list, its
// last person included.
TEST_F(dialogueround, ListsAroundTheWorkerThresholdPrintWhatOneWorkerPrints) {
  for (const std::int64_t people :
       {telquin::smalllist - 1, telquin::smalllist, telquin::smalllist + 1,
        telquin::smalllist + telquin::searchshare + 1}) {
    SCOPED_TRACE(std::to_string(people) + " people");
    std::string bytes;
    for (std::int64_t person = 0; person < people - 3; ++person) {
      const std::string number = std::to_string(person);
      bytes += (person % 97 == 0 ? "Smita" : "Ravi") + number + " " +
               (person % 89 == 0 ? "Smith" : "Young") + " 555-" + number + "\n";
      if (person == people / 2) {
        bytes += "Only Two\n";  // a problem line, reported from the middle of the list
      }
    }
    bytes += "Smitha End 555-0001\nJo Smithers 555-0002\n";
    // The people loaded and the problem report, then the rows of "sm".
    const auto searchwith = [&](int workers) {
      const searched list = load(bytes, workers);
      typed in("sm\n");
      return std::make_pair(std::to_string(list.tables->numpeople()) + " people\n" + list.reports,
                            search(list, in.stream, nullptr, workers));
    };
    const auto alone = searchwith(1);
    EXPECT_EQ(alone.first,
              std::to_string(people) + " people\nTelquinList.txt line " +
                  std::to_string(people / 2 + 2) +
                  ": expected first name, surname and phone number, found 2 words\n\n");
    const std::string& rows = alone.second;
    EXPECT_NE(rows.find(row("Smitha", "End", "555 0001") + row("Smith", "Ravi89", "555 89")),
              std::string::npos);
    const std::string last = row("Smithers", "Jo", "555 0002");
    EXPECT_EQ(rows.substr(rows.size() - last.size()), last);
    const auto ruled = searchwith(0);
    EXPECT_EQ(ruled.first, alone.first);
    // The first row that differs, rather than megabytes of rows.
    const auto differ =
        std::mismatch(rows.begin(), rows.end(), ruled.second.begin(), ruled.second.end());
    const auto at = static_cast<std::size_t>(differ.first - rows.begin());
    EXPECT_EQ(ruled.second.size(), rows.size());
    EXPECT_EQ(ruled.second.substr(at, 80), rows.substr(at, 80)) << "at byte " << at;
  }
}

/* ---------------- Tab's completer ---------------- */

// A console on which Tab is pressed after each of the texts given, before
// the line ends the input: it keeps what the dialogue's completer gave.
class tabconsole final : public telquin::consoleport {
 public:
  tabconsole(std::vector<std::string> texts, std::size_t most)
      : texts_(std::move(texts)), most_(most) {}

  telquin::typedresult readline(const char* /*prompt*/, char* /*buffer*/, std::size_t /*size*/,
                                std::size_t* /*length*/, std::FILE* /*in*/, std::FILE* /*out*/,
                                const telquin::completer& completes,
                                std::size_t characterlimit) override {
    limits.push_back(characterlimit);
    for (const std::string& text : texts_) {
      got.push_back(completes(text.c_str(), most_));
    }
    return {telquin::typed::endofinput, 0};
  }
  int waitkey() override { return telquin::nokey; }
  bool isterminal(std::FILE* /*out*/) override { return true; }

  std::vector<telquin::completion> got;
  std::vector<std::size_t> limits;  // the character limit of each line read

 private:
  std::vector<std::string> texts_;
  std::size_t most_;
};

// The names go to a terminal, so they come as the rows show them, U+202E
// and U+009B as '?', each once with how many have it; the shared start is
// typed back, so it keeps the list's bytes; and the people and the distinct
// names are both counted.
TEST_F(dialogueround, TabCompletesWithNamesAsRowsShowThem) {
  const searched list = load(
      "John Smith 1\nJo\xE2\x80\xAEn Smith 2\nJohn Smith 3\nJo\xC2\x9Bn Doe 4\n"
      "Johnny Ray 5\nJo\xE2\x80\xAEn Smith 6\n");
  tabconsole console({"jo", "jo\xE2\x80\xAE"}, 3);
  capture out;
  typed in("");
  EXPECT_EQ(telquin::mysearch(console, *list.tables, *list.marks, in.stream, out.stream, 1).how,
            roundend::endofinput);
  ASSERT_EQ(console.got.size(), 2U);
  const telquin::completion& all = console.got[0];
  EXPECT_THAT(all.names, ::testing::ElementsAre("John Smith (2)", "Jo?n Smith (2)", "Jo?n Doe"));
  EXPECT_EQ(all.count, 6U);
  EXPECT_EQ(all.distinct, 4U);
  EXPECT_EQ(all.common, "Jo");
  const telquin::completion& override = console.got[1];
  EXPECT_THAT(override.names, ::testing::ElementsAre("Jo?n Smith (2)"));
  EXPECT_EQ(override.count, 2U);
  EXPECT_EQ(override.distinct, 1U);
  EXPECT_EQ(override.common, "Jo\xE2\x80\xAEn Smith");
}

// The line editor refuses characters past the limit only where the limit
// counts characters: at a list with names beyond ASCII. At an ASCII list
// the line may be longer, so that the too-long answer stays the dialogue's.
TEST_F(dialogueround, LineEditorLimitOnlyWhereCharactersAreCounted) {
  for (const auto& [listtext, limit] :
       {std::pair<std::string, std::size_t>{"John Smith 1\n", 0},
        std::pair<std::string, std::size_t>{"Zo\xC3\xAB Smith 1\n", telquin::searchlimit}}) {
    const searched list = load(listtext);
    tabconsole console({}, 1);
    capture out;
    typed in("");
    telquin::mysearch(console, *list.tables, *list.marks, in.stream, out.stream, 1);
    EXPECT_THAT(console.limits, ::testing::ElementsAre(limit)) << listtext;
  }
}

}  // namespace

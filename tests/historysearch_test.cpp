// The reverse search over the history with no terminal: what a folded text
// finds and where, and the search's steps (typing narrows, Ctrl-R goes
// older, Backspace widens, the text of the search before), its failures
// and its prompt.
#include "historysearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using telquin::editmode;
using telquin::foldedfind;
using telquin::historysearch;

// A real match can begin at offset 0, so a text that is not found needs a value that no offset can
// have.
constexpr std::size_t none = std::string::npos;

struct findcase {
  const char* name;
  std::string line;
  std::string text;
  // A byte offset into the line as it is stored, not into its folded form: in "Zoë Okafor" the ë
  // takes bytes 2 and 3, so "e o" is found at 2.
  std::size_t at;
  editmode mode = editmode::clusters;
};

// Without this, gtest would print a failing case's members instead of its short name.
void PrintTo(const findcase& c, std::ostream* os) { *os << c.name; }

class folded : public ::testing::TestWithParam<findcase> {};

TEST_P(folded, findsat) {
  const findcase& c = GetParam();
  EXPECT_EQ(foldedfind(c.line, c.text, c.mode), c.at);
}

// When a text occurs more than once the last place counts: "an" is in "ann anne" at 0 and 4, and 4
// is expected. By the same rule an empty text is found at the line's end.
const findcase finds[] = {
    {"start", "john smith", "jo", 0},
    {"inside", "john smith", "smi", 5},
    {"rightmost", "ann anne", "an", 4},
    {"case", "JOHN SMITH", "Smith", 5},
    {"missing", "john smith", "x", none},
    {"longerthanline", "jo", "john", none},
    {"accentdropped", "Zo\u00eb Okafor", "zoe o", 0},
    {"fromaccentedletter", "Zo\u00eb Okafor", "e o", 2},
    {"strokeletter", "\u0141ukasz", "lu", 0},
    {"sharpsbecomesss", "Stra\u00dfe", "sse", 4},
    {"underscoreandhyphenarespaces", "van_der_Berg", "der b", 4},
    {"hyphentyped", "moreno diaz", "o-d", 5},
    {"greekcase", "\u03a3\u039f\u03a6\u0399\u0391", "\u03c3\u03bf\u03c6", 0},
    // Æ folds to ae: its e begins no character of the line.
    {"insideonecharactersfold", "\u00c6r\u00f8", "er", none},
    {"emptyattheend", "john", "", 4},
    {"bytescase", "JOHN SMITH", "smith", 5, editmode::bytes},
    {"bytesnounicodefold", "Zo\xeb", "zo\xcb", none, editmode::bytes},
    {"bytesunderscore", "van_der", "n d", 2, editmode::bytes},
};
// gtest makes the name part of the test's name, so names must be unique and hold no spaces or
// hyphens.
std::string nameof(const ::testing::TestParamInfo<findcase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(historysearch, folded, ::testing::ValuesIn(finds), nameof);

// The newest last, as the editor keeps them.
const std::vector<std::string> earlier = {"john smith", "anne small", "smita rao",
                                          "Zo\u00eb Okafor", "john doe"};

// The cursor at 2 is at neither end of "typed", so a search that restored the line but not its
// cursor would show.
historysearch from(const std::vector<std::string>& lines = earlier, const std::string& last = "") {
  return historysearch(lines, "typed", 2, editmode::clusters, last);
}

TEST(historysearch, startsontheline) {
  const historysearch search = from();
  EXPECT_EQ(search.line(), "typed");
  EXPECT_EQ(search.cursor(), 2u);
  EXPECT_EQ(search.prompt(), "(reverse-i-search)`': ");
  EXPECT_FALSE(search.failed());
}

// "john doe" has no a, so the next older line is found, its a at byte 7. "al" is not in that line
// nor in "smita rao", which leaves "anne small".
TEST(historysearch, typingfindsthenewestandnarrows) {
  historysearch search = from();
  EXPECT_TRUE(search.type("a"));
  EXPECT_EQ(search.line(), "Zo\u00eb Okafor");
  EXPECT_EQ(search.cursor(), 7u);
  EXPECT_TRUE(search.type("l"));
  EXPECT_EQ(search.line(), "anne small");
  EXPECT_EQ(search.cursor(), 7u);
  // An index into the lines as given, counted from the oldest.
  EXPECT_EQ(search.shown(), 1u);
  EXPECT_EQ(search.prompt(), "(reverse-i-search)`al': ");
}

TEST(historysearch, ctrlrstepsolderthenfails) {
  historysearch search = from();
  ASSERT_TRUE(search.type("sm"));
  EXPECT_EQ(search.line(), "smita rao");
  ASSERT_TRUE(search.older());
  EXPECT_EQ(search.line(), "anne small");
  EXPECT_EQ(search.cursor(), 5u);
  ASSERT_TRUE(search.older());
  EXPECT_EQ(search.line(), "john smith");
  // A failed step changes only the prompt and the flag; line and cursor stay at the last match.
  EXPECT_FALSE(search.older());
  EXPECT_TRUE(search.failed());
  EXPECT_EQ(search.line(), "john smith");
  EXPECT_EQ(search.cursor(), 5u);
  EXPECT_EQ(search.prompt(), "(failed reverse-i-search)`sm': ");
}

TEST(historysearch, foldsasthesearchdoes) {
  historysearch search = from();
  ASSERT_TRUE(search.type("ZOE_O"));
  EXPECT_EQ(search.line(), "Zo\u00eb Okafor");
  EXPECT_EQ(search.cursor(), 0u);
  // The prompt keeps the text as typed; folding serves only the comparison.
  EXPECT_EQ(search.prompt(), "(reverse-i-search)`ZOE_O': ");
}

TEST(historysearch, backspacewidens) {
  historysearch search = from();
  ASSERT_TRUE(search.type("s"));
  ASSERT_TRUE(search.type("m"));
  ASSERT_TRUE(search.older());
  ASSERT_TRUE(search.type("a"));
  EXPECT_EQ(search.line(), "anne small");
  // Backspace goes back to the state before the last letter. A new search for "sm" from the newest
  // line would give "smita rao" instead.
  ASSERT_TRUE(search.widen());
  EXPECT_EQ(search.text(), "sm");
  EXPECT_EQ(search.line(), "anne small");
  // This takes back the m and the Ctrl-R pressed after it, so the line returns to the newest with
  // an s.
  ASSERT_TRUE(search.widen());
  EXPECT_EQ(search.text(), "s");
  EXPECT_EQ(search.line(), "smita rao");
  ASSERT_TRUE(search.widen());
  EXPECT_EQ(search.line(), "typed");
  EXPECT_EQ(search.cursor(), 2u);
  // With no text left there is nothing to remove.
  EXPECT_FALSE(search.widen());
}

// A text that nothing holds fails and leaves the line found before; typing
// on stays failed, and Backspace finds again.
TEST(historysearch, failingtextkeepsthelinefound) {
  historysearch search = from();
  ASSERT_TRUE(search.type("z"));
  EXPECT_FALSE(search.type("z"));
  EXPECT_TRUE(search.failed());
  EXPECT_EQ(search.line(), "Zo\u00eb Okafor");
  EXPECT_FALSE(search.type("x"));
  EXPECT_EQ(search.prompt(), "(failed reverse-i-search)`zzx': ");
  // The first Backspace leaves "zz", which no line holds, yet it returns true because it removed a
  // character; the second leaves "z", which is found.
  ASSERT_TRUE(search.widen());
  ASSERT_TRUE(search.widen());
  EXPECT_FALSE(search.failed());
}

TEST(historysearch, failedctrlrclearedbybackspace) {
  historysearch search = from();
  ASSERT_TRUE(search.type("r"));
  ASSERT_TRUE(search.type("a"));  // smita rao
  EXPECT_FALSE(search.older());
  EXPECT_TRUE(search.failed());
  // One Backspace clears the failure and also removes the a; "r" alone is found in the newer "Zoë
  // Okafor".
  ASSERT_TRUE(search.widen());
  EXPECT_FALSE(search.failed());
  EXPECT_EQ(search.line(), "Zo\u00eb Okafor");
}

TEST(historysearch, ctrlrwithnothingtypedtakesthelasttext) {
  historysearch search = from(earlier, "rao");
  ASSERT_TRUE(search.older());
  EXPECT_EQ(search.text(), "rao");
  EXPECT_EQ(search.line(), "smita rao");
  EXPECT_EQ(search.cursor(), 6u);
  historysearch first = from();
  EXPECT_FALSE(first.older());
  EXPECT_EQ(first.line(), "typed");
  EXPECT_EQ(first.text(), "");
}

// Ctrl-R passes over a search equal to the one shown; the line being typed
// is never searched, and no history fails at once.
TEST(historysearch, passesoversameline) {
  const std::vector<std::string> twice = {"anne small", "bob", "anne small"};
  historysearch search = from(twice);
  ASSERT_TRUE(search.type("an"));
  EXPECT_EQ(search.shown(), 2u);
  // "bob" does not hold "an" and the oldest line equals the one shown, so the search fails and
  // stays at index 2.
  EXPECT_FALSE(search.older());
  EXPECT_EQ(search.shown(), 2u);
  const std::vector<std::string> anne = {"anne"};
  historysearch typed = from(anne);
  // "typed" itself begins with "ty", but only the history is searched.
  EXPECT_FALSE(typed.type("ty"));
  EXPECT_EQ(typed.line(), "typed");
  const std::vector<std::string> nothing;
  historysearch empty = from(nothing);
  EXPECT_FALSE(empty.type("a"));
  EXPECT_FALSE(empty.older());
}

}  // namespace

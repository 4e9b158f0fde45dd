// End-to-end tests of a paste at the key prompt, where it is the next search
// and never Q: told by the paste marks on a terminal that takes them (the
// screen entries among them), and by its timing on one that does not
// (vt220, linux, TERM unset), where a paste's codes come in one burst and a
// person's keys apart. A key of several codes is still one key there, and q
// quits whatever comes a little later.
#include "e2e_harness.h"

namespace {

using std::chrono::milliseconds;

const std::string pastelist =
    "Quinn Harper 555.0401\n"
    "John Smith 555.0402\n"
    "Olga Petrova 555.0403\n";
const std::string quinn = resultline("Quinn", "Harper", "555.0401");
const std::string smith = resultline("Smith", "John", "555.0402");
const std::string olga = resultline("Olga", "Petrova", "555.0403");

// A terminal type for the whole case: TERM set to it in the test's own
// environment (null: unset), the rest as the editor needs it.
struct pasteterm {
  const char* name;
  const char* term;
};

void PrintTo(const pasteterm& c, std::ostream* os) { *os << c.name; }

std::string nameof(const testing::TestParamInfo<pasteterm>& param) { return param.param.name; }

// Starts at the key prompt after a search that found nobody.
void atkeyprompt(session& run) {
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("zz\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
}

// Enter at the search prompt once it shows typed, and the results.
void enterafter(session& run, const std::string& typed, const std::string& results) {
  ASSERT_TRUE(run.waitfortext(searchprompt + typed)) << run.finish();
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(results))) << run.shown();
}

void quits(session& run) {
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

options pasterun() { return terminalrun(pastelist, {"LC_ALL=C.UTF-8"}); }

}  // namespace

/* ---------------- A paste told by its timing ---------------- */

class timedpaste : public testing::TestWithParam<pasteterm> {};

// Pasted in one write: the whole paste, its first letter (a q) included, is
// typed at the next prompt, and the program goes on.
TEST_P(timedpaste, isthenextsearchnotq) {
  const testterm term(GetParam().term);
  session run(pasterun());
  atkeyprompt(run);
  run.type("quinn");
  enterafter(run, "quinn", quinn);
  run.type("Q", "uinn");
  enterafter(run, "Quinn", quinn);
  quits(run);
}

// Pasted line ends end the lines: the first is searched at once, the next
// after the next key.
TEST_P(timedpaste, linesaresearchedinturn) {
  const testterm term(GetParam().term);
  session run(pasterun());
  atkeyprompt(run);
  run.type("smith\rolga\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(smith))) << run.shown();
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(olga))) << run.shown();
  quits(run);
}

INSTANTIATE_TEST_SUITE_P(e2e, timedpaste,
                         testing::Values(pasteterm{"vt220", "vt220"}, pasteterm{"linux", "linux"},
                                         pasteterm{"unset", nullptr}),
                         nameof);

// q quits, also when Enter follows it a moment later, or in the same write
// (two codes are no paste).
struct quitcase {
  const char* name;
  std::vector<std::string> pieces;
  milliseconds gap;
};

void PrintTo(const quitcase& c, std::ostream* os) { *os << c.name; }

class quitkey : public testing::TestWithParam<quitcase> {};

TEST_P(quitkey, quitsunderatimedpaste) {
  session run(terminalrun(pastelist, {"LC_ALL=C.UTF-8", "TERM=vt220"}));
  atkeyprompt(run);
  run.typeapart(GetParam().pieces, GetParam().gap);
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(occurrences(result.screen, searchprompt), 1U) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, quitkey,
    testing::Values(quitcase{"q", {"q"}, milliseconds(0)},
                    quitcase{"qthenenterlater", {"q", "\r"}, milliseconds(60)},
                    quitcase{"capitalqthenenterlater", {"Q", "\r"}, milliseconds(60)},
                    quitcase{"qandenteratonce", {"q\r"}, milliseconds(0)}),
    [](const testing::TestParamInfo<quitcase>& param) { return std::string(param.param.name); });

// A person's keys at the key prompt come tens of milliseconds apart, also
// when they type fast, and are no paste: the first is the key, the rest are
// typed at the next prompt; so is a second code that comes with the key.
struct typedcase {
  const char* name;
  std::vector<std::string> pieces;
};

void PrintTo(const typedcase& c, std::ostream* os) { *os << c.name; }

class typedkeys : public testing::TestWithParam<typedcase> {};

TEST_P(typedkeys, arenopaste) {
  session run(terminalrun(pastelist, {"LC_ALL=C.UTF-8", "TERM=vt220"}));
  atkeyprompt(run);
  run.typeapart(GetParam().pieces, milliseconds(50));
  enterafter(run, "olg", olga);
  quits(run);
}

INSTANTIATE_TEST_SUITE_P(e2e, typedkeys,
                         testing::Values(typedcase{"apart", {"x", "o", "l", "g"}},
                                         typedcase{"secondcodewiththekey", {"xo", "l", "g"}}),
                         [](const testing::TestParamInfo<typedcase>& param) {
                           return std::string(param.param.name);
                         });

// A key of several codes at the key prompt is one key, no paste: the next
// prompt comes up empty, and the line typed there is searched.
struct onekeycase {
  const char* name;
  std::string key;
};

void PrintTo(const onekeycase& c, std::ostream* os) { *os << c.name; }

class onekey : public testing::TestWithParam<onekeycase> {};

TEST_P(onekey, isnopaste) {
  session run(terminalrun(pastelist, {"LC_ALL=C.UTF-8", "TERM=vt220"}));
  atkeyprompt(run);
  run.type(GetParam().key);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("olga\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(olga))) << run.shown();
  quits(run);
}

INSTANTIATE_TEST_SUITE_P(
    e2e, onekey,
    testing::Values(onekeycase{"up", "\x1b[A"}, onekeycase{"f5", "\x1b[15~"},
                    onekeycase{"altup", "\x1b\x1b[A"}, onekeycase{"altx", "\x1bx"},
                    onekeycase{"eacute", "\xc3\xa9"}, onekeycase{"cjk", "\xe6\x9d\x8e"}),
    [](const testing::TestParamInfo<onekeycase>& param) { return std::string(param.param.name); });

/* ---------------- A paste told by its marks ---------------- */

// tmux and GNU screen pass the paste marks on: under their entries the
// switches are written, and a marked paste at the key prompt is the next
// search.
class markedpaste : public testing::TestWithParam<pasteterm> {};

TEST_P(markedpaste, isthenextsearch) {
  const testterm term(GetParam().term);
  session run(pasterun());
  atkeyprompt(run);
  run.type("\x1b[200~quinn\x1b[201~");
  enterafter(run, "quinn", quinn);
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_NE(result.rawscreen.find("\x1b[?2004h"), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, markedpaste,
                         testing::Values(pasteterm{"screen256color", "screen-256color"},
                                         pasteterm{"screen", "screen"},
                                         pasteterm{"tmux256color", "tmux-256color"}),
                         nameof);

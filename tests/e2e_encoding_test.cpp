// End-to-end tests of lists in a named code page (--encoding): the built
// telquin, typed at a UTF-8 terminal, finds names of a Latin-1, Windows
// Cyrillic, KOI8-R or Shift_JIS list by their letters and shows them in
// UTF-8, lined up by the columns they take; from the command line, on
// standard input, in the finder and after the list has changed too. A code
// page the program does not know is refused.
#include "e2e_harness.h"

namespace {

const std::string latin1list = "Ren\xE9 Dupr\xE9 555-0101\nJohn Smith 555-0102\n";
const std::string renerow = "René               Dupré              555 0101                \n";
const std::string dupreerow = "Dupré              René               555 0101                \n";
// Dmitry Sokolov and Olga Petrova, in Windows-1251 and in KOI8-R.
const std::string cp1251list =
    "\xC4\xEC\xE8\xF2\xF0\xE8\xE9 \xD1\xEE\xEA\xEE\xEB\xEE\xE2 +7-812-555-0139\n"
    "\xCE\xEB\xFC\xE3\xE0 \xCF\xE5\xF2\xF0\xEE\xE2\xE0 +7-495-555-0177\n";
const std::string koi8list =
    "\xE4\xCD\xC9\xD4\xD2\xC9\xCA \xF3\xCF\xCB\xCF\xCC\xCF\xD7 +7-812-555-0139\n"
    "\xEF\xCC\xD8\xC7\xC1 \xF0\xC5\xD4\xD2\xCF\xD7\xC1 +7-495-555-0177\n";
const std::string dmitryrow = "Дмитрий            Соколов            +7 812 555 0139         \n";
const std::string sokolovrow = "Соколов            Дмитрий            +7 812 555 0139         \n";
// Yamada Taro in Shift_JIS: each kanji takes two columns.
const std::string shiftjislist = "\x91\xBE\x98\x59 \x8E\x52\x93\x63 03-5550-0148\n";
const std::string yamadarow = "山田               太郎               03 5550 0148            \n";

struct typedcase {
  const char* name;
  std::string list;
  const char* encoding;
  std::string typed;
  std::string results;
  int people = 2;
};

void PrintTo(const typedcase& c, std::ostream* os) { *os << c.name; }

class typedsearch : public testing::TestWithParam<typedcase> {};

// Typed at the terminal, one search, then Q: the banner counts the people,
// and the rows are UTF-8.
TEST_P(typedsearch, findsandshowsutf8) {
  const typedcase& c = GetParam();
  options how = terminalrun(c.list, editorenvironment);
  how.arguments = {std::string("--encoding=") + c.encoding};
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(c.typed + "\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(withoutpastemode(result.screen),
            onscreen(banner(c.people) + searchprompt + c.typed + "\n" +
                     search(c.results).substr(searchprompt.size())))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, typedsearch,
    testing::Values(typedcase{"latin1withoutaccent", latin1list, "latin1", "rene", renerow},
                    typedcase{"latin1withaccent", latin1list, "latin1", "René", renerow},
                    typedcase{"latin1capitals", latin1list, "ISO-8859-1", "DUPRÉ", dupreerow},
                    typedcase{"cp1251", cp1251list, "cp1251", "дмитрий", dmitryrow},
                    typedcase{"windows1251surname", cp1251list, "windows-1251", "СОКОЛОВ",
                              sokolovrow},
                    typedcase{"koi8r", koi8list, "koi8-r", "дми", dmitryrow},
                    typedcase{"shiftjis", shiftjislist, "shift_jis", "山田", yamadarow, 1}),
    [](const testing::TestParamInfo<typedcase>& param) { return std::string(param.param.name); });

/* ---------------- From the command line ---------------- */

struct commandcase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;  // standard input
  std::string output;
  std::string errors;
  const char* status;
};

void PrintTo(const commandcase& c, std::ostream* os) { *os << c.name; }

class command : public testing::TestWithParam<commandcase> {};

TEST_P(command, printsexactlythis) {
  const commandcase& c = GetParam();
  options how;
  how.arguments = c.arguments;
  const outcome result = run_tool(latin1list, c.input, {}, how);
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_EQ(result.errors, c.errors) << result;
  EXPECT_EQ(describe(result.status), c.status) << result;
}

const std::string hint = "Try 'telquin --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    e2e, command,
    testing::Values(commandcase{"name", {"--encoding=latin1", "rene"}, "", renerow, "", "exit 0"},
                    commandcase{"nameplain",
                                {"rene", "--format=plain", "--encoding", "cp1252"},
                                "",
                                renerow,
                                "",
                                "exit 0"},
                    // Without the option the list keeps its bytes: rene finds nobody.
                    commandcase{"withoutencoding", {"rene"}, "", "", "", "exit 1"},
                    commandcase{"standardinput",
                                {"-f", "-", "--encoding=latin1", "dupre"},
                                latin1list,
                                dupreerow,
                                "",
                                "exit 0"},
                    commandcase{"standardinputcyrillic",
                                {"-f", "-", "--encoding=koi8-r", "соколов"},
                                koi8list,
                                sokolovrow,
                                "",
                                "exit 0"},
                    // UTF-8 named: a line that is not UTF-8 is reported, its bytes kept.
                    commandcase{"utf8forced",
                                {"--encoding=utf-8", "john"},
                                "",
                                "John               Smith              555 0102                \n",
                                "telquin: TelquinList.txt line 1: not valid UTF-8\n",
                                "exit 0"},
                    commandcase{"unknown",
                                {"--encoding=latin7", "rene"},
                                "",
                                "",
                                "telquin: unknown encoding latin7\n" + hint,
                                "exit 2"},
                    commandcase{"unknowninthedialogue",
                                {"--encoding=ebcdic"},
                                "",
                                "",
                                "telquin: unknown encoding ebcdic\n" + hint,
                                "exit 2"},
                    commandcase{"unknownwithlive",
                                {"--live", "--encoding=utf-16"},
                                "",
                                "",
                                "telquin: unknown encoding utf-16\n" + hint,
                                "exit 2"}),
    [](const testing::TestParamInfo<commandcase>& param) { return std::string(param.param.name); });

/* ---------------- A list that changes, the finder ---------------- */

// The list edited between two searches is decoded again: the new person
// is found by letters, and shown in UTF-8.
TEST(e2e, editedlistisdecodedagain) {
  options how;
  how.arguments = {"--encoding=latin1"};
  how.input = "rene\nzoe\n";
  how.list = latin1list;
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.writefile("TelquinList.txt", latin1list + "Zo\xEB Lindqvist 555-0103\n");
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output,
            banner(2) + search(renerow) + "TelquinList.txt changed: 3 people on the list\n\n" +
                search("Zoë                Lindqvist          555 0103                \n"))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "") << result;
}

// The finder shows the list's names in UTF-8 as they are typed, and Enter
// writes the row chosen.
TEST(e2e, finderfindsbyletters) {
  options how;
  how.list = latin1list;
  how.in = inputkind::terminal;
  how.out = outputkind::pipe;
  how.environment = editorenvironment;
  how.arguments = {"--live", "--encoding=latin1"};
  session run(how);
  const auto shows = [&](const std::string& text) {
    return run.waituntil([&] { return run.screensofar().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("2 of 2 people")) << run.finish();
  run.typeline("dupre");
  ASSERT_TRUE(shows("1 of 2 people")) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_NE(result.screen.find("Dupré"), std::string::npos) << result;
  EXPECT_EQ(result.output, dupreerow) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

}  // namespace

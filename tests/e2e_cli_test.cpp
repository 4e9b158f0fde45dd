// End-to-end tests of the command line: which list is read (-f, --list,
// TELQUIN_LIST), one search for NAME words with its exit status, --help,
// --version and bad options, the lookup by phone number, and a list edited
// while the dialogue runs. The built telquin runs under the pseudo-terminal
// of e2e_harness.h, as a script or a person starts it.
#include <regex>
#include <set>

#include "e2e_harness.h"

namespace {

const std::string otherlist =
    "Ada Lovegood 020-7946-0011\n"
    "Bram Okonkwo +44_20_7946_0958\n";

// The usage text of --help, as a person reads it.
const std::string usage =
    "Usage: telquin [-f FILE] [-w] [--] [NAME...]\n"
    "   or: telquin --live [--height=N] [--print=row|phone] [-f FILE] [NAME...]\n"
    "Find telephone numbers by name.\n"
    "\n"
    "Without NAME, ask for a part of a name again and again, until Q is pressed.\n"
    "With NAME, print the people whose name begins with the NAME words joined by\n"
    "spaces, and end with status 0 when someone was found, 1 when nobody was and\n"
    "2 on an error. Digits with at least three of them also find phone numbers.\n"
    "With --live, show the people found below the cursor as the name is typed\n"
    "(a later word too, as with -w); Up and Down choose, Enter prints the row\n"
    "chosen and ends with status 0 (1 when nobody was found), Escape ends with\n"
    "status 130 and prints nothing.\n"
    "\n"
    "  -f, --list=FILE  read the phone list FILE (- for standard input); without it\n"
    "                   $TELQUIN_LIST, else TelquinList.txt in the current directory\n"
    "  -w, --words      also find a name by a later word in it: after the names that\n"
    "                   begin with the text, those with a later word of the first\n"
    "                   name or surname that does (berg finds van_der_Berg)\n"
    "  --encoding=NAME  read the list in the code page NAME (latin1, cp1252, cp850,\n"
    "                   cp437, iso-8859-2, iso-8859-15, koi8-r, cp1251, shift_jis,\n"
    "                   utf-8 and more: see the man page) and show it in UTF-8\n"
    "  --format=KIND    read the list as KIND: plain (a first name, a surname and a\n"
    "                   phone number a line), vcard or csv; without it, the list's\n"
    "                   first line tells\n"
    "  --live           find as the name is typed, below the cursor\n"
    "  --height=N       with --live: draw in at most N rows (20 when not given)\n"
    "  --print=phone    with --live: Enter prints the phone alone (--print=row:\n"
    "                   the row, as without the option)\n"
    "  -h, --help       print this text and end\n"
    "  -V, --version    print the version and end\n"
    "  --               end the options, so that a NAME may begin with '-'\n";

// People with names of several words, for -w.
const std::string wordlist =
    "Pieter van_der_Berg +31-20-555-0123\n"
    "Jean-Luc Picard 555-0101\n"
    "Berg Hansen 555-0199\n"
    "Ana Moreno-D\xC3\xAD"
    "az 555-0142\n";
const std::string bergrows = resultline("Berg", "Hansen", "555 0199") +
                             resultline("van der Berg", "Pieter", "+31 20 555 0123");

// Names each case of a table by its name field.
struct byname {
  template <class tablecase>
  std::string operator()(const testing::TestParamInfo<tablecase>& info) const {
    return info.param.name;
  }
};

std::string readsource(const std::string& name) {
  std::ifstream file(std::string(TELQUIN_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/* ---------------- One search from the command line ---------------- */

struct commandcase {
  const char* name;
  std::vector<std::string> arguments;
  std::string output;  // the whole of standard output
  std::string errors;  // the whole of standard error
  std::string status;
  std::vector<std::string> environment = {};
  listkind kind = listkind::file;
  std::string list = workedlist;
  std::vector<std::pair<std::string, std::string>> files = {{"other.txt", otherlist}};
};

void PrintTo(const commandcase& c, std::ostream* os) { *os << c.name; }

class commandline : public testing::TestWithParam<commandcase> {};

// Nothing but the rows and the end: no banner, no prompt, no key wait,
// whatever standard input holds.
TEST_P(commandline, printsexactlythis) {
  const commandcase& c = GetParam();
  options how;
  how.arguments = c.arguments;
  how.environment = c.environment;
  how.kind = c.kind;
  how.files = c.files;
  const outcome result = run_tool(c.list, "john\n", {}, how);
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_EQ(result.errors, c.errors) << result;
  EXPECT_EQ(describe(result.status), c.status) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

const std::string smith = resultline("Smith", "John", "555.0101");
const std::string ada = resultline("Ada", "Lovegood", "020 7946 0011");

INSTANTIATE_TEST_SUITE_P(
    e2e, commandline,
    testing::Values(
        commandcase{"found", {"smith"}, smith, "", "exit 0"},
        commandcase{"wordsjoined",
                    {"john", "SMITH"},
                    resultline("John", "Smith", "555.0101"),
                    "",
                    "exit 0"},
        commandcase{"bothpasses", {"SM"}, smresults, "", "exit 0"},
        commandcase{"nobody", {"nobodyatall"}, "", "", "exit 1"},
        commandcase{"emptynamefindseveryone", {""}, everyone, "", "exit 0"},
        commandcase{"shortlistoption", {"-f", "other.txt", "ada"}, ada, "", "exit 0"},
        commandcase{"longlistoption", {"--list=other.txt", "ada"}, ada, "", "exit 0"},
        commandcase{"longlistoptionapart", {"--list", "other.txt", "ada"}, ada, "", "exit 0"},
        commandcase{"optionafterthename", {"ada", "-f", "other.txt"}, ada, "", "exit 0"},
        commandcase{"environment", {"ada"}, ada, "", "exit 0", {"TELQUIN_LIST=other.txt"}},
        commandcase{"optionbeforeenvironment",
                    {"-f", "TelquinList.txt", "ada"},
                    "",
                    "",
                    "exit 1",
                    {"TELQUIN_LIST=other.txt"}},
        commandcase{"emptyenvironmentisunset", {"smith"}, smith, "", "exit 0", {"TELQUIN_LIST="}},
        commandcase{"longestsearchtext", {std::string(79, 'x')}, "", "", "exit 1"},
        // A name that begins with '-' after "--"; without it, an option.
        commandcase{"dashdashendsoptions",
                    {"--", "-ray"},
                    resultline(" Ray", "Dash", "555.0199"),
                    "",
                    "exit 0",
                    {},
                    listkind::file,
                    "-Ray Dash 555.0199\n"},
        // -w adds the people found by a later word, after the others.
        commandcase{
            "laterwords", {"-w", "berg"}, bergrows, "", "exit 0", {}, listkind::file, wordlist},
        commandcase{"withoutlaterwords",
                    {"berg"},
                    resultline("Berg", "Hansen", "555 0199"),
                    "",
                    "exit 0",
                    {},
                    listkind::file,
                    wordlist},
        commandcase{"laterwordsjoined",
                    {"der", "--words", "b"},
                    resultline("van der Berg", "Pieter", "+31 20 555 0123"),
                    "",
                    "exit 0",
                    {},
                    listkind::file,
                    wordlist},
        commandcase{"laterwordfolded",
                    {"-w", "DIAZ"},
                    "Moreno D\xC3\xAD"
                    "az        Ana                555 0142                \n",
                    "",
                    "exit 0",
                    {},
                    listkind::file,
                    wordlist},
        commandcase{
            "laterwordsfindnobody", {"-w", "erg"}, "", "", "exit 1", {}, listkind::file, wordlist},
        // The number lookup comes after the later words.
        commandcase{
            "laterwordsthennumbers",
            {"-w", "555"},
            resultline("Unit 555", "Ray", "555 0100") + resultline("Sam", "Cole", "555 0102"),
            "",
            "exit 0",
            {},
            listkind::file,
            "Sam Cole 555-0102\nRay Unit-555 555-0100\n"},
        commandcase{"help", {"--help"}, usage, "", "exit 0"},
        commandcase{"shorthelp", {"-h", "smith"}, usage, "", "exit 0"},
        commandcase{"version", {"--version"}, "telquin " TELQUIN_VERSION "\n", "", "exit 0"},
        commandcase{"shortversion", {"-V"}, "telquin " TELQUIN_VERSION "\n", "", "exit 0"}),
    byname());

/* ---------------- What a command says ---------------- */

// Every line on standard error begins with the program's name, as a
// command's messages do; a refused command line, with or without NAME, says
// what is wrong and where the help is, in two lines, with status 2.
const std::string hint = "Try 'telquin --help' for more information.\n";

// A line with a NUL byte in the middle of a name, and one where it begins
// the surname: the field ends at the NUL either way.
const std::string nullist = std::string("John Smi\0th 555.0101\nSmita \0Rao 555.0102\n", 41);

// Twelve lines of one problem: ten reports, then the count of the others.
std::string twelvelines(const std::string& line) {
  std::string list;
  for (int count = 0; count < 12; ++count) {
    list += line;
  }
  return list;
}

std::string tenreports(const std::string& problem) {
  std::string reports;
  for (int line = 1; line <= 10; ++line) {
    reports += "telquin: TelquinList.txt line " + std::to_string(line) + ": " + problem + "\n";
  }
  return reports + "telquin: TelquinList.txt: 2 more lines with problems\n";
}

INSTANTIATE_TEST_SUITE_P(
    messages, commandline,
    testing::Values(
        commandcase{"unknownshortoption",
                    {"-z", "smith"},
                    "",
                    "telquin: unknown option -z\n" + hint,
                    "exit 2"},
        commandcase{"unknownoptionwithoutname",
                    {"-z"},
                    "",
                    "telquin: unknown option -z\n" + hint,
                    "exit 2"},
        commandcase{"dashnameisanoption",
                    {"-ray"},
                    "",
                    "telquin: unknown option -r\n" + hint,
                    "exit 2",
                    {},
                    listkind::file,
                    "-Ray Dash 555.0199\n"},
        commandcase{"unknownlongoption",
                    {"--colour", "smith"},
                    "",
                    "telquin: unknown option --colour\n" + hint,
                    "exit 2"},
        commandcase{"valuenottaken",
                    {"--version=2"},
                    "",
                    "telquin: option --version takes no value\n" + hint,
                    "exit 2"},
        commandcase{"listoptionwithoutfile",
                    {"smith", "-f"},
                    "",
                    "telquin: option -f needs a FILE\n" + hint,
                    "exit 2"},
        commandcase{"longlistoptionwithoutfilenorname",
                    {"--list"},
                    "",
                    "telquin: option --list needs a FILE\n" + hint,
                    "exit 2"},
        commandcase{"listoptionwithemptyname",
                    {"-f", "", "smith"},
                    "",
                    "telquin: option -f needs a FILE, not an empty name\n" + hint,
                    "exit 2"},
        commandcase{"longlistoptionwithemptyname",
                    {"--list="},
                    "",
                    "telquin: option -f needs a FILE, not an empty name\n" + hint,
                    "exit 2"},
        // A code page or a kind of list that the program does not know.
        commandcase{"unknownencoding",
                    {"--encoding=latin7", "smith"},
                    "",
                    "telquin: unknown encoding latin7\n" + hint,
                    "exit 2"},
        commandcase{"emptyencoding",
                    {"--encoding=", "smith"},
                    "",
                    "telquin: option --encoding needs a code page NAME, not an empty name\n" + hint,
                    "exit 2"},
        commandcase{"unknownformat",
                    {"--format=xml", "smith"},
                    "",
                    "telquin: option --format takes plain, vcard or csv, not 'xml'\n" + hint,
                    "exit 2"},
        commandcase{"defaultlistmissing",
                    {"smith"},
                    "",
                    "telquin: TelquinList phone number list is missing\n",
                    "exit 2",
                    {},
                    listkind::missing},
        commandcase{"defaultlistadirectory",
                    {"smith"},
                    "",
                    "telquin: TelquinList phone number list is missing\n",
                    "exit 2",
                    {},
                    listkind::directory},
        commandcase{
            "namedlistmissing",
            {"-f", "nosuch.txt", "smith"},
            "",
            "telquin: Phone number list nosuch.txt cannot be read: No such file or directory\n",
            "exit 2"},
        commandcase{"namedlistadirectory",
                    {"smith"},
                    "",
                    "telquin: Phone number list . cannot be read: Is a directory\n",
                    "exit 2",
                    {"TELQUIN_LIST=."}},
        commandcase{"searchtexttoolong",
                    {std::string(40, 'x'), std::string(39, 'x')},
                    "",
                    "telquin: Search string too long: at most 79 bytes\n",
                    "exit 2"},
        // The problem reports of the list go to standard error, the rows
        // alone to standard output.
        commandcase{"problemreports",
                    {"smith"},
                    smith,
                    "telquin: TelquinList.txt line 2: expected first name, surname and phone "
                    "number, found 2 words\n",
                    "exit 0",
                    {},
                    listkind::file,
                    "John Smith 555.0101\nSmita Rao\n"},
        commandcase{"problemreportsbeyondten",
                    {"zz"},
                    "",
                    tenreports("expected first name, surname and phone number, found 2 words"),
                    "exit 1",
                    {},
                    listkind::file,
                    twelvelines("Two Words\n")},
        commandcase{"nullines",
                    {"smi"},
                    resultline("Smita", "", "555.0102") + resultline("Smi", "John", "555.0101"),
                    "telquin: TelquinList.txt line 1: NUL byte\n"
                    "telquin: TelquinList.txt line 2: NUL byte\n",
                    "exit 0",
                    {},
                    listkind::file,
                    nullist},
        // A legacy list (a Latin-1 byte alone) is told of its NULs too.
        commandcase{"nulinalegacylist",
                    {"ren"},
                    resultline("Ren\xE9", "Nul", "555.0103"),
                    "telquin: TelquinList.txt line 1: NUL byte; expected first name, surname and "
                    "phone number, found 4 words\n",
                    "exit 0",
                    {},
                    listkind::file,
                    std::string("Ren\xE9 Nul 555.0103 x\0y\n", 22)},
        commandcase{"nullinesbeyondten",
                    {"zz"},
                    "",
                    tenreports("NUL byte"),
                    "exit 1",
                    {},
                    listkind::file,
                    twelvelines(std::string("Nul\0x Person 555.0100\n", 22))}),
    byname());

// A line with a NUL byte, after a first line that sets the list's encoding:
// a search by name reports it whatever the list, the dialogue only in a
// UTF-8 list with names beyond ASCII, and shows a list of ASCII or of a
// legacy code page as it always has. The NUL ends the field either way.
struct nulcase {
  const char* name;
  std::string firstline;
  std::string dialoguereports;  // what the dialogue says before its banner
};

void PrintTo(const nulcase& c, std::ostream* os) { *os << c.name; }

class nulline : public testing::TestWithParam<nulcase> {};

TEST_P(nulline, isreportedwherethedialoguedoesnotspeak) {
  const nulcase& c = GetParam();
  const std::string list = c.firstline + std::string("Nul\0l Person 555.0101\n", 22);
  const std::string row = resultline("Nul", "Person", "555.0101");
  options how;
  how.arguments = {"nul"};
  const outcome lookup = run_tool(list, "", {}, how);
  EXPECT_EQ(lookup.output, row) << lookup;
  EXPECT_EQ(lookup.errors, "telquin: TelquinList.txt line 2: NUL byte\n") << lookup;
  EXPECT_EQ(describe(lookup.status), "exit 0") << lookup;
  const outcome asked = run_tool(list, "nul\n", {"q"});
  EXPECT_EQ(asked.output, c.dialoguereports + banner(2) + search(row)) << asked;
  EXPECT_EQ(asked.errors, "") << asked;
}

INSTANTIATE_TEST_SUITE_P(messages, nulline,
                         testing::Values(nulcase{"utf8", "Zo\xC3\xAB Ng 555.0109\n",
                                                 "TelquinList.txt line 2: NUL byte\n\n"},
                                         nulcase{"ascii", "Zoe Ng 555.0109\n", ""},
                                         nulcase{"legacy", "Zo\xEB Ng 555.0109\n", ""}),
                         byname());

// A script under cron has no terminal at all: the search needs none.
TEST(e2e, commandlinewithoutterminal) {
  options how;
  how.controlling = false;
  how.arguments = {"smith"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(result.output, smith) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// Rows that cannot be written are an error, not "nobody found".
TEST(e2e, commandlineoutputunwritable) {
  options how;
  how.out = outputkind::full;
  how.arguments = {"smith"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(describe(result.status), "exit 2") << result;
}

/* ---------------- Lookup by phone number ---------------- */

// The people of the number cases: a name that begins with digits (a shop
// named by its number), and numbers written in several styles.
const std::string numberlist =
    "John Smith 555-0142\n"
    "Smita Rao +44_20_7946_0958\n"
    "Anne Small (555)_0199\n"
    "0142 Club 555-0142\n"
    "Zed 0142 555.0142\n"
    "Otto Ext 555.01x42\n";

struct numbercase {
  const char* name;
  std::string text;
  std::string output;
};

void PrintTo(const numbercase& c, std::ostream* os) { *os << c.name; }

class numberlookup : public testing::TestWithParam<numbercase> {};

// Name matches first (forward, then reverse), then the number matches that
// no name pass printed, in list order; the same rows in both modes.
TEST_P(numberlookup, findsthesepeople) {
  const numbercase& c = GetParam();
  options how;
  how.arguments = {c.text};
  const outcome lookup = run_tool(numberlist, "", {}, how);
  EXPECT_EQ(lookup.output, c.output) << lookup;
  EXPECT_EQ(describe(lookup.status), c.output.empty() ? "exit 1" : "exit 0") << lookup;
  const outcome asked = run_tool(numberlist, c.text + "\n", {"q"});
  EXPECT_EQ(asked.output, banner(6) + search(c.output)) << asked;
}

INSTANTIATE_TEST_SUITE_P(
    e2e, numberlookup,
    testing::Values(
        numbercase{"lastdigits", "555 0199", resultline("Anne", "Small", "(555) 0199")},
        numbercase{"threedigits", "199", resultline("Anne", "Small", "(555) 0199")},
        numbercase{"punctuationonbothsides", "44 20 7946",
                   resultline("Smita", "Rao", "+44 20 7946 0958")},
        numbercase{"digitsrunacrosspunctuation", "(20)79.46/09",
                   resultline("Smita", "Rao", "+44 20 7946 0958")},
        // "0142" begins the name of the club (forward pass) and of Zed 0142
        // (reverse pass), whose numbers hold it too: each is listed once,
        // by name. John Smith's number holds it; Otto's is parted by an x.
        numbercase{"namesbeginningwithdigitscomefirstandonce", "0142",
                   resultline("0142", "Club", "555 0142") + resultline("0142", "Zed", "555.0142") +
                       resultline("John", "Smith", "555 0142")},
        numbercase{
            "numbermatchesinlistorder", "555.01",
            resultline("John", "Smith", "555 0142") + resultline("Anne", "Small", "(555) 0199") +
                resultline("0142", "Club", "555 0142") + resultline("Zed", "0142", "555.0142") +
                resultline("Otto", "Ext", "555.01x42")},
        numbercase{"punctuationleftoutofthephone", "5550142",
                   resultline("John", "Smith", "555 0142") +
                       resultline("0142", "Club", "555 0142") +
                       resultline("Zed", "0142", "555.0142")},
        numbercase{"twodigitsareonlyaname", "01",
                   resultline("0142", "Club", "555 0142") + resultline("0142", "Zed", "555.0142")},
        numbercase{"aletterisnonumber", "0142x", ""},
        numbercase{"digitsinanotherorder", "2410", ""}),
    byname());

/* ---------------- Another list for the dialogue ---------------- */

struct namedlistcase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};

void PrintTo(const namedlistcase& c, std::ostream* os) { *os << c.name; }

class dialogueonnamedlist : public testing::TestWithParam<namedlistcase> {};

TEST_P(dialogueonnamedlist, searchesthatlist) {
  options how;
  how.arguments = GetParam().arguments;
  how.environment = GetParam().environment;
  how.files = {{"other.txt", otherlist}};
  const outcome result = run_tool(workedlist, "ada\n", {"q"}, how);
  EXPECT_EQ(result.output, banner(2) + search(ada)) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, dialogueonnamedlist,
                         testing::Values(namedlistcase{"option", {"-f", "other.txt"}, {}},
                                         namedlistcase{
                                             "environment", {}, {"TELQUIN_LIST=other.txt"}}),
                         byname());

// A named list that cannot be read ends the dialogue as the missing default
// list does (on standard output, after one key, status 1), with its name and
// the reason.
TEST(e2e, dialogueonmissingnamedlist) {
  options how;
  how.arguments = {"--list=nosuch.txt"};
  session run(how);
  ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  run.type("x");
  const outcome result = run.finish();
  EXPECT_EQ(result.output,
            "\n\n***Phone number list nosuch.txt cannot be read: No such file or directory***")
      << result;
  EXPECT_EQ(describe(result.status), "exit 1") << result;
  EXPECT_EQ(result.errors, "") << result;
}

/* ---------------- A list edited during the dialogue ---------------- */

// Each search sees the list as it is then: an edit is loaded and said in
// one line; a list that has gone leaves the loaded one in use, said once.
TEST(e2e, editedlistisloadedagain) {
  options how;
  how.input = "sm\nsm\nsm\nsm\n";
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.writefile("TelquinList.txt", workedlist + "Sam Smart 555.0104\n");
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.removefile("TelquinList.txt");
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  const std::string four = smresults + resultline("Smart", "Sam", "555.0104");
  EXPECT_EQ(result.output,
            banner(3) + search(smresults) + "TelquinList.txt changed: 4 people on the list\n\n" +
                search(four) +
                "TelquinList.txt cannot be read now: No such file or directory; searching the "
                "list as loaded before\n\n" +
                search(four) + search(four))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "") << result;
}

// A named list is named in the line, and its problem reports come first.
TEST(e2e, editednamedlistreportsitsproblems) {
  options how;
  how.arguments = {"-f", "other.txt"};
  how.files = {{"other.txt", otherlist}};
  how.input = "ada\nada\n";
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.writefile("other.txt", "Ada Lovegood\n");
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output,
            banner(2) + search(ada) +
                "other.txt line 1: expected first name, surname and phone number, found 2 "
                "words\n\nother.txt changed: 1 person on the list\n\n" +
                search(resultline("Ada", "Lovegood", "")))
      << result;
}

// The folder of the list moved away and back between searches: the list
// file itself is untouched, the same file with the same size and times as
// when it was loaded, yet it was gone at a search, so it is loaded again
// and said to be; gone once more, that is said again.
TEST(e2e, listputbackunchangedisloadedagain) {
  std::string pattern = (std::filesystem::temp_directory_path() / "telquin-away-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path top = pattern;
  const std::filesystem::path folder = top / "office";
  const std::filesystem::path aside = top / "aside";
  std::filesystem::create_directory(folder);
  const std::string path = (folder / "TelquinList.txt").string();
  std::ofstream(path, std::ios::binary) << workedlist;
  options how;
  how.arguments = {"-f", path};
  how.input = "sm\nsm\nsm\nsm\nsm\n";
  session run(how);
  for (const auto& [from, to] : {std::pair{folder, aside}, std::pair{aside, folder},
                                 std::pair{folder, folder}, std::pair{folder, aside}}) {
    ASSERT_TRUE(run.waitforkey()) << run.finish();
    std::filesystem::rename(from, to);
    run.type("x");
  }
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  std::error_code ignored;
  std::filesystem::remove_all(top, ignored);
  const std::string gone = path +
                           " cannot be read now: No such file or directory; searching the list "
                           "as loaded before\n\n";
  EXPECT_EQ(result.output, banner(3) + search(smresults) + gone + search(smresults) + path +
                               " changed: 3 people on the list\n\n" + search(smresults) +
                               search(smresults) + gone + search(smresults))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "") << result;
}

/* ---------------- The dialogue with -w ---------------- */

// A person types at the line editor: each search of the dialogue finds the
// later words too, and the key after it decides as always.
TEST(e2e, dialoguewithwordsfindslaterwords) {
  options how = terminalrun(wordlist, editorenvironment);
  how.arguments = {"-w"};
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("berg\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("luc\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(withoutpastemode(result.screen),
            onscreen(banner(4) + searchprompt) + "berg\r\n" +
                onscreen("\n" + bergrows + repeatprompt + searchprompt) + "luc\r\n" +
                searched(resultline("Jean Luc", "Picard", "555 0101")))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

/* ---------------- Documented once, everywhere ---------------- */

// Every option that --help shows is in the man page (where a '-' is written
// "\-") and in the README.
TEST(e2e, helpoptionsaredocumented) {
  options how;
  how.arguments = {"--help"};
  const outcome result = run_tool(workedlist, "", {}, how);
  const std::string manpage = readsource("man/telquin.1");
  const std::string readme = readsource("README.md");
  ASSERT_FALSE(manpage.empty());
  const std::regex optionword("(^|[ ,])(--?[A-Za-z][-A-Za-z]*)");
  std::set<std::string> shown;
  for (std::sregex_iterator at(result.output.begin(), result.output.end(), optionword), end;
       at != end; ++at) {
    shown.insert((*at)[2]);
  }
  EXPECT_EQ(shown,
            (std::set<std::string>{"-f", "--list", "-w", "--words", "--live", "--height", "--print",
                                   "--encoding", "--format", "-h", "--help", "-V", "--version"}));
  for (const std::string& option : shown) {
    std::string escaped;
    for (char c : option) {
      escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    EXPECT_NE(manpage.find(escaped), std::string::npos) << option << " is not in the man page";
    EXPECT_NE(readme.find("`" + option), std::string::npos) << option << " is not in the README";
  }
  for (const char* section :
       {".SH OPTIONS", ".SH ENVIRONMENT", ".SH EXIT STATUS", ".SH EXAMPLES", "TELQUIN_LIST"}) {
    EXPECT_NE(manpage.find(section), std::string::npos) << section;
  }
}

}  // namespace

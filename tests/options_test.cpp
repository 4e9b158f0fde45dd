// The command line as parseoptions reads it: which list, which mode, the
// search text, the list's kind and code page, and the problem of a bad
// command line.
#include "options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture.h"

namespace {

using telquin::mode;

// One row of the table below. The arguments and the environment go in, and the other fields but
// the name are what must come out. The rows fill the fields by position, so a field added or moved
// here changes the meaning of each row.
struct optioncase {
  // Becomes the last part of the test's name, so it must be unique in its suite and hold only
  // letters, digits and underscores, or GoogleTest refuses it.
  const char* name;
  std::vector<std::string> arguments;  // after the program's name
  const char* environment;             // TELQUIN_LIST, or null
  mode what;
  std::string list;
  // True when the list came from an option or the environment, false when the default
  // TelquinList.txt stands.
  bool named;
  std::string searchtext;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// optioncase. Without it a failure would show the row as raw bytes.
void PrintTo(const optioncase& c, std::ostream* os) { *os << c.name; }

// Reads the command line "telquin arguments...".
telquin::invocation parse(const std::vector<std::string>& arguments, const char* environment) {
  // The program's name takes argv[0], as it does for main, so the arguments under test start at 1.
  std::vector<std::string> words = {"telquin"};
  // The words must be complete before any pointer to them is taken: a later insertion could move
  // the strings and leave argv dangling.
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // The closing null of a main-style argv. It is not counted: {"-f", "a.txt"} gives an argc of 3
  // and four pointers.
  argv.push_back(nullptr);
  // The words and argv are gone once this returns, so a pointer into them kept in the invocation
  // would dangle in the tests.
  return telquin::parseoptions(static_cast<int>(words.size()), argv.data(), environment);
}

// Shares its name with the function under test, which is why parse calls that one as
// telquin::parseoptions.
class parseoptions : public testing::TestWithParam<optioncase> {};

TEST_P(parseoptions, readsthecommandline) {
  const optioncase& c = GetParam();
  const telquin::invocation call = parse(c.arguments, c.environment);
  // Compared as integers, so that a failure prints two plain numbers.
  EXPECT_EQ(static_cast<int>(call.what), static_cast<int>(c.what));
  EXPECT_EQ(call.problem, "");
  EXPECT_EQ(call.list, c.list);
  EXPECT_EQ(call.named, c.named);
  EXPECT_EQ(call.searchtext, c.searchtext);
  // No row of this table gives -w or --words as an option, so the flag must stay false throughout.
  EXPECT_FALSE(call.laterwords);
}

// Stands for a variable that is not set. The empty string is a case of its own,
// "emptyenvironment", and must give the same default list.
const char* const unset = nullptr;

// The list is taken from the last option, then from a non-empty environment, then from the
// default. A name being present, not its text, makes a lookup: {""} is a lookup for "", while {}
// is interactive. In "optionsamongnames" -f takes a.txt out of the middle, and john and smith are
// joined by one space. Help drops the names, yet "shortversion" still reads the list that follows
// -V.
INSTANTIATE_TEST_SUITE_P(
    options, parseoptions,
    testing::Values(
        optioncase{"nothing", {}, unset, mode::interactive, "TelquinList.txt", false, ""},
        optioncase{"onename", {"smith"}, unset, mode::lookup, "TelquinList.txt", false, "smith"},
        optioncase{"namesjoined",
                   {"john", "smith"},
                   unset,
                   mode::lookup,
                   "TelquinList.txt",
                   false,
                   "john smith"},
        optioncase{"emptyname", {""}, unset, mode::lookup, "TelquinList.txt", false, ""},
        optioncase{"shortlist", {"-f", "a.txt"}, unset, mode::interactive, "a.txt", true, ""},
        optioncase{"shortlistjoined", {"-fa.txt", "x"}, unset, mode::lookup, "a.txt", true, "x"},
        optioncase{"longlist", {"--list=a.txt"}, unset, mode::interactive, "a.txt", true, ""},
        optioncase{
            "longlistapart", {"--list", "a.txt", "x"}, unset, mode::lookup, "a.txt", true, "x"},
        optioncase{
            "longlistabbreviated", {"--lis=a.txt"}, unset, mode::interactive, "a.txt", true, ""},
        optioncase{"optionsamongnames",
                   {"john", "-f", "a.txt", "smith"},
                   unset,
                   mode::lookup,
                   "a.txt",
                   true,
                   "john smith"},
        optioncase{"lastlistwins",
                   {"-f", "a.txt", "--list=b.txt"},
                   unset,
                   mode::interactive,
                   "b.txt",
                   true,
                   ""},
        optioncase{
            "environment", {}, "/srv/list.txt", mode::interactive, "/srv/list.txt", true, ""},
        optioncase{"optionoverenvironment",
                   {"-f", "a.txt"},
                   "/srv/list.txt",
                   mode::interactive,
                   "a.txt",
                   true,
                   ""},
        optioncase{"emptyenvironment", {}, "", mode::interactive, "TelquinList.txt", false, ""},
        optioncase{"dashdash",
                   {"--", "-f", "a.txt"},
                   unset,
                   mode::lookup,
                   "TelquinList.txt",
                   false,
                   "-f a.txt"},
        optioncase{"dashaloneisaname", {"-"}, unset, mode::lookup, "TelquinList.txt", false, "-"},
        optioncase{"help", {"--help"}, unset, mode::help, "TelquinList.txt", false, ""},
        optioncase{
            "helpwinsovernames", {"smith", "-h"}, unset, mode::help, "TelquinList.txt", false, ""},
        optioncase{"version", {"--version"}, unset, mode::version, "TelquinList.txt", false, ""},
        optioncase{"shortversion", {"-V", "-f", "a.txt"}, unset, mode::version, "a.txt", true, ""}),
    [](const testing::TestParamInfo<optioncase>& param) { return std::string(param.param.name); });

// -w and --words, alone, among names, in a cluster or after "--", where it is
// a name.
struct wordscase {
  const char* name;
  std::vector<std::string> arguments;
  bool laterwords;
  // The words option does not choose the mode: "--words" alone stays interactive, and a name
  // beside it makes a lookup.
  mode what;
  std::string searchtext;
};

void PrintTo(const wordscase& c, std::ostream* os) { *os << c.name; }

class wordsoption : public testing::TestWithParam<wordscase> {};

TEST_P(wordsoption, readsthecommandline) {
  const wordscase& c = GetParam();
  // No environment is given and the list is not compared, so these rows vouch only for the mode,
  // the flag and the search text.
  const telquin::invocation call = parse(c.arguments, nullptr);
  EXPECT_EQ(static_cast<int>(call.what), static_cast<int>(c.what));
  EXPECT_EQ(call.problem, "");
  EXPECT_EQ(call.laterwords, c.laterwords);
  EXPECT_EQ(call.searchtext, c.searchtext);
}

// In "-wfa.txt" the w sets the flag and the f takes the rest, a.txt, as its value, which leaves x
// as the only name. After "--" the same "-w" is search text and the flag stays false.
INSTANTIATE_TEST_SUITE_P(
    options, wordsoption,
    testing::Values(wordscase{"short", {"-w", "berg"}, true, mode::lookup, "berg"},
                    wordscase{"long", {"--words"}, true, mode::interactive, ""},
                    wordscase{"abbreviated", {"--wo", "der", "b"}, true, mode::lookup, "der b"},
                    wordscase{"afternames", {"van", "der", "-w"}, true, mode::lookup, "van der"},
                    wordscase{"inacluster", {"-wfa.txt", "x"}, true, mode::lookup, "x"},
                    wordscase{"afterdashdash", {"--", "-w"}, false, mode::lookup, "-w"}),
    [](const testing::TestParamInfo<wordscase>& param) { return std::string(param.param.name); });

// A bad command line: the usage mode and what is wrong, in one line.
struct refusalcase {
  const char* name;
  std::vector<std::string> arguments;
  // The whole message, compared exactly, without the program's name or a line end; printrefusal
  // adds those.
  std::string problem;
};

void PrintTo(const refusalcase& c, std::ostream* os) { *os << c.name; }

class refusedoptions : public testing::TestWithParam<refusalcase> {};

TEST_P(refusedoptions, saywhatiswrong) {
  const telquin::invocation call = parse(GetParam().arguments, nullptr);
  // A refusal overrides a mode already asked for: "-hz" begins with a valid -h and must still end
  // as usage.
  EXPECT_EQ(static_cast<int>(call.what), static_cast<int>(mode::usage));
  EXPECT_EQ(call.problem, GetParam().problem);
}

// An unknown long option is quoted with its value, "--zap=1", but a known one by its name alone,
// "--help". An empty file name is reported under -f even when it came by "--list=". The kinds of
// --format are case-sensitive: VCARD is refused where vcard is taken.
INSTANTIATE_TEST_SUITE_P(
    options, refusedoptions,
    testing::Values(
        refusalcase{"unknownshort", {"-z", "smith"}, "unknown option -z"},
        refusalcase{"unknowninacluster", {"-hz"}, "unknown option -z"},
        refusalcase{"unknownbeforeaclusterends", {"--list=a.txt", "-zh"}, "unknown option -z"},
        refusalcase{"clusterwithoutfile", {"-hf"}, "option -f needs a FILE"},
        refusalcase{"unknownlong", {"smith", "--zap=1"}, "unknown option --zap=1"},
        refusalcase{"shortwithoutfile", {"-f"}, "option -f needs a FILE"},
        refusalcase{"longwithoutfile", {"--list"}, "option --list needs a FILE"},
        refusalcase{"valuenottaken", {"--help=yes"}, "option --help takes no value"},
        refusalcase{"wordstakesnovalue", {"--words=yes"}, "option --words takes no value"},
        refusalcase{"longwithoutfileafteraname", {"smith", "--list"}, "option --list needs a FILE"},
        refusalcase{"emptyfile", {"-f", "", "smith"}, "option -f needs a FILE, not an empty name"},
        refusalcase{"emptylongfile", {"--list="}, "option -f needs a FILE, not an empty name"},
        refusalcase{"unknownencoding", {"--encoding=latin7"}, "unknown encoding latin7"},
        refusalcase{
            "unknownencodingapart", {"--encoding", "ebcdic", "x"}, "unknown encoding ebcdic"},
        refusalcase{
            "encodingwithoutname", {"x", "--encoding"}, "option --encoding needs a code page NAME"},
        refusalcase{"emptyencoding",
                    {"--encoding="},
                    "option --encoding needs a code page NAME, not an empty name"},
        refusalcase{"unknownformat",
                    {"--format=VCARD"},
                    "option --format takes plain, vcard or csv, not 'VCARD'"},
        refusalcase{
            "formatwithoutkind", {"--format"}, "option --format needs a KIND: plain, vcard or csv"},
        // The first refusal is the one said.
        refusalcase{"firstrefusalwins", {"-z", "--list"}, "unknown option -z"}),
    [](const testing::TestParamInfo<refusalcase>& param) { return std::string(param.param.name); });

// --format and --encoding fill the list's form, in every mode, with the
// code page's name as given; without them the form is guessed and has no
// code page.
struct formcase {
  const char* name;
  std::vector<std::string> arguments;
  mode what;
  telquin::listformat format;
  // The spelling of the command line, not a canonical name: "ISO_8859-1" must come back unchanged.
  std::string encoding;
};

void PrintTo(const formcase& c, std::ostream* os) { *os << c.name; }

class listform : public testing::TestWithParam<formcase> {};

TEST_P(listform, fillstheform) {
  const formcase& c = GetParam();
  const telquin::invocation call = parse(c.arguments, nullptr);
  EXPECT_EQ(call.problem, "");
  EXPECT_EQ(static_cast<int>(call.what), static_cast<int>(c.what));
  EXPECT_EQ(static_cast<int>(call.form.format), static_cast<int>(c.format));
  EXPECT_EQ(call.form.encoding, c.encoding);
}

using telquin::listformat;

// Each option keeps its own last value: "lastwins" gives two formats and two encodings and must
// end with plain and shift_jis. Neither option counts as a name, so "dialogue" stays interactive.
INSTANTIATE_TEST_SUITE_P(
    options, listform,
    testing::Values(
        formcase{"none", {"smith"}, mode::lookup, listformat::guessed, ""},
        formcase{
            "dialogue", {"--encoding=latin1"}, mode::interactive, listformat::guessed, "latin1"},
        formcase{"aliasasgiven",
                 {"--encoding", "ISO_8859-1", "rene"},
                 mode::lookup,
                 listformat::guessed,
                 "ISO_8859-1"},
        formcase{"live",
                 {"--live", "--encoding=koi8-r", "--format=plain"},
                 mode::live,
                 listformat::plain,
                 "koi8-r"},
        formcase{"vcard", {"--format=vcard", "grace"}, mode::lookup, listformat::vcard, ""},
        formcase{
            "csvafterthename", {"grace", "--format", "csv"}, mode::lookup, listformat::csv, ""},
        formcase{"lastwins",
                 {"--format=csv", "--format=plain", "--encoding=cp437", "--encoding=shift_jis"},
                 mode::interactive,
                 listformat::plain,
                 "shift_jis"},
        formcase{"abbreviated",
                 {"--enc=cp850", "--form=vcard"},
                 mode::interactive,
                 listformat::vcard,
                 "cp850"}),
    [](const testing::TestParamInfo<formcase>& param) { return std::string(param.param.name); });

// What is wrong, after the program's name, and where the help is: two
// lines, however the problem reads.
TEST(printrefusal, saystheproblemandthehint) {
  telquin::testing::capture out;
  telquin::printrefusal(out.stream, "unknown option -z");
  // The problem is passed in without a line end, so the prefix, both line ends and the hint must
  // come from printrefusal.
  EXPECT_EQ(out.text(), "telquin: unknown option -z\nTry 'telquin --help' for more information.\n");
}

}  // namespace

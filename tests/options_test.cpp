// The command line as parseoptions reads it: which list, which mode, the
// search text and the problem of a bad command line.
#include "options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using telquin::mode;

struct optioncase {
  const char* name;
  std::vector<std::string> arguments;  // after the program's name
  const char* environment;             // TELQUIN_LIST, or null
  mode what;
  std::string list;
  bool named;
  std::string searchtext;
  std::string problem = "";
};

void PrintTo(const optioncase& c, std::ostream* os) { *os << c.name; }

class parseoptions : public testing::TestWithParam<optioncase> {};

TEST_P(parseoptions, readsthecommandline) {
  const optioncase& c = GetParam();
  std::vector<std::string> words = {"telquin"};
  words.insert(words.end(), c.arguments.begin(), c.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const telquin::invocation call =
      telquin::parseoptions(static_cast<int>(words.size()), argv.data(), c.environment);
  EXPECT_EQ(static_cast<int>(call.what), static_cast<int>(c.what));
  EXPECT_EQ(call.problem, c.problem);
  if (c.what == mode::usage) {
    return;
  }
  EXPECT_EQ(call.list, c.list);
  EXPECT_EQ(call.named, c.named);
  EXPECT_EQ(call.searchtext, c.searchtext);
}

const char* const unset = nullptr;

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
            "longlistabbreviated", {"--li=a.txt"}, unset, mode::interactive, "a.txt", true, ""},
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
        optioncase{"shortversion", {"-V", "-f", "a.txt"}, unset, mode::version, "a.txt", true, ""},
        optioncase{"unknownshort",
                   {"-z", "smith"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "unknown option -z"},
        optioncase{
            "unknowninacluster", {"-hz"}, unset, mode::usage, "", false, "", "unknown option -z"},
        optioncase{"unknownbeforeaclusterends",
                   {"--list=a.txt", "-zh"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "unknown option -z"},
        optioncase{"clusterwithoutfile",
                   {"-hf"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "option -f needs a FILE"},
        optioncase{"unknownlong",
                   {"smith", "--zap=1"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "unknown option --zap=1"},
        optioncase{"shortwithoutfile",
                   {"-f"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "option -f needs a FILE"},
        optioncase{"longwithoutfile",
                   {"--list"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "option --list needs a FILE"},
        optioncase{"valuenottaken",
                   {"--help=yes"},
                   unset,
                   mode::usage,
                   "",
                   false,
                   "",
                   "option --help takes no value"}),
    [](const testing::TestParamInfo<optioncase>& param) { return std::string(param.param.name); });

}  // namespace

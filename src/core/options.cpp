// The command line through the C library's getopt_long, which the MinGW-w64
// runtime has too, so both platforms read it alike.
#include "options.h"

#include <getopt.h>

#include <cstring>

#include "listfile.h"
#include "texts.h"

// The build names the version; a build that does not still compiles.
#if !defined(TELQUIN_VERSION)
#define TELQUIN_VERSION "unknown"
#endif

namespace telquin {
namespace {

const char usagetext[] =
    "Usage: telquin [-f FILE] [-w] [--] [NAME...]\n"
    "Find telephone numbers by name.\n"
    "\n"
    "Without NAME, ask for a part of a name again and again, until Q is pressed.\n"
    "With NAME, print the people whose name begins with the NAME words joined by\n"
    "spaces, and end with status 0 when someone was found, 1 when nobody was and\n"
    "2 on an error. Digits with at least three of them also find phone numbers.\n"
    "\n"
    "  -f, --list=FILE  read the phone list FILE (- for standard input); without it\n"
    "                   $TELQUIN_LIST, else TelquinList.txt in the current directory\n"
    "  -w, --words      also find a name by a later word in it: after the names that\n"
    "                   begin with the text, those with a later word of the first\n"
    "                   name or surname that does (berg finds van_der_Berg)\n"
    "  -h, --help       print this text and end\n"
    "  -V, --version    print the version and end\n"
    "  --               end the options, so that a NAME may begin with '-'\n";

// A leading ':' makes getopt_long tell a missing value from an unknown option.
const char shortoptions[] = ":f:hVw";

const option longoptions[] = {
    {"list", required_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"words", no_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};

// The problem with the option getopt_long just refused: found is ':' for a
// missing value, '?' otherwise. After a missing value the refused option is
// the argument before optind. Otherwise optopt tells: 0 for an unknown long
// option (named by that argument, as getopt_long has passed it), one of the
// program's letters for a long option given a value it does not take
// (glibc; the MinGW-w64 runtime reports that as a missing value, with the
// value still in the argument), and any other letter for an unknown short
// option, which may stand inside a cluster such as -zh.
std::string refusal(char* const* argv, int found) {
  const std::string argument = argv[optind - 1];
  const std::size_t equals = argument.find('=');
  if (found == ':') {
    if (argument.compare(0, 2, "--") != 0) {
      return std::string("option -") + static_cast<char>(optopt) + " needs a FILE";
    }
    if (equals == std::string::npos) {
      return "option " + argument + " needs a FILE";
    }
    return "option " + argument.substr(0, equals) + " takes no value";
  }
  if (optopt == 0) {
    return "unknown option " + argument;
  }
  if (std::strchr(shortoptions, optopt) != nullptr) {
    return "option " + argument.substr(0, equals) + " takes no value";
  }
  return std::string("unknown option -") + static_cast<char>(optopt);
}

}  // namespace

invocation parseoptions(int argc, char* const* argv, const char* environmentlist) {
  invocation result;
  const char* listoption = nullptr;
  // getopt_long keeps its place in globals: 0 starts it afresh, so that it
  // can read a second command line (the unit tests read many).
  optind = 0;
  opterr = 0;
  int found;
  while ((found = getopt_long(argc, argv, shortoptions, longoptions, nullptr)) != -1) {
    switch (found) {
      case 'f':
        listoption = optarg;
        if (*optarg == '\0') {
          result.what = mode::usage;
          result.problem = "option -f needs a FILE, not an empty name";
          return result;
        }
        break;
      case 'h':
        result.what = mode::help;
        break;
      case 'V':
        result.what = mode::version;
        break;
      case 'w':
        result.laterwords = true;
        break;
      default:
        result.what = mode::usage;
        result.problem = refusal(argv, found);
        return result;
    }
  }
  if (listoption != nullptr) {
    result.list = listoption;
    result.named = true;
  } else if (environmentlist != nullptr && environmentlist[0] != '\0') {
    result.list = environmentlist;
    result.named = true;
  } else {
    result.list = listname;
  }
  if (result.what != mode::interactive) {
    return result;  // --help and --version win over any NAME
  }
  for (int word = optind; word < argc; ++word) {
    if (word > optind) {
      result.searchtext += ' ';
    }
    result.searchtext += argv[word];
  }
  if (optind < argc) {
    result.what = mode::lookup;
  }
  return result;
}

void printusage(std::FILE* out) { std::fputs(usagetext, out); }

void printrefusal(std::FILE* out, const std::string& problem) {
  std::fprintf(out, "%s%s\nTry 'telquin --help' for more information.\n", commandprefix,
               problem.c_str());
}

void printversion(std::FILE* out) { std::fputs("telquin " TELQUIN_VERSION "\n", out); }

}  // namespace telquin

// The command line through the C library's getopt_long, which the MinGW-w64
// runtime has too, so both platforms read it alike.
#include "options.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>

#include "codepages.h"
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

// A leading ':' makes getopt_long tell a missing value from an unknown option.
const char shortoptions[] = ":f:hVw";

const option longoptions[] = {
    {"list", required_argument, nullptr, 'f'},   {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},      {"words", no_argument, nullptr, 'w'},
    {"live", no_argument, nullptr, 'L'},         {"height", required_argument, nullptr, 'H'},
    {"print", required_argument, nullptr, 'P'},  {"encoding", required_argument, nullptr, 'E'},
    {"format", required_argument, nullptr, 'F'}, {nullptr, 0, nullptr, 0},
};

// The problem with the option getopt_long just refused: found is ':' for a
// missing value, '?' otherwise. After a missing value the refused option is
// the argument before optind. Otherwise optopt tells: 0 for an unknown long
// option (named by that argument, as getopt_long has passed it), one of the
// program's letters for a long option given a value it does not take
// (glibc; the MinGW-w64 runtime reports that as a missing value, with the
// value still in the argument), and any other letter for an unknown short
// option, which may stand inside a cluster such as -zh.
// What the value of an option that takes one is called.
const char* valuename(const std::string& option) {
  if (option == "--height") {
    return "number of rows";
  }
  if (option == "--encoding") {
    return "code page NAME";
  }
  if (option == "--format") {
    return "KIND: plain, vcard or csv";
  }
  return option == "--print" ? "row or phone" : "FILE";
}

std::string refusal(char* const* argv, int found) {
  const std::string argument = argv[optind - 1];
  const std::size_t equals = argument.find('=');
  if (found == ':') {
    if (argument.compare(0, 2, "--") != 0) {
      return std::string("option -") + static_cast<char>(optopt) + " needs a FILE";
    }
    if (equals == std::string::npos) {
      return "option " + argument + " needs a " + valuename(argument);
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

// The kind of list that --format names.
bool readformat(const char* text, listformat& format) {
  static const struct {
    const char* name;
    listformat format;
  } kinds[] = {
      {"plain", listformat::plain}, {"vcard", listformat::vcard}, {"csv", listformat::csv}};
  for (const auto& kind : kinds) {
    if (std::strcmp(text, kind.name) == 0) {
      format = kind.format;
      return true;
    }
  }
  return false;
}

// Reads a number of rows, 1 or more, with nothing after its digits.
bool readheight(const char* text, std::size_t& rows) {
  if (*text < '0' || *text > '9') {
    return false;
  }
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || value == 0 || value > 100000) {
    return false;
  }
  rows = static_cast<std::size_t>(value);
  return true;
}

// Reads the value of --encoding (option 'E') or --format into form; what
// is wrong with it, or nothing. A code page is looked up here, so that a
// name the load cannot use is refused before any list is read.
std::string readform(int option, const char* value, listform& form) {
  if (option == 'F') {
    return readformat(value, form.format)
               ? std::string()
               : std::string("option --format takes plain, vcard or csv, not '") + value + "'";
  }
  if (findcodepage(value) == nullptr) {
    return *value == '\0' ? "option --encoding needs a code page NAME, not an empty name"
                          : std::string("unknown encoding ") + value;
  }
  form.encoding = value;
  return {};
}

// Reads the value of --height (option 'H'), --print ('P'), --encoding ('E')
// or --format ('F') into result; what is wrong with it, or nothing.
std::string readvalue(int option, const char* value, invocation& result) {
  if (option == 'H') {
    return readheight(value, result.height)
               ? std::string()
               : std::string("option --height needs a number of rows, 1 or more, not '") + value +
                     "'";
  }
  if (option == 'P') {
    if (std::strcmp(value, "row") != 0 && std::strcmp(value, "phone") != 0) {
      return std::string("option --print takes row or phone, not '") + value + "'";
    }
    result.printphone = std::strcmp(value, "phone") == 0;
    return {};
  }
  return readform(option, value, result.form);
}

}  // namespace

invocation parseoptions(int argc, char* const* argv, const char* environmentlist) {
  invocation result;
  const char* listoption = nullptr;
  bool live = false;
  const char* finderoption = nullptr;  // an option that only the finder takes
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
      case 'L':
        live = true;
        break;
      case 'H':
      case 'P':
        finderoption = found == 'H' ? "--height" : "--print";
        [[fallthrough]];
      case 'E':
      case 'F':
        result.problem = readvalue(found, optarg, result);
        if (!result.problem.empty()) {
          result.what = mode::usage;
          return result;
        }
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
  if (finderoption != nullptr && !live) {
    result.what = mode::usage;
    result.problem = std::string("option ") + finderoption + " works only with --live";
    return result;
  }
  for (int word = optind; word < argc; ++word) {
    if (word > optind) {
      result.searchtext += ' ';
    }
    result.searchtext += argv[word];
  }
  if (live) {
    result.what = mode::live;
    result.laterwords = true;  // the finder always finds a name by a later word too
  } else if (optind < argc) {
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

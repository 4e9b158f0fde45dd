// The command line: which list to read (-f FILE, else TELQUIN_LIST, else
// TelquinList.txt here), what to do (the interactive dialogue, one search
// for the NAME words, the help or the version), whether the searches also
// find a name by a later word in it (-w), the list's kind and code page
// (--format, --encoding) and the usage text. Pure
// functions: nothing here reads a file or ends the program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "listform.h"

namespace telquin {

// Exit status of the command-line search, as grep has it.
inline constexpr int foundstatus = 0;
inline constexpr int nonefoundstatus = 1;
inline constexpr int errorstatus = 2;

enum class mode {
  interactive,  // no NAME: the dialogue of searches and keys
  lookup,       // NAME given: one search, rows only, grep's exit status
  help,         // --help: the usage text on standard output
  version,      // --version
  usage,        // a bad command line: the problem and a hint on standard error
  live,         // --live: the finder on the terminal
};

struct invocation {
  mode what = mode::interactive;
  std::string list;         // the path of the list file
  bool named = false;       // the list was named by -f or TELQUIN_LIST
  std::string searchtext;   // the NAME words joined by one space each
  bool laterwords = false;  // -w: the searches also find names by a later word
  std::size_t height = 20;  // --height: the finder's rows at most
  bool printphone = false;  // --print=phone: the finder prints the phone alone
  listform form;            // --format, --encoding: the list's kind and code page
  std::string problem;      // for mode::usage: what is wrong, in one line
};

// Reads the command line. environmentlist is the value of TELQUIN_LIST, or
// null when it is not set; an empty value counts as not set. Options and
// NAME words may come in any order, and "--" ends the options, so that a
// NAME may begin with '-'.
invocation parseoptions(int argc, char* const* argv, const char* environmentlist);

// Writes the usage text: the synopsis, what the program does and every
// option.
void printusage(std::FILE* out);

// Writes what is wrong with a refused command line, in one line after the
// program's name, and a line that points to --help.
void printrefusal(std::FILE* out, const std::string& problem);

// Writes "telquin " and the version, and a line end.
void printversion(std::FILE* out);

}  // namespace telquin

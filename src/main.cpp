// The program driver: reads the command line, loads the list, and then
// either runs the dialogue (banner, then searches and keys until Q or q,
// the list loaded again when its file changes) or, for NAME words on the
// command line, one search whose rows are all it writes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "activelist.h"
#include "bounds.h"
#include "console.h"
#include "dialogue.h"
#include "fileread.h"
#include "finder.h"
#include "finding.h"
#include "flushed.h"
#include "options.h"
#include "search.h"
#include "texts.h"
#include "workers.h"

namespace {

using telquin::loadstatus;
using telquin::nextstep;
using telquin::roundend;
using telquin::voice;

// The dialogue's failures at start: the message after two line ends, one
// key, status 1.
[[noreturn]] void startfails(const std::string& text) {
  std::fputs(("\n\n" + text).c_str(), stdout);
  telquin::failexit(stdout);
}

// Say on standard error why output was lost, when a write failed (reason
// is not 0), and give the status: 1 for the dialogue, errorstatus for a
// search by name, --help and --version.
int dialoguelost(int reason) {
  telquin::reportwritefailure(reason);
  return 1;
}
int lookuplost(int reason) {
  telquin::reportwritefailure(reason);
  return telquin::errorstatus;
}

// After --help or --version: 0 when standard output took it all.
int flushedstatus() {
  const int failure = telquin::flushfailure(stdout);
  return failure == 0 ? 0 : lookuplost(failure);
}

// A UTF-8 list is shown, and typed at, in UTF-8 (on Windows the console
// has a legacy code page until then).
void matchconsole(const telquin::activelist& list) {
  if (list.hastables() && list.tables().encoding().utf8) {
    telquin::useutf8console();
  }
}

// Where the dialogue's typed lines come from: standard input, or the
// terminal when standard input holds the list; nullptr when it holds the
// list and there is no terminal.
std::FILE* typedlines(const telquin::activelist& list) {
  if (!telquin::isstandardinput(list.path().c_str())) {
    return stdin;
  }
  return telquin::openterminalinput();
}

// The searches typed at the terminal are kept only where the user asks for
// it, by --history or TELQUIN_HISTORY (names looked up are private).
void keephistory(const std::string& option) {
  const char* const environment = std::getenv("TELQUIN_HISTORY");
  const std::string path = !option.empty()          ? option
                           : environment != nullptr ? environment
                                                    : std::string();
  if (!path.empty()) {
    telquin::keephistory(path);
  }
}

int dialogue(telquin::activelist& list) {
  telquin::terminalconsole console;
  std::FILE* const in = typedlines(list);
  if (in == nullptr) {
    std::fputs(
        "telquin: the list comes from standard input, and there is no terminal to type the "
        "searches at; give the NAME to search for on the command line\n",
        stderr);
    return telquin::errorstatus;
  }
  const bool onterminal = console.isterminal(stdout);
  switch (list.load(stdout, onterminal)) {
    case loadstatus::loaded:
      break;
    case loadstatus::unreadable:
    case loadstatus::endless:
      startfails(telquin::failuretext(voice::dialogue, list.unreadabletext(onterminal)));
    case loadstatus::toolarge:
      startfails(telquin::failuretext(voice::dialogue, telquin::memorytext));
  }
  matchconsole(list);
  const int loaded = list.tables().filled();
  std::fputs("Telquin phone number search: ", stdout);
  std::printf("%d %s on the list", loaded, telquin::peopleword(loaded));
  std::fputs("\n\n", stdout);

  for (;;) {
    telquin::reloadifchanged(list, stdout, onterminal);
    matchconsole(list);
    const telquin::roundresult round =
        telquin::mysearch(console, list.tables(), list.marks(), in, stdout, list.workers());
    switch (round.how) {
      case roundend::searched:
        break;
      case roundend::endofinput:
        return 0;  // the end of input: end as Q would
      case roundend::outputgone:
        return dialoguelost(round.writeerror);  // nobody can see the prompt: no line to wait for
      case roundend::toolong:
        telquin::failexit(stdout);
    }
    const telquin::keyresult key = telquin::askagain(console);
    switch (key.next) {
      case nextstep::again:
        break;
      case nextstep::quit:
        return 0;
      case nextstep::outputgone:
        return dialoguelost(key.writeerror);  // nobody can see what a key would bring
    }
  }
}

// Loads the list for a command (the search by NAME, the finder): reports
// and failures on standard error, each line after the program's name.
// Returns 0 when it is loaded, else the exit status.
int loadforcommand(telquin::activelist& list) {
  const bool reportsonterminal = telquin::isterminal(stderr);
  switch (list.load(stderr, reportsonterminal, voice::command)) {
    case loadstatus::loaded:
      break;
    case loadstatus::unreadable:
    case loadstatus::endless:
      std::fprintf(
          stderr, "%s\n",
          telquin::failuretext(voice::command, list.unreadabletext(reportsonterminal)).c_str());
      return telquin::errorstatus;
    case loadstatus::toolarge:
      std::fprintf(stderr, "%s\n",
                   telquin::failuretext(voice::command, telquin::memorytext).c_str());
      return telquin::errorstatus;
  }
  matchconsole(list);
  return 0;
}

// One search for the NAME words, for scripts: rows on standard output,
// everything else on standard error, each line of it after the program's
// name, as a command says it; nothing waits for a key.
int lookup(telquin::activelist& list, const std::string& text) {
  if (text.size() > telquin::searchlimit) {
    std::fprintf(stderr, "%sSearch string too long: at most %d bytes\n", telquin::commandprefix,
                 telquin::searchlimit);
    return telquin::errorstatus;
  }
  if (const int failed = loadforcommand(list); failed != 0) {
    return failed;
  }
  const telquin::searchresult found =
      telquin::findpeople(list.tables(), list.marks(), text.c_str(),
                          {stdout, telquin::isterminal(stdout)}, list.workers());
  const int failure = found.writeerror != 0 ? found.writeerror : telquin::flushfailure(stdout);
  if (failure != 0) {
    return lookuplost(failure);
  }
  return found.found ? telquin::foundstatus : telquin::nonefoundstatus;
}

// The finder on the terminal: the list loaded as for a search by NAME, the
// NAME words its first text.
int live(telquin::activelist& list, const telquin::invocation& call) {
  if (const int failed = loadforcommand(list); failed != 0) {
    return failed;
  }
  telquin::listfinder found(list);
  // For the tests of keys typed during a find: each find takes this many
  // milliseconds more.
  const char* delay = std::getenv("TELQUIN_TEST_FINDDELAY");
  telquin::slowfinder slowed(
      found, delay != nullptr ? static_cast<int>(std::strtol(delay, nullptr, 10)) : 0);
  telquin::findersource& source = delay != nullptr ? static_cast<telquin::findersource&>(slowed)
                                                   : static_cast<telquin::findersource&>(found);
  telquin::finderoptions options;
  options.height = call.height;
  options.printphone = call.printphone;
  options.firsttext = call.searchtext;
  return telquin::runfinder(source, options, stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the workers then cost little address space.
  telquin::shareonemallocarena();
  const telquin::invocation call = telquin::parseoptions(argc, argv, std::getenv("TELQUIN_LIST"));
  switch (call.what) {
    case telquin::mode::help:
      telquin::printusage(stdout);
      return flushedstatus();
    case telquin::mode::version:
      telquin::printversion(stdout);
      return flushedstatus();
    case telquin::mode::usage:
      telquin::printrefusal(stderr, call.problem);
      return telquin::errorstatus;
    case telquin::mode::lookup:
    case telquin::mode::interactive:
    case telquin::mode::live:
      break;
  }
  // Only for the modes that work on a list: --help and --version still
  // answer with a bad value.
  const telquin::workerchoice workers = telquin::parseworkercount(std::getenv("TELQUIN_THREADS"));
  if (!workers.problem.empty()) {
    std::fprintf(stderr, "telquin: %s\n", workers.problem.c_str());
    return telquin::errorstatus;
  }
  // Static, so that the tables stay reachable until the end of the process
  // and a leak checker does not report them after main returns.
  static telquin::activelist list(call.list, call.named, workers.count, call.laterwords, call.form);
  switch (call.what) {
    case telquin::mode::lookup:
      return lookup(list, call.searchtext);
    case telquin::mode::live:
      return live(list, call);
    default:
      keephistory(call.history);
      return dialogue(list);
  }
}

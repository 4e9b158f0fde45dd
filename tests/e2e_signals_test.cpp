// End-to-end tests of the signals that end the program: whichever of them
// comes, at the search prompt with the line editor or at the key prompt,
// the program dies by that very signal with the terminal as it was found
// and bracketed paste off, also when the signal is a fault on a worker's
// thread; a signal ignored at the start stays ignored. The harness's
// stand-in shell, like sh, leaves the terminal as the program left it. The
// built telquin runs under the pseudo-terminal of e2e_harness.h.
#include <tuple>

#include "e2e_harness.h"

namespace {

// Whether a sanitizer's own handlers take the signals of a fault, and
// report it: in a build with TELQUIN_SANITIZED, and in one with
// ThreadSanitizer, which its compiler flags alone add.
#if defined(TELQUIN_SANITIZED) || defined(__SANITIZE_THREAD__)
constexpr bool faultssanitized = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool faultssanitized = true;
#else
constexpr bool faultssanitized = false;
#endif
#else
constexpr bool faultssanitized = false;
#endif

const std::string raoresult = resultline("Rao", "Smita", "555.0102");

struct endingsignal {
  std::string name;
  int signo;
  bool fault;  // a fault's or abort()'s, which a sanitizer may handle itself
};

void PrintTo(const endingsignal& c, std::ostream* os) { *os << c.name; }

// Every signal that a handler can catch and whose default ends the process;
// of the real-time ones the first, the last and one between.
std::vector<endingsignal> endingsignals() {
  return {
      {"sigint", SIGINT, false},       {"sigterm", SIGTERM, false},
      {"sighup", SIGHUP, false},       {"sigquit", SIGQUIT, false},
      {"sigsegv", SIGSEGV, true},      {"sigabrt", SIGABRT, true},
      {"sigbus", SIGBUS, true},        {"sigfpe", SIGFPE, true},
      {"sigill", SIGILL, true},        {"sigtrap", SIGTRAP, true},
      {"sigsys", SIGSYS, true},        {"sigxcpu", SIGXCPU, false},
      {"sigxfsz", SIGXFSZ, false},     {"sigalrm", SIGALRM, false},
      {"sigvtalrm", SIGVTALRM, false}, {"sigprof", SIGPROF, false},
      {"sigusr1", SIGUSR1, false},     {"sigusr2", SIGUSR2, false},
      {"sigio", SIGIO, false},         {"sigpwr", SIGPWR, false},
      {"sigstkflt", SIGSTKFLT, false}, {"sigpipe", SIGPIPE, false},
      {"sigrtmin", SIGRTMIN, false},   {"sigrtmid", (SIGRTMIN + SIGRTMAX) / 2, false},
      {"sigrtmax", SIGRTMAX, false},
  };
}

// Where the program waits when the signal comes.
enum class waitingat {
  searchline,     // the line editor, a line half typed, bracketed paste on
  keyatterminal,  // the key prompt after a line typed in the editor, bracketed paste on
  keyfrompipe,    // the key prompt after a line from a pipe
};

const char* nameof(waitingat where) {
  switch (where) {
    case waitingat::searchline:
      return "searchline";
    case waitingat::keyatterminal:
      return "keyatterminal";
    case waitingat::keyfrompipe:
      return "keyfrompipe";
  }
  return "";
}

void PrintTo(waitingat where, std::ostream* os) { *os << nameof(where); }

options runfor(waitingat where, std::vector<std::string> environment = {}) {
  if (where == waitingat::keyfrompipe) {
    options how;
    how.input = "SM\n";
    how.environment = std::move(environment);
    return how;
  }
  environment.insert(environment.end(), editorenvironment.begin(), editorenvironment.end());
  return terminalrun(workedlist, std::move(environment));
}

// Brings the run to where, with the terminal in the mode of that wait.
::testing::AssertionResult reach(session& run, waitingat where) {
  if (where != waitingat::keyfrompipe) {
    if (!run.waitfortext(searchprompt)) {
      return ::testing::AssertionFailure() << "no search prompt";
    }
    run.typeline(where == waitingat::searchline ? "ra" : "rao\r");
  }
  const bool reached = where == waitingat::searchline
                           ? run.waitfortext(searchprompt + "ra") && run.waitforkeymode()
                           : run.waitforkey();
  if (!reached) {
    return ::testing::AssertionFailure() << "not waiting at " << nameof(where);
  }
  return ::testing::AssertionSuccess();
}

// What every case checks after the signal: the death by it, the terminal's
// settings, bracketed paste off again where it was on, and the output so far.
void expectdiedby(const outcome& result, int signo, waitingat where) {
  EXPECT_EQ(describe(result.status), killedby(signo)) << result;
  EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == signo) << result;
  EXPECT_TRUE(result.terminalkept) << "terminal settings not put back\n" << result;
  if (where == waitingat::keyfrompipe) {
    EXPECT_EQ(result.output, banner(3) + search(smresults)) << result;
    EXPECT_EQ(result.screen, "") << result;
  } else {
    const std::size_t lastoff = result.rawscreen.rfind("\x1b[?2004l");
    EXPECT_TRUE(lastoff != std::string::npos && lastoff > result.rawscreen.rfind("\x1b[?2004h"))
        << "bracketed paste left on\n"
        << result;
  }
  EXPECT_EQ(result.errors, "") << result;
}

class signalends : public testing::TestWithParam<std::tuple<endingsignal, waitingat>> {};

TEST_P(signalends, withtheterminalasfound) {
  const auto& [sent, where] = GetParam();
  if (faultssanitized && sent.fault) {
    GTEST_SKIP() << "the sanitizers handle the signals of a fault themselves, and report it";
  }
  session run(runfor(where));
  ASSERT_TRUE(reach(run, where)) << run.finish();
  run.sendsignal(sent.signo);
  expectdiedby(run.finish(), sent.signo, where);
}

INSTANTIATE_TEST_SUITE_P(
    e2e, signalends,
    testing::Combine(testing::ValuesIn(endingsignals()),
                     testing::Values(waitingat::searchline, waitingat::keyatterminal,
                                     waitingat::keyfrompipe)),
    [](const testing::TestParamInfo<std::tuple<endingsignal, waitingat>>& param) {
      return std::get<0>(param.param).name + "_" + nameof(std::get<1>(param.param));
    });

// A fault is raised on the thread that made it, a worker's as much as the
// main one's; with three workers they are started by the first search and
// kept, asleep, while the program waits. The signal is sent to the threads
// other than the main one, each on its own, as a fault of theirs would
// raise it.
class faultonworker : public testing::TestWithParam<endingsignal> {};

TEST_P(faultonworker, endswiththeterminalasfound) {
  if (faultssanitized) {
    GTEST_SKIP() << "the sanitizers handle the signals of a fault themselves, and report it";
  }
  const endingsignal& sent = GetParam();
  session run(runfor(waitingat::keyatterminal, {"TELQUIN_THREADS=3"}));
  ASSERT_TRUE(reach(run, waitingat::keyatterminal)) << run.finish();
  const std::vector<pid_t> workers = run.otherthreads();
  ASSERT_FALSE(workers.empty()) << "no worker threads\n" << run.finish();
  for (const pid_t worker : workers) {
    run.sendtothread(worker, sent.signo);
  }
  expectdiedby(run.finish(), sent.signo, waitingat::keyatterminal);
}

std::vector<endingsignal> faults() {
  std::vector<endingsignal> chosen;
  for (const endingsignal& each : endingsignals()) {
    if (each.fault) {
      chosen.push_back(each);
    }
  }
  return chosen;
}

INSTANTIATE_TEST_SUITE_P(e2e, faultonworker, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<endingsignal>& param) {
                           return param.param.name;
                         });

// A signal ignored when the program started (as nohup leaves SIGHUP) stays
// ignored at both prompts: the program answers the line and the key after
// it as if nothing had come.
class ignoredsignal : public testing::TestWithParam<endingsignal> {};

TEST_P(ignoredsignal, staysignored) {
  const endingsignal& sent = GetParam();
  options how = runfor(waitingat::searchline);
  how.ignored = {sent.signo};
  session run(how);
  ASSERT_TRUE(reach(run, waitingat::searchline)) << run.finish();
  run.sendsignal(sent.signo);
  run.typeline("o\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.sendsignal(sent.signo);
  ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(endswith(result.screen, "rao\r\n" + searched(raoresult))) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, ignoredsignal,
                         testing::Values(endingsignal{"sigterm", SIGTERM, false},
                                         endingsignal{"sigusr1", SIGUSR1, false},
                                         endingsignal{"sigpipe", SIGPIPE, false},
                                         endingsignal{"sigrtmin", SIGRTMIN, false}),
                         [](const testing::TestParamInfo<endingsignal>& param) {
                           return param.param.name;
                         });

/* ---------------- Signals that the main thread handles, with workers ---------------- */

// A stop and continue, a resize and SIGTERM are handled on the main thread,
// whose handlers put the terminal back, bring the mode back and redraw; the
// workers' threads hold them back, so with three workers they reach the
// program as with one. Each comes at the search line, at the key prompt,
// and in the middle of a search: there the test stops reading standard
// output, so the program is held in its rows (far more than a pipe holds)
// until the signal has been taken.

// Enough people for every worker to have a share of the load and of the
// search; each first name begins with "S", so that "s" lists everyone, in
// list order. Smita Rao, the last, is the one that "rao" finds.
constexpr int crowdsize = 30000;

std::string crowd() {
  static const char* const firsts[] = {"Sara", "Sven", "Sol", "Sid", "Suki"};
  static const char* const seconds[] = {"Okafor", "Lund", "Reyes", "Vance",
                                        "Moss",   "Ito",  "Kerr",  "Nagy"};
  std::string list;
  for (int i = 0; i + 1 < crowdsize; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %s 555.%05d\n", firsts[i % 5], seconds[i % 8], i);
    list += line;
  }
  return list + "Smita Rao 555.0102\n";
}

// The rows of "s": everyone, first name first.
std::string crowdrows(const std::string& list) {
  std::string rows;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\n', at);
    const std::string line = list.substr(at, end - at);
    const std::size_t gap = line.find(' ');
    const std::size_t gap2 = line.find(' ', gap + 1);
    rows += resultline(line.substr(0, gap), line.substr(gap + 1, gap2 - gap - 1),
                       line.substr(gap2 + 1));
    at = end + 1;
  }
  return rows;
}

enum class mainsignal { stopcontinue, resize, sigterm };

const char* nameof(mainsignal sent) {
  switch (sent) {
    case mainsignal::stopcontinue:
      return "stopcontinue";
    case mainsignal::resize:
      return "resize";
    case mainsignal::sigterm:
      return "sigterm";
  }
  return "";
}

enum class when { searchline, keyprompt, insearch };

const char* nameof(when where) {
  switch (where) {
    case when::searchline:
      return "searchline";
    case when::keyprompt:
      return "keyprompt";
    case when::insearch:
      return "insearch";
  }
  return "";
}

void PrintTo(mainsignal sent, std::ostream* os) { *os << nameof(sent); }
void PrintTo(when where, std::ostream* os) { *os << nameof(where); }

using workercase = std::tuple<mainsignal, when, const char*>;

// The signals that the main thread alone handles.
const int mainsignals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGINT, SIGHUP};

// Every thread but the main one holds them back, and the main one none of
// them: a signal sent to the program can only be taken where its handler
// expects it.
::testing::AssertionResult heldbyworkers(const session& run, std::size_t workers) {
  const std::vector<pid_t> others = run.otherthreads();
  if (others.size() + 1 < workers) {
    return ::testing::AssertionFailure() << others.size() << " threads besides the main one";
  }
  const sigset_t main = run.heldsignals();
  for (const int signo : mainsignals) {
    if (sigismember(&main, signo) == 1) {
      return ::testing::AssertionFailure() << "the main thread holds " << signalname(signo);
    }
    for (const pid_t other : others) {
      const sigset_t held = run.heldsignals(other);
      if (sigismember(&held, signo) != 1) {
        return ::testing::AssertionFailure()
               << "thread " << other << " takes " << signalname(signo);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ThreadSanitizer holds a signal back while the program blocks in a write
// inside the C library, so a stop never comes while the search's rows wait
// for the pipe.
#if defined(__SANITIZE_THREAD__)
constexpr bool threadsanitized = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool threadsanitized = true;
#else
constexpr bool threadsanitized = false;
#endif
#else
constexpr bool threadsanitized = false;
#endif

class mainthreadsignal : public testing::TestWithParam<workercase> {};

TEST_P(mainthreadsignal, reachestheprogramaswithoneworker) {
  const auto& [sent, where, workers] = GetParam();
  if (threadsanitized && sent == mainsignal::stopcontinue && where == when::insearch) {
    GTEST_SKIP() << "the sanitizer holds the stop back while the program blocks in a write";
  }
  const std::string list = crowd();
  const std::vector<std::string> environment = {std::string("TELQUIN_THREADS=") + workers};
  const std::size_t count = static_cast<std::size_t>(std::atoi(workers));
  options how = terminalrun(list, environment);
  how.environment.insert(how.environment.end(), editorenvironment.begin(), editorenvironment.end());
  std::string rows;
  if (where == when::insearch) {
    // The second search, after the key prompt has set the handlers up.
    rows = crowdrows(list);
    how = options{};
    how.list = list;
    how.environment = environment;
    how.input = "s\ns\n";
  }
  session run(how);
  if (where == when::insearch) {
    ASSERT_TRUE(run.waitforkey()) << run.finish();
    run.type("x");
    const std::string firstrow = rows.substr(0, rows.find('\n') + 1);
    ASSERT_TRUE(run.waitforcount(firstrow, 2)) << run.finish();
    run.holdoutput(true);
  } else {
    ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
    run.typeline(where == when::searchline ? "ra" : "rao\r");
    const bool reached = where == when::searchline
                             ? run.waitfortext(searchprompt + "ra") && run.waitforkeymode()
                             : run.waitforkey();
    ASSERT_TRUE(reached) << "not waiting at " << nameof(where) << "\n" << run.finish();
  }
  EXPECT_TRUE(heldbyworkers(run, count));

  const std::string redrawn = "\r\x1b[J" + searchprompt + "ra";
  const std::string keyprompt = "Press any key to try again, or 'Q' to quit";
  switch (sent) {
    case mainsignal::stopcontinue:
      run.typesignal("\x1a");
      ASSERT_TRUE(run.waitforstop()) << run.finish();
      EXPECT_TRUE(run.terminalasfound()) << "stopped with the program's settings";
      run.sendsignal(SIGCONT);
      ASSERT_TRUE(run.waitforcontinue()) << run.finish();
      ASSERT_TRUE(run.waitfordelivery(SIGCONT)) << run.finish();
      break;
    case mainsignal::resize:
      run.resize(30, 100);
      ASSERT_TRUE(run.waitfordelivery(SIGWINCH)) << run.finish();
      break;
    case mainsignal::sigterm:
      run.sendsignal(SIGTERM);
      break;
  }

  if (sent == mainsignal::sigterm) {
    const outcome result = run.finish();
    EXPECT_EQ(describe(result.status), killedby(SIGTERM)) << result;
    EXPECT_TRUE(result.terminalkept) << "terminal settings not put back\n" << result;
    EXPECT_EQ(result.errors, "") << result;
    if (where == when::insearch) {
      const std::string whole = banner(crowdsize) + search(rows) + search(rows);
      EXPECT_GT(whole.size(), result.output.size()) << "the search ended before the signal";
      EXPECT_EQ(result.output, whole.substr(0, result.output.size()));
    } else {
      const std::size_t lastoff = result.rawscreen.rfind("\x1b[?2004l");
      EXPECT_TRUE(lastoff != std::string::npos && lastoff > result.rawscreen.rfind("\x1b[?2004h"))
          << "bracketed paste left on\n"
          << result;
    }
    return;
  }

  // The program goes on as if nothing had come, but for what the signal
  // shows: the line redrawn, the key prompt again after a continue.
  if (where == when::searchline) {
    ASSERT_TRUE(run.waitforcount(redrawn, 1)) << run.finish();
    run.typeline("o\r");
  } else if (where == when::insearch) {
    run.holdoutput(false);
  }
  if (where == when::keyprompt && sent == mainsignal::stopcontinue) {
    ASSERT_TRUE(run.waitforcount(keyprompt, 2)) << run.finish();
    ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  } else {
    ASSERT_TRUE(run.waitforkey()) << run.finish();
  }
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "") << result;
  if (where == when::insearch) {
    EXPECT_EQ(result.output, banner(crowdsize) + search(rows) + search(rows));
    // The terminal echoes the Ctrl-Z it turns into the stop.
    EXPECT_EQ(result.screen, sent == mainsignal::stopcontinue ? "\x1a" : "") << result;
    return;
  }
  const std::string shown = withoutpastemode(result.screen);
  const std::string raorow = resultline("Rao", "Smita", "555.0102");
  const bool reshown = where == when::keyprompt && sent == mainsignal::stopcontinue;
  EXPECT_TRUE(endswith(shown, "rao\r\n" + searched(raorow) +
                                  (reshown ? onscreen("\r\n" + keyprompt + "\r\n\r\n") : "")))
      << result;
  const std::size_t prompts = reshown ? 2 : 1;
  EXPECT_EQ(occurrences(shown, keyprompt), prompts) << result;
  EXPECT_EQ(occurrences(shown, redrawn), where == when::searchline ? 1U : 0U) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, mainthreadsignal,
                         testing::Combine(testing::Values(mainsignal::stopcontinue,
                                                          mainsignal::resize, mainsignal::sigterm),
                                          testing::Values(when::searchline, when::keyprompt,
                                                          when::insearch),
                                          testing::Values("1", "3")),
                         [](const testing::TestParamInfo<workercase>& param) {
                           return std::string(nameof(std::get<0>(param.param))) + "_" +
                                  nameof(std::get<1>(param.param)) + "_workers" +
                                  std::get<2>(param.param);
                         });

}  // namespace

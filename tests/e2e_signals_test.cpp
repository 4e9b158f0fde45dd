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

}  // namespace

// End-to-end tests of the history file at a real terminal: a search typed in
// one run comes back with Up in the next, the file is private, every way
// the program ends keeps what was typed, two programs that save at once
// keep both their lines, a file that cannot be used is told and never
// ends the program, and without the setting nothing is written.
#include <sys/file.h>

#include <functional>
#include <iterator>
#include <thread>

#include "e2e_harness.h"

namespace {

const std::string historylist =
    "John Smith 555.0101\n"
    "Mary_Jane Okafor 555.0102\n"
    "Ravi Rao 555.0103\n";
const std::string smith = resultline("Smith", "John", "555.0101");
const std::string okafor = resultline("Mary Jane", "Okafor", "555.0102");
const std::string up = "\x1b[A";

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of the test's own for history files, outside the run's working
// directory (each run has its own).
class historyfolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "telquin-history-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string file() const { return folder + "/history"; }

  options run(std::vector<std::string> arguments = {}) const {
    options how = terminalrun(historylist, {"LC_ALL=C.UTF-8", "TERM=xterm",
                                            "TELQUIN_HISTORY=" + file(), "HOME=" + folder});
    how.arguments = std::move(arguments);
    return how;
  }

  std::string contents() const { return readfile(file()); }

  std::string folder;
};

void searchfor(session& running, const std::string& keys, const std::string& results) {
  ASSERT_TRUE(running.waitfortext(searchprompt)) << running.finish();
  running.typeline(keys);
  ASSERT_TRUE(running.waitforkey()) << running.finish();
  EXPECT_TRUE(endswith(running.shown(), searched(results))) << running.shown();
}

void quit(session& running) {
  running.type("q");
  const outcome result = running.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "");
}

using historyfile = historyfolder;

TEST_F(historyfile, searchcomesbackwithupinthenextrun) {
  {
    session first(run());
    searchfor(first, "smith\r", smith);
    first.type("x");
    searchfor(first, "mary j\r", okafor);
    quit(first);
  }
  EXPECT_EQ(contents(), "smith\nmary j\n");
  struct stat status {};
  ASSERT_EQ(stat(file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  session second(run());
  searchfor(second, up + up + "\r", smith);
  second.type("x");
  searchfor(second, up + up + "\r", okafor);
  quit(second);
  EXPECT_EQ(contents(), "smith\nmary j\nsmith\nmary j\n");
}

TEST_F(historyfile, optionnamesthefiletoo) {
  const std::string other = folder + "/kept/names";
  options how = run({"--history=" + other});
  {
    session first(how);
    searchfor(first, "rao\r", resultline("Rao", "Ravi", "555.0103"));
    quit(first);
  }
  EXPECT_EQ(readfile(other), "rao\n");
  EXPECT_FALSE(std::filesystem::exists(file())) << "the option wins over the variable";
  struct stat status {};
  ASSERT_EQ(stat((folder + "/kept").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// Each end keeps the searches typed before it: the window closed (SIGHUP),
// SIGTERM, Ctrl-C at the prompt, Ctrl-D.
struct endcase {
  const char* name;
  std::function<void(session&)> end;
};

void PrintTo(const endcase& c, std::ostream* os) { *os << c.name; }

class historyends : public historyfolder, public testing::WithParamInterface<endcase> {};

TEST_P(historyends, keepwhatwastyped) {
  session running(run());
  searchfor(running, "smith\r", smith);
  running.type("x");
  ASSERT_TRUE(running.waitfortext(searchprompt)) << running.finish();
  running.typeline("ok");
  ASSERT_TRUE(running.waitfortext(searchprompt + "ok")) << running.finish();
  GetParam().end(running);
  running.finish();
  EXPECT_EQ(contents(), "smith\n") << "a line not ended with Enter is no search";
}

INSTANTIATE_TEST_SUITE_P(
    e2e, historyends,
    testing::Values(endcase{"hangup", [](session& s) { s.sendsignal(SIGHUP); }},
                    endcase{"sigterm", [](session& s) { s.sendsignal(SIGTERM); }},
                    endcase{"ctrlc", [](session& s) { s.typesignal("\x03"); }},
                    endcase{"ctrld", [](session& s) { s.typeline("\x01\x0b\x04"); }}),
    [](const testing::TestParamInfo<endcase>& param) { return std::string(param.param.name); });

// Two programs save at once: while the test holds the lock both wait, then
// each reads the file again before it writes: both lines are kept.
TEST_F(historyfile, twoprogramssavingatoncekeepbothlines) {
  {
    session first(run());
    searchfor(first, "rao\r", resultline("Rao", "Ravi", "555.0103"));
    quit(first);
  }
  const int lock = open((file() + ".lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  session one(run());
  session two(run());
  ASSERT_TRUE(one.waitfortext(searchprompt)) << one.finish();
  ASSERT_TRUE(two.waitfortext(searchprompt)) << two.finish();
  one.typeline("smith\r");
  two.typeline("mary j\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(contents(), "rao\n") << "both wait for the lock";
  flock(lock, LOCK_UN);
  close(lock);
  ASSERT_TRUE(one.waitforkey()) << one.finish();
  ASSERT_TRUE(two.waitforkey()) << two.finish();
  quit(one);
  quit(two);
  const std::string kept = contents();
  EXPECT_TRUE(kept == "rao\nsmith\nmary j\n" || kept == "rao\nmary j\nsmith\n") << kept;
}

// Ctrl-R reaches the searches of an earlier run too.
TEST_F(historyfile, reversesearchfindsanearlierrunssearch) {
  {
    session first(run());
    searchfor(first, "mary j\r", okafor);
    first.type("x");
    searchfor(first, "smith\r", smith);
    quit(first);
  }
  session second(run());
  ASSERT_TRUE(second.waitfortext(searchprompt)) << second.finish();
  second.typeline("\x12mar");
  ASSERT_TRUE(second.waituntil([&] {
    return second.screensofar().find("(reverse-i-search)`mar': mary j") != std::string::npos;
  })) << second.finish();
  second.typeline("\r");
  ASSERT_TRUE(second.waitforkey()) << second.finish();
  EXPECT_TRUE(endswith(second.shown(), searched(okafor))) << second.shown();
  quit(second);
}

// The finder's texts are no searches typed at the search line: with the
// variable set, a text typed in the finder and chosen is not kept.
TEST_F(historyfile, finderkeepsnothing) {
  options how = run({"--live"});
  session running(how);
  ASSERT_TRUE(running.waituntil([&] {
    return running.screensofar().find("3 of 3 people") != std::string::npos;
  })) << running.finish();
  running.typeline("smith");
  ASSERT_TRUE(running.waituntil([&] {
    return running.screensofar().find("1 of 3 people") != std::string::npos;
  })) << running.finish();
  running.typeline("\r");
  const outcome result = running.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_FALSE(std::filesystem::exists(file()));
}

// A path that cannot be a file is told once on standard error; the
// searches go on as without it.
TEST_F(historyfile, unusablefileistoldandneverends) {
  std::filesystem::create_directory(file());
  session running(run());
  searchfor(running, "smith\r", smith);
  running.type("x");
  searchfor(running, "rao\r", resultline("Rao", "Ravi", "555.0103"));
  running.type("q");
  const outcome result = running.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(occurrences(result.errors, "telquin: cannot "), 1u) << result.errors;
  EXPECT_NE(result.errors.find(file()), std::string::npos) << result.errors;
}

// Without the variable or the option nothing is read or written: not in
// the working directory, not in the home folder.
TEST_F(historyfile, withoutsettingnofileiswritten) {
  options how = terminalrun(historylist, {"LC_ALL=C.UTF-8", "TERM=xterm", "HOME=" + folder});
  how.environment.push_back("TELQUIN_HISTORY=");
  session running(how);
  searchfor(running, "smith\r", smith);
  quit(running);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace

// End-to-end tests of the workers: TELQUIN_THREADS shares the search of a
// list long enough to be split among the workers, and the rows come out as
// one worker prints them, in the dialogue and from the command line; a bad
// value is told on standard error and ends the program with status 2. The
// built telquin runs under the pseudo-terminal of e2e_harness.h.
#include <sched.h>

#include "e2e_harness.h"

namespace {

// Enough people for every worker's range to hold rows of both passes;
// without TELQUIN_THREADS (or with 0) the program searches them with one.
constexpr int people = 30000;

struct person {
  std::string first, second, phone;
};

// Fictional people: a few first names and surnames in turn, some of them
// beginning with "Sm", so that "sm" finds rows in both passes all over
// the list.
std::vector<person> crowd() {
  static const char* const firsts[] = {"Ada", "Smita", "Bram", "Cleo", "Dov", "Esme", "Finn"};
  static const char* const seconds[] = {"Okafor", "Smith", "Lund", "Small", "Reyes", "Vance",
                                        "Moss",   "Ito",   "Kerr", "Smart", "Nagy"};
  std::vector<person> list;
  for (int i = 0; i < people; ++i) {
    char phone[16];
    std::snprintf(phone, sizeof phone, "555.%05d", i);
    list.push_back({firsts[i % 7], seconds[(i / 7 + i) % 11], phone});
  }
  return list;
}

std::string listtext(const std::vector<person>& list) {
  std::string text;
  for (const person& someone : list) {
    text += someone.first + " " + someone.second + " " + someone.phone + "\n";
  }
  return text;
}

bool beginswithsm(const std::string& name) {
  return name.size() >= 2 && (name[0] == 'S' || name[0] == 's') && (name[1] == 'm');
}

// The rows of "sm": first name first for the people whose first name
// begins with it, then surname first for the others whose surname does.
std::string smrows(const std::vector<person>& list) {
  std::string rows;
  for (const person& someone : list) {
    if (beginswithsm(someone.first)) {
      rows += resultline(someone.first, someone.second, someone.phone);
    }
  }
  for (const person& someone : list) {
    if (!beginswithsm(someone.first) && beginswithsm(someone.second)) {
      rows += resultline(someone.second, someone.first, someone.phone);
    }
  }
  return rows;
}

// The environment of a run: TELQUIN_THREADS set to value, or left unset.
std::vector<std::string> threads(const char* value) {
  return value == nullptr ? std::vector<std::string>{}
                          : std::vector<std::string>{std::string("TELQUIN_THREADS=") + value};
}

TEST(e2ethreads, everyworkercountprintstherowsofoneworker) {
  const std::vector<person> list = crowd();
  const std::string text = listtext(list);
  const std::string rows = smrows(list);
  const std::string dialogue = banner(people) + search(rows);
  for (const char* value : {"1", "3", "7", "0", static_cast<const char*>(nullptr)}) {
    const std::string shown = value == nullptr ? "unset" : value;
    options how;
    how.environment = threads(value);
    const outcome searched = run_tool(text, "sm\n", {"q"}, how);
    EXPECT_EQ(searched.output, dialogue) << "TELQUIN_THREADS " << shown << "\n" << searched;
    EXPECT_EQ(describe(searched.status), "exit 0") << shown;

    how.arguments = {"SM"};
    const outcome named = run_tool(text, "", {}, how);
    EXPECT_EQ(named.output, rows) << "TELQUIN_THREADS " << shown << "\n" << named.errors;
    EXPECT_EQ(named.errors, "") << shown;
    EXPECT_EQ(describe(named.status), "exit 0") << shown;
  }
}

// Rows of several of the writer's sheets (the rows of "sm" take 700 KB),
// twice in one session: to a pipe and on the terminal, every row of a
// search comes before its key prompt, and the next search's after the key,
// on one worker and on three.
TEST(e2ethreads, longrowscomebeforetheirkeyprompt) {
  const std::vector<person> list = crowd();
  const std::string text = listtext(list);
  const std::string rows = smrows(list);
  for (const char* value : {"1", "3"}) {
    options how;
    how.environment = threads(value);
    const outcome piped = run_tool(text, "sm\nsm\n", {"x", "q"}, how);
    EXPECT_TRUE(piped.output == banner(people) + search(rows) + search(rows))
        << "TELQUIN_THREADS " << value << ": " << piped.output.size() << " bytes, " << piped.errors;
    EXPECT_EQ(describe(piped.status), "exit 0") << value;

    session run(terminalrun(text, threads(value)));
    for (const char* key : {"x", "q"}) {
      ASSERT_TRUE(run.waitfortext(searchprompt)) << value;
      run.typeline("sm\r");
      ASSERT_TRUE(run.waitforkey()) << value;
      EXPECT_TRUE(endswith(run.shown(), "sm\r\n" + searched(rows)))
          << "TELQUIN_THREADS " << value << ": " << run.shown().size() << " bytes shown";
      run.type(key);
    }
    const outcome shown = run.finish();
    EXPECT_EQ(describe(shown.status), "exit 0") << value;
    EXPECT_TRUE(shown.terminalkept) << value;
  }
}

// The lookup by number goes over every record's phone: the same rows with
// 1 and with 3 workers: the hundred phones that hold 555012.
TEST(e2ethreads, numberlookupisthesamewithworkers) {
  const std::string text = listtext(crowd());
  std::string one;
  for (const char* value : {"1", "3"}) {
    options how;
    how.environment = threads(value);
    how.arguments = {"555 012"};
    const outcome named = run_tool(text, "", {}, how);
    EXPECT_EQ(describe(named.status), "exit 0") << value << "\n" << named.errors;
    if (one.empty()) {
      one = named.output;
      EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 100) << one;
    } else {
      EXPECT_EQ(named.output, one) << "TELQUIN_THREADS " << value;
    }
  }
}

// A bad value ends the program before the list is read, in the dialogue
// and from the command line alike, with status 2 and only this message;
// --help does not look at it.
TEST(e2ethreads, badvalueistoldandendswithstatustwo) {
  for (const char* value : {"many", "-1", "257", "+3", " 3", "2.5", "99999999999"}) {
    const std::string message =
        std::string(
            "telquin: TELQUIN_THREADS must be a whole number of workers from 1 to 256, "
            "or 0 to choose by the list, not \"") +
        value + "\"\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"smith"}}) {
      options how;
      how.environment = threads(value);
      how.arguments = arguments;
      const outcome result = run_tool(workedlist, "sm\n", {}, how);
      EXPECT_EQ(result.errors, message) << value;
      EXPECT_EQ(result.output, "") << value;
      EXPECT_EQ(describe(result.status), "exit 2") << value;
      EXPECT_TRUE(result.terminalkept) << value;
    }
  }
  options how;
  how.environment = threads("many");
  how.arguments = {"--help"};
  const outcome help = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(describe(help.status), "exit 0") << help;
  EXPECT_EQ(help.errors, "") << help;
}

// Without TELQUIN_THREADS a list of 200000 people or more is loaded and
// searched by a worker for each core the program may run on, as taskset
// limits them: under one core it runs no threads besides the main one (and a
// sanitizer's own, which a list of three people shows), under two it runs
// more, though not more than two a core.
class ruleworkers : public testing::Test {
 protected:
  void SetUp() override {
    CPU_ZERO(&found_);
    ASSERT_EQ(sched_getaffinity(0, sizeof found_, &found_), 0);
  }
  void TearDown() override { sched_setaffinity(0, sizeof found_, &found_); }

  // The threads besides the main one of a run on the first cores of the
  // test's, at the first search prompt; -1 when it cannot be limited.
  int threadson(const std::string& list, int cores) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    int taken = 0;
    for (int core = 0; core < CPU_SETSIZE && taken < cores; ++core) {
      if (CPU_ISSET(core, &found_)) {
        CPU_SET(core, &mask);
        ++taken;
      }
    }
    // The program inherits the mask of the thread that starts it.
    if (taken < cores || sched_setaffinity(0, sizeof mask, &mask) != 0) {
      return -1;
    }
    options how;
    how.list = list;
    how.environment = threads("");
    how.input = "zz\n";
    session run(how);
    sched_setaffinity(0, sizeof found_, &found_);
    EXPECT_TRUE(run.waitforkey()) << run.finish();
    const int others = static_cast<int>(run.otherthreads().size());
    run.type("q");
    const outcome result = run.finish();
    EXPECT_EQ(describe(result.status), "exit 0") << result.errors;
    return others;
  }

  cpu_set_t found_{};
};

TEST_F(ruleworkers, athreadforeachcoreitmayrunon) {
  std::string list;
  list.reserve(200000 * 32);
  for (int i = 0; i < 200000; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "Adaline Mossberg-Lund 555.%06d\n", i);
    list += line;
  }
  const int sanitizers = threadson(workedlist, 1);
  ASSERT_GE(sanitizers, 0);
  EXPECT_EQ(threadson(list, 1), sanitizers) << "under one core";
  if (CPU_COUNT(&found_) < 2) {
    GTEST_SKIP() << "the test may run on one core only";
  }
  const int two = threadson(list, 2);
  EXPECT_GT(two, sanitizers) << "under two cores";
  EXPECT_LE(two, sanitizers + 4) << "under two cores";
}

}  // namespace

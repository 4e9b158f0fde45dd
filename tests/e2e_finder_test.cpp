// End-to-end tests of the finder (--live) at a pseudo-terminal, as a person
// uses it inside row=$(telquin --live): keys typed on the terminal, the
// screen read through the screen model, and standard output, a pipe, read
// for the row picked. The count and the rows follow every key without
// Enter; Up, Down, PgUp and PgDn move the selection; Enter writes the row
// or the phone and clears what was drawn; Escape, Ctrl-C and Ctrl-D on an
// empty text leave with nothing written.
#include "e2e_harness.h"
#include "screenmodel.h"

namespace {

using telquin::screenmodel;

const std::string up = "\x1b[A";
const std::string down = "\x1b[B";
const std::string pagedown = "\x1b[6~";
const std::string pageup = "\x1b[5~";

// The rows of the worked list as the dialogue prints them, without their
// line ends.
std::string row(const std::string& first, const std::string& second, const std::string& phone) {
  std::string line = resultline(first, second, phone);
  line.pop_back();
  return line;
}

// A screen of the default size fed what the terminal was sent so far.
screenmodel screenof(const std::string& sent, int rows = 24, int columns = 80) {
  screenmodel screen(rows, columns);
  screen.feed(sent);
  return screen;
}

// The first rows of a screen, trailing blanks dropped, as one text of lines.
std::string toprows(const screenmodel& screen, int count) {
  std::string text;
  for (int r = 0; r < count; ++r) {
    text += screen.row(r) + "\n";
  }
  return text;
}

options finderrun(const std::string& list, std::vector<std::string> arguments) {
  options how;
  how.list = list;
  how.in = inputkind::terminal;
  how.out = outputkind::pipe;
  how.environment = editorenvironment;
  how.arguments = std::move(arguments);
  return how;
}

// Lines as the screen model gives its rows: without the blanks at their ends.
std::string trimmedlines(const std::string& text) {
  std::string trimmed;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       from = end + 1, end = text.find('\n', from)) {
    const std::string line = text.substr(from, end - from);
    trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  return trimmed;
}

// Waits until the finder's top rows read wanted.
bool waitforrows(session& run, const std::string& text, int rows = 24, int columns = 80) {
  const std::string wanted = trimmedlines(text);
  const int count = static_cast<int>(std::count(wanted.begin(), wanted.end(), '\n'));
  return run.waituntil(
      [&] { return toprows(screenof(run.screensofar(), rows, columns), count) == wanted; });
}

const std::string searchline = "Enter a part of the name: ";

// The finder's rows as the screen shows them now, for a failure's message.
std::string seen(const session& run) { return toprows(screenof(run.screensofar()), 8); }

// Typing changes the rows at once, and Down then Enter picks the second.
TEST(finder, rowsfolloweachkeyandenterpicks) {
  session run(finderrun(workedlist, {"--live"}));
  ASSERT_TRUE(
      waitforrows(run, searchline + "\n3 of 3 people\n" + row("John", "Smith", "555.0101") + "\n"))
      << run.finish();
  run.typeline("s");
  ASSERT_TRUE(waitforrows(run, searchline + "s\n3 of 3 people\n" + row("Smita", "Rao", "555.0102") +
                                   "\n" + row("Smith", "John", "555.0101") + "\n" +
                                   row("Small", "Anne", "555.0103") + "\n"))
      << seen(run) << run.finish();
  run.typeline("mit");
  ASSERT_TRUE(waitforrows(run, searchline + "smit\n2 of 3 people\n" +
                                   row("Smita", "Rao", "555.0102") + "\n" +
                                   row("Smith", "John", "555.0101") + "\n\n"))
      << seen(run) << run.finish();
  run.typeline(down);
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.output, resultline("Smith", "John", "555.0101")) << result;
  // What the finder drew is gone, and the cursor is back where it began.
  const screenmodel screen = screenof(result.screen);
  EXPECT_EQ(screen.text().find_first_not_of(" \n"), std::string::npos) << screen.text();
  EXPECT_EQ(screen.cursor().row, 0) << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

// How the finder ends: the key, what it writes to standard output, its
// status.
struct endcase {
  const char* name;
  std::vector<std::string> arguments;
  std::string keys;
  std::string output;
  const char* status;
};

void PrintTo(const endcase& c, std::ostream* os) { *os << c.name; }

const endcase ends[] = {
    {"enterrow", {"--live", "rao"}, "\r", resultline("Rao", "Smita", "555.0102"), "exit 0"},
    {"enterphone", {"--live", "--print=phone", "rao"}, "\r", "555.0102\n", "exit 0"},
    {"enternobody", {"--live", "zz"}, "\r", "", "exit 1"},
    {"escape", {"--live", "rao"}, "\x1b", "", "exit 130"},
    {"ctrlc", {"--live", "rao"}, "\x03", "", "exit 130"},
    {"ctrldonempty", {"--live"}, "\x04", "", "exit 130"},
    // Ctrl-D on a text deletes: "rao" becomes "o", which finds nobody.
    {"ctrldthendeletes", {"--live", "rao"}, "\x01\x04\x04\r", "", "exit 1"},
};

class finderend : public testing::TestWithParam<endcase> {};

TEST_P(finderend, writesthepickalone) {
  const endcase& c = GetParam();
  session run(finderrun(workedlist, c.arguments));
  ASSERT_TRUE(run.waituntil([&] {
    return screenof(run.screensofar()).row(1).find(" of 3 ") != std::string::npos;
  })) << run.finish();
  run.typeline(c.keys);
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), c.status) << result;
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderend, testing::ValuesIn(ends),
                         [](const testing::TestParamInfo<endcase>& param) {
                           return std::string(param.param.name);
                         });

// A list of twelve people in a finder of five rows: three rows show, and
// the selection scrolls them, by one and by a screenful.
std::string twelvelist() {
  std::string list;
  for (int i = 0; i < 12; ++i) {
    list += "Name" + std::string(1, static_cast<char>('a' + i)) + " Doe 555.02" +
            std::to_string(10 + i) + "\n";
  }
  return list;
}

std::string namerow(int i) {
  return row("Name" + std::string(1, static_cast<char>('a' + i)), "Doe",
             "555.02" + std::to_string(10 + i));
}

TEST(finder, heightlimitsrowsandselectionscrolls) {
  session run(finderrun(twelvelist(), {"--live", "--height=5"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(0) + "\n" + namerow(1) +
                                   "\n" + namerow(2) + "\n\n"))
      << seen(run) << run.finish();
  run.typeline(down + down + down);
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(1) + "\n" + namerow(2) +
                                   "\n" + namerow(3) + "\n"))
      << seen(run) << run.finish();
  run.typeline(pagedown);
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(4) + "\n" + namerow(5) +
                                   "\n" + namerow(6) + "\n"))
      << seen(run) << run.finish();
  run.typeline(pageup + up);
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(2) + "\n" + namerow(3) +
                                   "\n" + namerow(4) + "\n"))
      << seen(run) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, namerow(2) + "\n") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// A burst of keys, typed in one write, ends on the final text's screen.
TEST(finder, aburstendsonthefinaltext) {
  session run(finderrun(workedlist, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << run.finish();
  run.typeline(
      "smx\x7f\x7f"
      "anne\x17"
      "ra");
  ASSERT_TRUE(waitforrows(
      run, searchline + "ra\n1 of 3 people\n" + row("Rao", "Smita", "555.0102") + "\n\n"))
      << run.finish();
  run.typeline("\x1b");
  EXPECT_EQ(describe(run.finish().status), "exit 130");
}

// Without a terminal the finder says so and ends with status 2.
TEST(finder, withoutaterminalsaysso) {
  options how = finderrun(workedlist, {"--live"});
  how.in = inputkind::pipe;
  how.controlling = false;
  session run(how);
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 2") << result;
  EXPECT_EQ(result.output, "") << result;
  EXPECT_NE(result.errors.find("terminal"), std::string::npos) << result;
}

// A window of two rows shows the text and the count; of one row, the text.
TEST(finder, smallwindowsshowwhatfits) {
  for (const unsigned short rows :
       {static_cast<unsigned short>(2), static_cast<unsigned short>(1)}) {
    session run(finderrun(workedlist, {"--live", "sm"}));
    run.resize(rows, 80);
    run.typeline("i");
    const std::string wanted =
        rows == 2 ? searchline + "smi\n2 of 3 people\n" : searchline + "smi\n";
    EXPECT_TRUE(waitforrows(run, wanted, rows, 80)) << rows << "\n" << run.finish();
    run.typeline("\x1b");
    EXPECT_EQ(describe(run.finish().status), "exit 130");
  }
}

}  // namespace

// End-to-end tests of readline's keys at the search line, typed on a
// pseudo-terminal and read back through the screen model: undo, the kill
// ring, transpose and Ctrl-L; the reverse incremental search (Ctrl-R) that
// finds, narrows, steps to older searches, widens, runs, leaves its line to
// be edited and gives the line back, also when the line wraps, the window
// is resized or Ctrl-C ends it; flow control left to the terminal; and the
// finder's Ctrl-L and Ctrl-R.
#include "e2e_harness.h"
#include "screenmodel.h"

namespace {

using telquin::screenmodel;

const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string ctrlr = "\x12";

const std::string rao = resultline("Rao", "Smita", "555.0102");
const std::string anne = resultline("Anne", "Small", "555.0103");
const std::string john = resultline("John", "Smith", "555.0101");

screenmodel screenof(const std::string& sent, int rows = 24, int columns = 80) {
  screenmodel screen(rows, columns);
  screen.feed(sent);
  return screen;
}

std::string trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The row the cursor is on, and the cursor's column, as a person sees them.
struct cursorline {
  std::string text;
  int column;
};

std::ostream& operator<<(std::ostream& os, const cursorline& line) {
  return os << "\"" << line.text << "\" at column " << line.column;
}

cursorline lineat(const session& run, int columns = 80) {
  const screenmodel screen = screenof(run.screensofar(), 24, columns);
  return {screen.row(screen.cursor().row), screen.cursor().column};
}

// Waits until the cursor's row reads text (its blanks at the end left out)
// with the cursor at column.
bool waitforline(session& run, const std::string& text, std::size_t column) {
  return run.waituntil([&] {
    const cursorline now = lineat(run);
    return now.text == trimmed(text) && now.column == static_cast<int>(column);
  });
}

// One search typed whole at the prompt, then a key for the next one.
void searchonce(session& run, const std::string& line) {
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(line + "\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
}

// Enter on the line at the prompt: the line stays on its row, and the
// rows of results are those of line.
void enterfinds(session& run, const std::string& line, const std::string& results) {
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(results))) << run.shown();
  const screenmodel screen = screenof(run.screensofar());
  int row = screen.cursor().row;
  const std::string prompt = trimmed(searchprompt);
  while (row > 0 && screen.row(row).compare(0, prompt.size(), prompt) != 0) {
    --row;
  }
  EXPECT_EQ(screen.row(row), trimmed(searchprompt + line)) << screen.text();
}

void quit(session& run) {
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

}  // namespace

/* ---------------- Undo, the kill ring, transpose, Ctrl-L ---------------- */

// Keys typed after "john smith" with the cursor at its end: the line and
// the cursor they leave at the terminal, and what Enter then finds there.
struct keyscase {
  const char* name;
  std::string keys;
  std::string line;
  std::size_t cursor;  // in the line
  std::string results;
  std::vector<std::string> environment = editorenvironment;
};

void PrintTo(const keyscase& c, std::ostream* os) { *os << c.name; }

class readlinekeys : public testing::TestWithParam<keyscase> {};

TEST_P(readlinekeys, leavelineandcursor) {
  const keyscase& c = GetParam();
  session run(terminalrun(workedlist, c.environment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("john smith");
  ASSERT_TRUE(waitforline(run, searchprompt + "john smith", searchprompt.size() + 10))
      << lineat(run) << run.finish();
  run.typeline(c.keys);
  ASSERT_TRUE(waitforline(run, searchprompt + c.line, searchprompt.size() + c.cursor))
      << lineat(run) << run.finish();
  enterfinds(run, c.line, c.results);
  quit(run);
}

const keyscase keyscases[] = {
    {"ctrlwundo", "\x17\x1f", "john smith", 10, john},
    {"twoctrlwtwoundos", "\x17\x17\x1f\x1f", "john smith", 10, john},
    {"ctrluyank", "\x15\x19", "john smith", 10, john},
    {"ctrlwhomeyank", "\x17" + home + "\x19", "smithjohn ", 5, ""},
    {"lefttranspose", left + "\x14", "john smiht", 10, ""},
    {"ctrlxctrluundo", "\x17\x18\x15", "john smith", 10, john},
    {"yankpop", "\x17" + home + "\x0b\x19\x1by", "smith", 5,
     resultline("Smith", "John", "555.0101")},
    {"undodowntotheemptyline", "\x1f\x1f\x1f", "", 0, everyone},
    {"ctrlwundobytes", "\x17\x1f", "john smith", 10, john, plainlocaleenvironment},
    {"transposebytes", left + "\x14", "john smiht", 10, "", plainlocaleenvironment},
};
INSTANTIATE_TEST_SUITE_P(e2e, readlinekeys, testing::ValuesIn(keyscases),
                         [](const testing::TestParamInfo<keyscase>& param) {
                           return std::string(param.param.name);
                         });

// The kill ring is kept from one search line to the next.
TEST(readline, yankbringsbackakillofthesearchbefore) {
  session run(terminalrun(workedlist, editorenvironment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("rao junk\x17\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("\x19");
  ASSERT_TRUE(waitforline(run, searchprompt + "junk", searchprompt.size() + 4)) << lineat(run);
  enterfinds(run, "junk", "");
  quit(run);
}

// Ctrl-L: the prompt and the line on the top row of a cleared screen, the
// cursor where it was in the line; editing goes on from there.
TEST(readline, ctrllclearsthescreen) {
  session run(terminalrun(workedlist, editorenvironment));
  searchonce(run, "sm");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("john smith" + left + left);
  ASSERT_TRUE(waitforline(run, searchprompt + "john smith", searchprompt.size() + 8))
      << lineat(run);
  run.typeline("\x0c");
  const auto cleared = [&] {
    const screenmodel screen = screenof(run.screensofar());
    return screen.row(0) == searchprompt + "john smith" && screen.cursor().row == 0 &&
           screen.cursor().column == static_cast<int>(searchprompt.size() + 8) &&
           screen.text().find("Press any key") == std::string::npos;
  };
  ASSERT_TRUE(run.waituntil(cleared)) << screenof(run.screensofar()).text() << run.finish();
  run.typeline("x");
  ASSERT_TRUE(waitforline(run, searchprompt + "john smixth", searchprompt.size() + 9))
      << lineat(run);
  enterfinds(run, "john smixth", "");
  quit(run);
}

/* ---------------- Reverse incremental search ---------------- */

// A session with three searches done, the newest last, waiting at the
// prompt for the fourth.
class reversesearch : public testing::Test {
 protected:
  reversesearch() : run(terminalrun(workedlist, editorenvironment)) {}

  void SetUp() override {
    for (const char* line : {"john smith", "anne small", "smita rao"}) {
      searchonce(run, line);
    }
    ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  }

  // Types keys and waits for the search line to read text, the cursor at
  // column.
  void expect(const std::string& keys, const std::string& text, std::size_t column) {
    run.typeline(keys);
    ASSERT_TRUE(waitforline(run, text, column)) << lineat(run) << run.finish();
  }

  session run;
};

const std::string searching = "(reverse-i-search)`";

TEST_F(reversesearch, findsnarrowsstepsandruns) {
  expect(ctrlr, searching + "': ", searching.size() + 3);
  // The newest search with an s, the cursor on it.
  expect("s", searching + "s': smita rao", searching.size() + 4);
  // smal is only in an older one.
  expect("mal", searching + "smal': anne small", searching.size() + 7 + 5);
  // Backspace widens, back to where sma and sm were found.
  expect("\x7f", searching + "sma': anne small", searching.size() + 6 + 5);
  expect("\x7f", searching + "sm': smita rao", searching.size() + 5);
  // Ctrl-R steps to the older ones, then fails with the bell.
  expect(ctrlr, searching + "sm': anne small", searching.size() + 5 + 5);
  expect(ctrlr, searching + "sm': john smith", searching.size() + 5 + 5);
  const int bells = screenof(run.screensofar()).bells();
  expect(ctrlr, "(failed reverse-i-search)`sm': john smith",
         std::string("(failed reverse-i-search)`sm': ").size() + 5);
  EXPECT_EQ(screenof(run.screensofar()).bells(), bells + 1);
  // Enter runs the line found as the search.
  enterfinds(run, "john smith", john);
  // With nothing typed, Ctrl-R takes the last text looked for.
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  expect(ctrlr + ctrlr, searching + "sm': john smith", searching.size() + 5 + 5);
  enterfinds(run, "john smith", john);
  quit(run);
}

// Texts are compared folded, as a search compares them.
TEST_F(reversesearch, foldsasasearch) {
  expect(ctrlr + "TA_R", searching + "TA_R': smita rao", searching.size() + 7 + 3);
  enterfinds(run, "smita rao", resultline("Smita", "Rao", "555.0102"));
  quit(run);
}

// Ctrl-J and Escape leave the line found to be edited, the cursor where the
// text was found; Left, Right, Home and End leave it and then move.
struct leavecase {
  const char* name;
  std::string key;
  std::size_t cursor;  // in "anne small", after the key
};

void PrintTo(const leavecase& c, std::ostream* os) { *os << c.name; }

class reversesearchleaves : public reversesearch, public testing::WithParamInterface<leavecase> {};

TEST_P(reversesearchleaves, linetoedit) {
  expect(ctrlr + "sma", searching + "sma': anne small", searching.size() + 6 + 5);
  const std::size_t cursor = GetParam().cursor;
  expect(GetParam().key, searchprompt + "anne small", searchprompt.size() + cursor);
  std::string edited = "anne small";
  edited.insert(cursor, "x");
  expect("x", searchprompt + edited, searchprompt.size() + cursor + 1);
  enterfinds(run, edited, "");
  quit(run);
}

INSTANTIATE_TEST_SUITE_P(e2e, reversesearchleaves,
                         testing::Values(leavecase{"ctrlj", "\n", 5},
                                         leavecase{"escape", "\x1b", 5}, leavecase{"left", left, 4},
                                         leavecase{"right", right, 6}, leavecase{"home", home, 0},
                                         leavecase{"end", end, 10}),
                         [](const testing::TestParamInfo<leavecase>& param) {
                           return std::string(param.param.name);
                         });

// Ctrl-G gives back the line as it was typed, the cursor where it was.
TEST_F(reversesearch, ctrlggivesthelineback) {
  expect("ra" + left, searchprompt + "ra", searchprompt.size() + 1);
  expect(ctrlr + "ann", searching + "ann': anne small", searching.size() + 6);
  expect("\x07", searchprompt + "ra", searchprompt.size() + 1);
  enterfinds(run, "ra", rao);
  quit(run);
}

// A text that no search holds fails at once: the bell, and the line typed.
TEST_F(reversesearch, failsonatextnoneholds) {
  expect("jo", searchprompt + "jo", searchprompt.size() + 2);
  const int bells = screenof(run.screensofar()).bells();
  expect(ctrlr + "zz", "(failed reverse-i-search)`zz': jo",
         std::string("(failed reverse-i-search)`zz': ").size() + 2);
  EXPECT_EQ(screenof(run.screensofar()).bells(), bells + 2);
  expect("\x7f\x7f", searching + "': jo", searching.size() + 3 + 2);
  enterfinds(run, "jo", john);
  quit(run);
}

// The line found is one step for undo, which brings back the line typed;
// Up and Down go on from the search found.
TEST_F(reversesearch, undoandupfromthelinefound) {
  expect("ra", searchprompt + "ra", searchprompt.size() + 2);
  expect(ctrlr + "ann\n", searchprompt + "anne small", searchprompt.size() + 0);
  expect("\x1f", searchprompt + "ra", searchprompt.size() + 2);
  expect(ctrlr + "ann\n", searchprompt + "anne small", searchprompt.size() + 0);
  expect("\x1b[A", searchprompt + "john smith", searchprompt.size() + 10);
  expect("\x1b[B\x1b[B", searchprompt + "smita rao", searchprompt.size() + 9);
  expect("\x1b[B", searchprompt + "ra", searchprompt.size() + 2);
  enterfinds(run, "ra", rao);
  quit(run);
}

// Ctrl-C during the search leaves the search's line on the screen with ^C
// after its end, and ends the program by SIGINT.
TEST_F(reversesearch, ctrlcleavesthesearchlineshown) {
  expect(ctrlr + "sm", searching + "sm': smita rao", searching.size() + 5);
  run.typesignal("\x03");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), killedby(SIGINT)) << result;
  const screenmodel screen = screenof(result.screen);
  EXPECT_EQ(screen.row(screen.cursor().row), searching + "sm': smita rao^C") << screen.text();
  EXPECT_TRUE(result.terminalkept) << result;
}

// A search line that wraps over two rows, and a resize to a narrower
// window meanwhile: the search line is drawn again in its place, over
// three rows, the cursor on the text found, nothing of it left above.
TEST(readline, reversesearchwrapsandresizes) {
  const std::string longline = "anne " + std::string(60, 'q') + " small";
  session run(terminalrun(workedlist, editorenvironment));
  searchonce(run, longline);
  searchonce(run, "rao");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  const std::string shown = searching + "small': " + longline;
  const std::size_t found = searching.size() + 8 + 66;
  run.typeline(ctrlr + "small");
  const auto drawn = [&](int columns) {
    const screenmodel screen = screenof(run.screensofar(), 24, columns);
    const int row = screen.cursor().row - static_cast<int>(found) / columns;
    if (row < 0 || screen.cursor().column != static_cast<int>(found) % columns) {
      return false;
    }
    for (std::size_t at = 0; at < shown.size(); at += static_cast<std::size_t>(columns)) {
      if (screen.row(row + static_cast<int>(at) / columns) !=
          trimmed(shown.substr(at, static_cast<std::size_t>(columns)))) {
        return false;
      }
    }
    const int after =
        row + static_cast<int>((shown.size() + static_cast<std::size_t>(columns) - 1) /
                               static_cast<std::size_t>(columns));
    return screen.row(row - 1) != trimmed(shown.substr(0, static_cast<std::size_t>(columns))) &&
           (after >= 24 || screen.row(after).empty());
  };
  ASSERT_TRUE(run.waituntil([&] { return drawn(80); }))
      << screenof(run.screensofar()).text() << run.finish();
  run.resize(24, 40);
  ASSERT_TRUE(run.waituntil([&] { return drawn(40); }))
      << screenof(run.screensofar(), 24, 40).text() << run.finish();
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(""))) << run.shown();
  quit(run);
}

/* ---------------- Flow control ---------------- */

// Ctrl-S and Ctrl-Q stay the terminal's, as it was found: with its flow
// control on, Ctrl-S holds what the program writes (the typed text is not
// shown) until Ctrl-Q; with it off they are keys that type nothing.
// Neither starts a search of its own.
class flowcontrol : public testing::TestWithParam<bool> {};

TEST_P(flowcontrol, keptasfound) {
  options how = terminalrun(workedlist, editorenvironment);
  how.flowcontrol = GetParam();
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  run.typeline("\x13rao");
  if (GetParam()) {
    // What comes in a while: none of rao's drawing.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    run.waituntil([&] { return std::chrono::steady_clock::now() > due; });
    EXPECT_EQ(lineat(run).text, trimmed(searchprompt)) << run.shown();
  }
  run.typeline("\x11");
  ASSERT_TRUE(waitforline(run, searchprompt + "rao", searchprompt.size() + 3)) << lineat(run);
  enterfinds(run, "rao", rao);
  quit(run);
}

INSTANTIATE_TEST_SUITE_P(readline, flowcontrol, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "on" : "off");
                         });

/* ---------------- The finder ---------------- */

options finderrun(std::vector<std::string> arguments) {
  options how;
  how.in = inputkind::terminal;
  how.out = outputkind::pipe;
  how.environment = editorenvironment;
  how.arguments = std::move(arguments);
  return how;
}

// In the finder Ctrl-L draws the finder again and leaves what the shell
// wrote above it; Ctrl-R does nothing; the keys of the line work there too.
TEST(readlinefinder, ctrllredrawsthefinderaloneandctrlrdoesnothing) {
  session run(finderrun({"--live", "--height=6", "sm"}));
  const auto rows = [&](const std::string& text, int top) {
    return [&run, text, top] {
      const screenmodel screen = screenof(run.screensofar());
      return screen.row(top) == trimmed(searchprompt + text) && screen.cursor().row == top &&
             screen.row(top + 1).find(" of 3 people") != std::string::npos;
    };
  };
  ASSERT_TRUE(run.waituntil(rows("sm", 0))) << screenof(run.screensofar()).text() << run.finish();
  run.typesignal("\x1a");
  ASSERT_TRUE(run.waitforstop()) << run.finish();
  run.shellwrites("\r\x1b[J$ echo above\r\nabove\r\n$ fg\r\n");
  run.sendsignal(SIGCONT);
  ASSERT_TRUE(run.waitforcontinue()) << run.finish();
  ASSERT_TRUE(run.waituntil(rows("sm", 3))) << screenof(run.screensofar()).text() << run.finish();
  const std::size_t before = run.screensofar().size();
  run.typeline("\x0c");
  ASSERT_TRUE(run.waituntil([&] { return run.screensofar().size() > before; })) << run.finish();
  ASSERT_TRUE(run.waituntil(rows("sm", 3))) << screenof(run.screensofar()).text() << run.finish();
  EXPECT_EQ(screenof(run.screensofar()).row(1), "above");
  run.typeline(ctrlr + "\x17");
  ASSERT_TRUE(run.waituntil(rows("", 3))) << screenof(run.screensofar()).text() << run.finish();
  run.typeline("\x19\x1b[D\x14");
  ASSERT_TRUE(run.waituntil(rows("ms", 3))) << screenof(run.screensofar()).text() << run.finish();
  run.typeline("\x1f\x1b[Fita\r");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.output, resultline("Smita", "Rao", "555.0102")) << result;
  EXPECT_EQ(screenof(result.screen).row(1), "above");
  EXPECT_TRUE(result.terminalkept) << result;
}

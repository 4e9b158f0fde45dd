// End-to-end tests of the finder (--live) at a pseudo-terminal, as a person
// uses it inside row=$(telquin --live): keys typed on the terminal, the
// screen read through the screen model, and standard output, a pipe, read
// for the row picked. The count and the rows follow every key without
// Enter; Up, Down, PgUp and PgDn move the selection; Enter writes the row
// or the phone and clears what was drawn; Escape, Ctrl-C and Ctrl-D on an
// empty text leave with nothing written. Also: the names found by a later
// word, a UTF-8 list's columns and its controls, rows cut at a narrow
// window, a stop and a resize drawn again, a list file changed meanwhile,
// Tab, a paste, the options it refuses.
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

// A row in the dialogue's columns, each name padded by the columns a
// terminal gives it (two for a wide character, none for a combining mark) as
// the screen model counts them, and its trailing blanks dropped as a screen
// row's are.
std::string shownrow(const std::string& first, const std::string& second,
                     const std::string& phone) {
  const auto padded = [](const std::string& field) {
    const int width = screenmodel::columns(field);
    return field + std::string(static_cast<std::size_t>(std::max(0, 18 - width)) + 1, ' ');
  };
  return padded(first) + padded(second) + phone;
}

// What telquin -w text prints to a pipe: the rows that Enter in the finder
// must write byte for byte.
std::vector<std::string> printedrows(const std::string& list, const std::string& text) {
  options how;
  how.list = list;
  how.arguments = {"-w", text};
  session run(how);
  const outcome result = run.finish();
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t end = result.output.find('\n'); end != std::string::npos;
       from = end + 1, end = result.output.find('\n', from)) {
    rows.push_back(result.output.substr(from, end - from + 1));
  }
  return rows;
}

std::string repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) {
    keys += key;
  }
  return keys;
}

// The names that only the word passes find, in a UTF-8 list; "Bergit",
// "Lucía" and "Díaz" begin with the text and come first.
const std::string wordlist =
    "Pieter van_der_Berg +31-20-555-0123\n"
    "Bergit Hansen 555.0200\n"
    "Jean-Luc Picard 555.0300\n"
    "Lucía Moreno-Díaz 555.0400\n"
    "Carmen Díaz 555.0500\n";

struct wordcase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;  // as the screen shows them, in order
  int downs;                      // to the row that a later word found
};

void PrintTo(const wordcase& c, std::ostream* os) { *os << c.name; }

const wordcase wordcases[] = {
    {"surnamelaterword",
     "berg",
     {shownrow("Bergit", "Hansen", "555.0200"),
      shownrow("van der Berg", "Pieter", "+31 20 555 0123")},
     1},
    {"firstnamelaterword",
     "luc",
     {shownrow("Lucía", "Moreno Díaz", "555.0400"), shownrow("Jean Luc", "Picard", "555.0300")},
     1},
    {"accentedlaterword",
     "diaz",
     {shownrow("Díaz", "Carmen", "555.0500"), shownrow("Moreno Díaz", "Lucía", "555.0400")},
     1},
    {"fromalaterwordon", "der b", {shownrow("van der Berg", "Pieter", "+31 20 555 0123")}, 0},
};

class finderwords : public testing::TestWithParam<wordcase> {};

// The third group is always on in the finder: after the names that begin
// with the text, those found by a later word, and Enter on one writes its
// row as telquin -w prints it.
TEST_P(finderwords, findbyalaterwordafterthefirst) {
  const wordcase& c = GetParam();
  session run(finderrun(wordlist, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n5 of 5 people\n")) << seen(run) << run.finish();
  run.typeline(c.text);
  std::string wanted =
      searchline + c.text + "\n" + std::to_string(c.rows.size()) + " of 5 people\n";
  for (const std::string& shown : c.rows) {
    wanted += shown + "\n";
  }
  ASSERT_TRUE(waitforrows(run, wanted + "\n")) << seen(run) << run.finish();
  run.typeline(repeated(down, c.downs) + "\r");
  const outcome result = run.finish();
  const std::vector<std::string> printed = printedrows(wordlist, c.text);
  ASSERT_EQ(printed.size(), c.rows.size()) << testing::PrintToString(printed);
  EXPECT_EQ(result.output, printed[static_cast<std::size_t>(c.downs)]) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderwords, testing::ValuesIn(wordcases),
                         [](const testing::TestParamInfo<wordcase>& param) {
                           return std::string(param.param.name);
                         });

// Names in many scripts, and controls in a name, at a UTF-8 terminal.
const std::string scriptlist =
    "Zoe\xcc\x88 Ashby 555.1001\n"  // Zoë with the diaeresis as a combining mark
    "Σοφία Παπαδοπούλου 555.1002\n"
    "Ольга Соколова 555.1003\n"
    "小明 王 555.1004\n"
    "さくら 田中 555.1005\n"
    "서준 김 555.1006\n"
    "Ann\x01"
    "e Co\x1b[2Jle 555\x7f"
    "0600\n"
    "Mara\xc2\x9b Kent 555.1008\n";  // a C1 control, which some terminals take for ESC [

// Every row keeps its columns by what the terminal shows, and a control
// in a name or a phone shows as '?', one a control, with the columns kept.
TEST(finder, utf8rowskeeptheircolumnsandhidecontrols) {
  session run(finderrun(scriptlist, {"--live"}));
  const std::vector<std::string> rows = {
      shownrow("Zoe\xcc\x88", "Ashby", "555.1001"), shownrow("Σοφία", "Παπαδοπούλου", "555.1002"),
      shownrow("Ольга", "Соколова", "555.1003"),    shownrow("小明", "王", "555.1004"),
      shownrow("さくら", "田中", "555.1005"),       shownrow("서준", "김", "555.1006"),
      shownrow("Ann?e", "Co?[2Jle", "555?0600"),    shownrow("Mara?", "Kent", "555.1008"),
  };
  std::string wanted = searchline + "\n8 of 8 people\n";
  for (const std::string& shown : rows) {
    wanted += shown + "\n";
  }
  ASSERT_TRUE(waitforrows(run, wanted + "\n")) << seen(run) << run.finish();
  // The screen model's own widths put each column where it begins.
  const screenmodel screen = screenof(run.screensofar());
  const char* const surnames[] = {"A", "Π", "С", "王", "田", "김", "C", "K"};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(screen.cell(2 + r, 19), surnames[r]) << "row " << r << "\n" << screen.text();
    EXPECT_EQ(screen.cell(2 + r, 38), "5") << "row " << r << "\n" << screen.text();
  }
  EXPECT_EQ(screen.bells(), 0);
  run.typeline(repeated(down, 6) + "\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, printedrows(scriptlist, "ann").at(0)) << result;
  EXPECT_EQ(result.output.substr(0, 27),
            "Ann\x01"
            "e" +
                std::string(14, ' ') + "Co\x1b[2Jle")
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// Enter writes a name's controls as the list has them, the row or the phone.
TEST(finder, enterwritesthecontrolsbytes) {
  for (const bool phone : {false, true}) {
    std::vector<std::string> arguments = {"--live", "mara"};
    if (phone) {
      arguments.push_back("--print=phone");
    }
    session run(finderrun(scriptlist + "Ann Mara 555\x1b"
                                       "0700\n",
                          arguments));
    ASSERT_TRUE(waitforrows(run, searchline + "mara\n2 of 9 people\n" +
                                     shownrow("Mara?", "Kent", "555.1008") + "\n" +
                                     shownrow("Mara", "Ann", "555?0700") + "\n"))
        << seen(run) << run.finish();
    run.typeline(phone ? down + "\r" : "\r");
    const outcome result = run.finish();
    EXPECT_EQ(result.output, phone ? "555\x1b"
                                     "0700\n"
                                   : printedrows(scriptlist, "mara").at(0))
        << result;
    EXPECT_EQ(describe(result.status), "exit 0") << result;
  }
}

// A window of 40 columns: each row is cut at its 39th column, at a whole
// character, and never wraps onto the row below.
TEST(finder, rowswiderthanthewindowarecut) {
  const std::string longname = repeated("王", 20);  // 40 columns alone
  const std::string list =
      "John Smith 555.0101\n" + longname + " Li 555.0104\n" + "Smita Rao 555.0102\n";
  session run(finderrun(list, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << seen(run) << run.finish();
  run.resize(24, 40);
  run.typeline("s");
  const std::string wanted = searchline + "s\n2 of 3 people\n" +
                             shownrow("Smita", "Rao", "555.0102").substr(0, 39) + "\n" +
                             shownrow("Smith", "John", "555.0101").substr(0, 39) + "\n\n";
  ASSERT_TRUE(waitforrows(run, wanted, 24, 40))
      << toprows(screenof(run.screensofar(), 24, 40), 6) << run.finish();
  run.typeline("\x7f");
  ASSERT_TRUE(waitforrows(run,
                          searchline + "\n3 of 3 people\n" +
                              shownrow("John", "Smith", "555.0101").substr(0, 39) + "\n" +
                              repeated("王", 19) + "\n" +
                              shownrow("Smita", "Rao", "555.0102").substr(0, 39) + "\n\n",
                          24, 40))
      << toprows(screenof(run.screensofar(), 24, 40), 6) << run.finish();
  const screenmodel screen = screenof(run.screensofar(), 24, 40);
  EXPECT_EQ(screen.cursor(), (telquin::screenposition{0, 26})) << screen.text();
  run.typeline(down + "\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, printedrows(list, "").at(1)) << result;
}

// A stop and its continue, or the window's change of size, draws the finder
// again at once, with the text so far and the rows in the window's columns,
// and the finder goes on from there. Ctrl-Z reaches the finder as a key,
// and it stops itself; a stop signal from elsewhere (kill -TSTP) comes
// while it waits for a key.
enum class breakin { ctrlz, stopsignal, resize };

struct redrawcase {
  const char* name;
  breakin how;
  unsigned short rows;
  unsigned short columns;
};

void PrintTo(const redrawcase& c, std::ostream* os) { *os << c.name; }

const redrawcase redrawcases[] = {
    {"ctrlzthencontinue", breakin::ctrlz, 24, 80},
    {"stopsignalthencontinue", breakin::stopsignal, 24, 80},
    {"narrowerwindow", breakin::resize, 24, 40},
    {"widerwindow", breakin::resize, 30, 100},
};

class finderredraw : public testing::TestWithParam<redrawcase> {};

TEST_P(finderredraw, drawsagainandgoeson) {
  const redrawcase& c = GetParam();
  session run(finderrun(workedlist, {"--live", "sm"}));
  const auto smrows = [&](const std::string& text, std::size_t columns) {
    std::string rows = searchline + text + "\n3 of 3 people\n";
    for (const std::string& shown :
         {row("Smita", "Rao", "555.0102"), row("Smith", "John", "555.0101"),
          row("Small", "Anne", "555.0103")}) {
      rows += shown.substr(0, columns - 1) + "\n";
    }
    return rows + "\n";
  };
  ASSERT_TRUE(waitforrows(run, smrows("sm", 80))) << seen(run) << run.finish();
  const std::size_t before = run.screensofar().size();
  if (c.how != breakin::resize) {
    if (c.how == breakin::ctrlz) {
      run.typesignal("\x1a");
    } else {
      run.sendsignal(SIGTSTP);
    }
    ASSERT_TRUE(run.waitforstop()) << run.finish();
    EXPECT_TRUE(run.terminalasfound()) << "stopped with the finder's settings";
    run.sendsignal(SIGCONT);
    ASSERT_TRUE(run.waitforcontinue()) << run.finish();
  } else {
    run.resize(c.rows, c.columns);
  }
  // Drawn again without a key.
  const std::string redrawn = trimmedlines(smrows("sm", c.columns));
  const int lines = static_cast<int>(std::count(redrawn.begin(), redrawn.end(), '\n'));
  ASSERT_TRUE(run.waituntil([&] {
    return run.screensofar().size() > before &&
           toprows(screenof(run.screensofar(), c.rows, c.columns), lines) == redrawn;
  })) << toprows(screenof(run.screensofar(), c.rows, c.columns), lines)
      << run.finish();
  run.typeline("a");
  ASSERT_TRUE(waitforrows(run,
                          searchline + "sma\n1 of 3 people\n" +
                              row("Small", "Anne", "555.0103").substr(0, c.columns - 1u) + "\n\n",
                          c.rows, c.columns))
      << toprows(screenof(run.screensofar(), c.rows, c.columns), 7) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, resultline("Small", "Anne", "555.0103")) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  const screenmodel screen = screenof(result.screen, c.rows, c.columns);
  EXPECT_EQ(screen.text().find_first_not_of(" \n"), std::string::npos) << screen.text();
}

INSTANTIATE_TEST_SUITE_P(e2e, finderredraw, testing::ValuesIn(redrawcases),
                         [](const testing::TestParamInfo<redrawcase>& param) {
                           return std::string(param.param.name);
                         });

// The list file changes while the finder runs: the next text is found in
// the new list; a list that has gone leaves the one loaded before in use.
TEST(finder, achangedlistisreadbeforethenexttext) {
  session run(finderrun(workedlist, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << seen(run) << run.finish();
  run.writefile("TelquinList.txt", workedlist + "Sam Newton 555.0104\n");
  run.typeline("s");
  ASSERT_TRUE(waitforrows(run, searchline + "s\n4 of 4 people\n" + row("Smita", "Rao", "555.0102") +
                                   "\n" + row("Sam", "Newton", "555.0104") + "\n" +
                                   row("Smith", "John", "555.0101") + "\n" +
                                   row("Small", "Anne", "555.0103") + "\n\n"))
      << seen(run) << run.finish();
  // Fewer people than the rows shown, with the selection on the last.
  run.typeline(down + down + down);
  run.writefile("TelquinList.txt", "Sam Newton 555.0104\n");
  run.typeline("a");
  ASSERT_TRUE(waitforrows(
      run, searchline + "sa\n1 of 1 person\n" + row("Sam", "Newton", "555.0104") + "\n\n"))
      << seen(run) << run.finish();
  run.removefile("TelquinList.txt");
  run.typeline("\x7f");
  ASSERT_TRUE(waitforrows(
      run, searchline + "s\n1 of 1 person\n" + row("Sam", "Newton", "555.0104") + "\n\n"))
      << seen(run) << run.finish();
  run.writefile("TelquinList.txt", workedlist);
  run.typeline("m");
  ASSERT_TRUE(
      waitforrows(run, searchline + "sm\n3 of 3 people\n" + row("Smita", "Rao", "555.0102") + "\n"))
      << seen(run) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, resultline("Smita", "Rao", "555.0102")) << result;
  EXPECT_EQ(result.errors, "") << result;
}

// Tab completes the text in place, as far as the names found agree, and
// lists nothing; with nothing to add it rings the bell.
struct tabcase {
  const char* name;
  std::string typed;
  std::string completed;
  std::vector<std::string> rows;
  int bells;
};

void PrintTo(const tabcase& c, std::ostream* os) { *os << c.name; }

const std::string tablist =
    "Olga Petrova +7_495_555_0177\n"
    "Oleg Ivanov 555.0178\n"
    "John Smith 555.0101\n"
    "Σοφία Παπαδοπούλου 555.0164\n";

const tabcase tabcases[] = {
    {"surnamefirst", "petrov", "Petrova Olga", {row("Petrova", "Olga", "+7 495 555 0177")}, 0},
    {"firstnamefirst", "ole", "Oleg Ivanov", {row("Oleg", "Ivanov", "555.0178")}, 0},
    {"afterthespace", "olga p", "Olga Petrova", {row("Olga", "Petrova", "+7 495 555 0177")}, 0},
    {"nothingtoadd",
     "ol",
     "ol",
     {row("Olga", "Petrova", "+7 495 555 0177"), row("Oleg", "Ivanov", "555.0178")},
     1},
    {"nobody", "zz", "zz", {}, 1},
    {"utf8withoutcase",
     "σοφ",
     "Σοφία Παπαδοπούλου",
     {shownrow("Σοφία", "Παπαδοπούλου", "555.0164")},
     0},
};

class findertab : public testing::TestWithParam<tabcase> {};

TEST_P(findertab, completesinplace) {
  const tabcase& c = GetParam();
  session run(finderrun(tablist, {"--live", c.typed}));
  ASSERT_TRUE(waitforrows(run, searchline + c.typed + "\n")) << seen(run) << run.finish();
  run.typeline("\t");
  std::string wanted =
      searchline + c.completed + "\n" + std::to_string(c.rows.size()) + " of 4 people\n";
  for (const std::string& shown : c.rows) {
    wanted += shown + "\n";
  }
  if (c.bells > 0) {
    ASSERT_TRUE(run.waituntil([&] { return screenof(run.screensofar()).bells() >= c.bells; }))
        << run.finish();
  }
  ASSERT_TRUE(waitforrows(run, wanted + "\n\n")) << seen(run) << run.finish();
  const screenmodel screen = screenof(run.screensofar());
  EXPECT_EQ(screen.cursor(), (telquin::screenposition{0, static_cast<int>(searchline.size()) +
                                                             screenmodel::columns(c.completed)}))
      << screen.text();
  EXPECT_EQ(screen.bells(), c.bells);
  run.typeline("\x1b");
  EXPECT_EQ(describe(run.finish().status), "exit 130");
}

INSTANTIATE_TEST_SUITE_P(e2e, findertab, testing::ValuesIn(tabcases),
                         [](const testing::TestParamInfo<tabcase>& param) {
                           return std::string(param.param.name);
                         });

// NAME's words, joined by spaces, are the first text, whatever the order of
// the options among them.
TEST(finder, severalwordsarethefirsttext) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--live", "john", "smith"},
        std::vector<std::string>{"john", "--height=4", "smith", "--live"}}) {
    session run(finderrun(workedlist, arguments));
    ASSERT_TRUE(waitforrows(run, searchline + "john smith\n1 of 3 people\n" +
                                     row("John", "Smith", "555.0101") + "\n\n"))
        << seen(run) << run.finish();
    run.typeline("\r");
    const outcome result = run.finish();
    EXPECT_EQ(result.output, resultline("John", "Smith", "555.0101")) << result;
    EXPECT_EQ(describe(result.status), "exit 0") << result;
  }
}

// --print=phone writes the phone's own bytes: not the blanks that pad its
// column, nor the blanks after it on its line of the list.
struct phonecase {
  const char* name;
  std::string line;
  std::string phone;
};

void PrintTo(const phonecase& c, std::ostream* os) { *os << c.name; }

const phonecase phonecases[] = {
    {"padded", "Olga Petrova 555.0177\n", "555.0177\n"},
    {"underscores", "Olga Petrova +7_495_555_0177\n", "+7 495 555 0177\n"},
    {"blanksafter", "Olga Petrova 555.0177 \t  \r\n", "555.0177\n"},
    {"widerthanitscolumn", "Olga Petrova +1-800-555-0100-0000-0000-0001\n",
     "+1 800 555 0100 0000 0000 0001\n"},
    {"lastlinewithoutend", "Olga Petrova 555.0177   ", "555.0177\n"},
};

class finderphone : public testing::TestWithParam<phonecase> {};

TEST_P(finderphone, writesthephonealone) {
  const phonecase& c = GetParam();
  session run(finderrun("John Smith 555.0101\n" + c.line, {"--live", "--print=phone", "olga"}));
  ASSERT_TRUE(waitforrows(run, searchline + "olga\n1 of 2 people\n")) << seen(run) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, c.phone) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderphone, testing::ValuesIn(phonecases),
                         [](const testing::TestParamInfo<phonecase>& param) {
                           return std::string(param.param.name);
                         });

// The finder's options refused: status 2, a line that names the option
// and its value, the hint, and nothing drawn.
struct refusedcase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
};

void PrintTo(const refusedcase& c, std::ostream* os) { *os << c.name; }

const refusedcase refusedcases[] = {
    {"heightzero",
     {"--live", "--height=0"},
     "telquin: option --height needs a number of rows, 1 or more, not '0'"},
    {"heightnotanumber",
     {"--live", "--height=x"},
     "telquin: option --height needs a number of rows, 1 or more, not 'x'"},
    {"heightnumberthenmore",
     {"--live", "--height=5x"},
     "telquin: option --height needs a number of rows, 1 or more, not '5x'"},
    {"printname",
     {"--live", "--print=name"},
     "telquin: option --print takes row or phone, not 'name'"},
    {"heightwithoutlive",
     {"--height=5", "smith"},
     "telquin: option --height works only with --live"},
    {"printwithoutlive", {"--print=phone"}, "telquin: option --print works only with --live"},
};

class finderrefused : public testing::TestWithParam<refusedcase> {};

TEST_P(finderrefused, saysitinoneline) {
  const refusedcase& c = GetParam();
  session run(finderrun(workedlist, c.arguments));
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 2") << result;
  EXPECT_EQ(result.errors, c.message + "\nTry 'telquin --help' for more information.\n") << result;
  EXPECT_EQ(result.output, "") << result;
  EXPECT_EQ(screenof(result.screen).text(), "") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderrefused, testing::ValuesIn(refusedcases),
                         [](const testing::TestParamInfo<refusedcase>& param) {
                           return std::string(param.param.name);
                         });

// The selection stops at the ends of the list: twelve people, three rows
// shown (--height=5); the rows shown begin at top, and Enter picks picked.
struct edgecase {
  const char* name;
  std::string keys;
  int top;
  int picked;
};

void PrintTo(const edgecase& c, std::ostream* os) { *os << c.name; }

const edgecase edgecases[] = {
    {"pagedownpasttheend", repeated(pagedown, 5), 9, 11},
    {"downpasttheend", repeated(down, 14), 9, 11},
    {"pagedownthendownattheend", repeated(pagedown, 4) + down + down, 9, 11},
    {"upatthetop", up + up, 0, 0},
    {"upatthetopthendown", up + down, 0, 1},
    {"pageupatthetop", pageup, 0, 0},
    {"pageuppastthetop", down + down + down + down + pageup + pageup, 0, 0},
    {"backfromtheend", repeated(pagedown, 5) + up, 9, 10},
};

class finderedge : public testing::TestWithParam<edgecase> {};

TEST_P(finderedge, selectionstaysinthelist) {
  const edgecase& c = GetParam();
  session run(finderrun(twelvelist(), {"--live", "--height=5"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(0) + "\n"))
      << seen(run) << run.finish();
  run.typeline(c.keys);
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(c.top) + "\n" +
                                   namerow(c.top + 1) + "\n" + namerow(c.top + 2) + "\n\n"))
      << seen(run) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, namerow(c.picked) + "\n") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderedge, testing::ValuesIn(edgecases),
                         [](const testing::TestParamInfo<edgecase>& param) {
                           return std::string(param.param.name);
                         });

// While the finder is stopped the shell writes its lines, down to the foot
// of the window; after the continue the finder makes its rows again below
// them, as at the start, and clears only those at the end.
TEST(finder, drawsbelowwhattheshellwrotewhilestopped) {
  for (const bool ctrlz : {true, false}) {
    session run(finderrun(workedlist, {"--live", "sm"}));
    ASSERT_TRUE(waitforrows(run, searchline + "sm\n3 of 3 people\n")) << seen(run) << run.finish();
    if (ctrlz) {
      run.typesignal("\x1a");
    } else {
      run.sendsignal(SIGTSTP);
    }
    ASSERT_TRUE(run.waitforstop()) << run.finish();
    std::string shell = "\r\n[1]+  Stopped                 telquin --live sm\r\n";
    for (int line = 0; line < 24; ++line) {
      shell += "$ echo " + std::to_string(line) + "\r\n" + std::to_string(line) + "\r\n";
    }
    run.shellwrites(shell + "$ fg\r\ntelquin --live sm\r\n");
    const std::size_t before = run.screensofar().size();
    run.sendsignal(SIGCONT);
    ASSERT_TRUE(run.waitforcontinue()) << run.finish();
    // The finder's twenty rows end at the foot of the window.
    const auto drawn = [&] {
      const screenmodel screen = screenof(run.screensofar());
      return run.screensofar().size() > before && screen.row(3) == "telquin --live sm" &&
             screen.row(4) == searchline + "sm" && screen.row(5) == "3 of 3 people" &&
             screen.row(6) + "\n" == trimmedlines(row("Smita", "Rao", "555.0102") + "\n") &&
             screen.cursor().row == 4;
    };
    ASSERT_TRUE(run.waituntil(drawn)) << ctrlz << "\n"
                                      << screenof(run.screensofar()).text() << run.finish();
    run.typeline("a\r");
    const outcome result = run.finish();
    EXPECT_EQ(result.output, resultline("Small", "Anne", "555.0103")) << result;
    EXPECT_TRUE(result.terminalkept) << result;
    const screenmodel screen = screenof(result.screen);
    EXPECT_EQ(screen.row(2), "$ fg") << screen.text();
    EXPECT_EQ(screen.row(3), "telquin --live sm") << screen.text();
    EXPECT_EQ(screen.row(4), "") << screen.text();
    EXPECT_EQ(screen.cursor(), (telquin::screenposition{4, 0})) << screen.text();
  }
}

// A typing slip put right in one quick burst gives a text of the same
// length, found again; a new text puts the selection back on its first row.
TEST(finder, eachnewtextisfoundfromitsfirstrow) {
  session run(finderrun(workedlist, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << run.finish();
  run.typeline("smy");
  ASSERT_TRUE(waitforrows(run, searchline + "smy\n0 of 3 people\n\n")) << seen(run) << run.finish();
  run.typeline("\x7fi");
  ASSERT_TRUE(waitforrows(run, searchline + "smi\n2 of 3 people\n" +
                                   row("Smita", "Rao", "555.0102") + "\n" +
                                   row("Smith", "John", "555.0101") + "\n\n"))
      << seen(run) << run.finish();
  run.typeline(down);
  run.typeline("\x7f");
  ASSERT_TRUE(waitforrows(run, searchline + "sm\n3 of 3 people\n")) << seen(run) << run.finish();
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, resultline("Smita", "Rao", "555.0102")) << result;
}

// A paste goes into the text: a tab becomes a space, and line ends and
// other controls are dropped, so that a pasted line end picks no row.
struct pastecase {
  const char* name;
  std::string pasted;
  std::string text;
  std::string found;   // the first row found
  std::string second;  // the row picked by Down and Enter
};

void PrintTo(const pastecase& c, std::ostream* os) { *os << c.name; }

const pastecase pastecases[] = {
    {"tabasaspace", "john\tsmith", "john smith", row("John", "Smith", "555.0101"),
     row("John", "Smith", "555.0101")},
    {"lineenddropped", "sm\r\n", "sm", row("Smita", "Rao", "555.0102"),
     row("Smith", "John", "555.0101")},
    {"controlsdropped",
     "r\x01"
     "a\x7f"
     "o",
     "rao", row("Rao", "Smita", "555.0102"), row("Rao", "Smita", "555.0102")},
};

class finderpaste : public testing::TestWithParam<pastecase> {};

TEST_P(finderpaste, goesinasonetext) {
  const pastecase& c = GetParam();
  session run(finderrun(workedlist, {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << run.finish();
  run.typeline("\x1b[200~" + c.pasted + "\x1b[201~");
  ASSERT_TRUE(waitforrows(run, searchline + c.text + "\n")) << seen(run) << run.finish();
  const screenmodel screen = screenof(run.screensofar());
  EXPECT_EQ(screen.row(2) + "\n", trimmedlines(c.found + "\n")) << screen.text();
  EXPECT_EQ(screen.bells(), 0) << screen.text();
  run.typeline(down + "\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, c.second + "\n") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, finderpaste, testing::ValuesIn(pastecases),
                         [](const testing::TestParamInfo<pastecase>& param) {
                           return std::string(param.param.name);
                         });

// A window made shorter keeps the selected row among the rows it shows:
// the selection on the last of twelve people, the window cut to six rows
// (four rows of people), the last four show, the last in reverse video.
TEST(finder, ashorterwindowkeepstheselectioninview) {
  session run(finderrun(twelvelist(), {"--live"}));
  ASSERT_TRUE(waitforrows(run, searchline + "\n12 of 12 people\n" + namerow(0) + "\n"))
      << run.finish();
  run.typeline(repeated(down, 11));
  ASSERT_TRUE(run.waituntil([&] {
    return run.screensofar().find("\x1b[7m" + namerow(11)) != std::string::npos;
  })) << run.finish();
  const std::size_t before = run.screensofar().size();
  run.resize(6, 80);
  // Drawn again: the count and four rows, whichever they are.
  ASSERT_TRUE(run.waituntil([&] {
    const screenmodel screen = screenof(run.screensofar(), 6, 80);
    return run.screensofar().size() > before && screen.row(1) == "12 of 12 people" &&
           !screen.row(5).empty();
  })) << toprows(screenof(run.screensofar(), 6, 80), 6)
      << run.finish();
  EXPECT_EQ(toprows(screenof(run.screensofar(), 6, 80), 6),
            trimmedlines(searchline + "\n12 of 12 people\n" + namerow(8) + "\n" + namerow(9) +
                         "\n" + namerow(10) + "\n" + namerow(11) + "\n"));
  EXPECT_NE(run.screensofar().find("\x1b[7m" + namerow(11), before), std::string::npos)
      << "the selected row is not drawn after the resize";
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, namerow(11) + "\n") << result;
}

// A resize while the text takes two rows: the finder is drawn again in its
// place, from the text's first row, with nothing of the old drawing left
// above it. The screen is an xterm's, which cuts or widens its rows at a
// resize and moves nothing.
TEST(finder, aresizedrawsawrappedtextinitsplace) {
  const std::string text = "john smith smith smith smith smith smith smith smith smi";
  for (const unsigned short columns :
       {static_cast<unsigned short>(30), static_cast<unsigned short>(100)}) {
    session run(finderrun(workedlist, {"--live", "--height=8"}));
    run.typeline(text);
    ASSERT_TRUE(waitforrows(
        run, searchline + text.substr(0, 54) + "\n" + text.substr(54) + "\n0 of 3 people\n"))
        << seen(run) << run.finish();
    const std::size_t before = run.screensofar().size();
    run.resize(24, columns);
    const auto screennow = [&] {
      screenmodel screen(24, 80);
      screen.feed(run.screensofar().substr(0, before));
      screen.resize(24, columns);
      screen.feed(run.screensofar().substr(before));
      return screen;
    };
    ASSERT_TRUE(run.waituntil([&] {
      return run.screensofar().size() > before &&
             screennow().text().find("0 of 3 people") != std::string::npos;
    })) << screennow().text()
        << run.finish();
    std::string wanted;
    const std::string line = searchline + text;
    for (std::size_t from = 0; from < line.size(); from += columns) {
      wanted += line.substr(from, columns) + "\n";
    }
    wanted += "0 of 3 people\n";
    const screenmodel screen = screennow();
    const int lines = static_cast<int>(std::count(wanted.begin(), wanted.end(), '\n'));
    EXPECT_EQ(toprows(screen, lines), wanted) << columns;
    run.typeline("\x1b");
    EXPECT_EQ(describe(run.finish().status), "exit 130");
  }
}

/* ---------------- Keys typed while a find runs ---------------- */

// Each find takes 150 ms more (the program's test hook): keys typed
// meanwhile are all kept, in order, and the screen ends with the rows and
// the count of the last text, whether the keys come in one burst or a few
// at a time while the finds run, deleting and typing again.
struct latecase {
  const char* name;
  std::vector<std::string> pieces;  // written 40 ms apart
  std::string text;                 // the last text
  std::string rows;                 // what the finder shows for it
};

void PrintTo(const latecase& c, std::ostream* os) { *os << c.name; }

const latecase lates[] = {
    {"burst", {"smith"}, "smith", "1 of 3 people\n" + row("Smith", "John", "555.0101") + "\n"},
    {"typedeletetypeagain",
     {"s", "m", "x", "\x7f", "\x7f", "\x7f", "r", "a", "o"},
     "rao",
     "1 of 3 people\n" + row("Rao", "Smita", "555.0102") + "\n"},
    {"wordgone",
     {"anne", " ", "\x17", "\x17", "sm", "a"},
     "sma",
     "1 of 3 people\n" + row("Small", "Anne", "555.0103") + "\n"},
};

class latekeys : public testing::TestWithParam<latecase> {};

TEST_P(latekeys, endonthelasttext) {
  const latecase& c = GetParam();
  options how = finderrun(workedlist, {"--live"});
  how.environment.push_back("TELQUIN_TEST_FINDDELAY=150");
  session run(how);
  ASSERT_TRUE(waitforrows(run, searchline + "\n3 of 3 people\n")) << seen(run) << run.finish();
  const std::size_t screensbefore = occurrences(run.screensofar(),
                                                "\x1b"
                                                "8");
  run.typepieces(c.pieces, std::chrono::milliseconds(40));
  const std::string wanted = searchline + c.text + "\n" + c.rows;
  ASSERT_TRUE(waitforrows(run, wanted)) << seen(run) << run.finish();
  if (c.pieces.size() == 1) {
    // Keys that came together cost one find and one screen.
    EXPECT_EQ(occurrences(run.screensofar(),
                          "\x1b"
                          "8"),
              screensbefore + 1)
        << run.screensofar();
  }
  // Nothing older is drawn after it: the screen still shows the last text
  // once every find has had its time.
  const std::size_t drawn = run.screensofar().size();
  run.typepieces({"", ""}, std::chrono::milliseconds(400));
  EXPECT_EQ(run.screensofar().size(), drawn) << seen(run);
  EXPECT_EQ(toprows(screenof(run.screensofar()), 3), trimmedlines(wanted)) << seen(run);
  run.typeline("\r");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, latekeys, testing::ValuesIn(lates),
                         [](const testing::TestParamInfo<latecase>& param) {
                           return std::string(param.param.name);
                         });

// A terminal without reverse video (one terminfo does not know) marks the
// selected row with "> ", and the others with two spaces.
TEST(finder, withoutreversevideothemarkshowstheselection) {
  options how = finderrun(workedlist, {"--live", "sm"});
  how.environment = {"LC_ALL=C.UTF-8", "TERM=nosuchterminal"};
  session run(how);
  ASSERT_TRUE(waitforrows(run, searchline + "sm\n3 of 3 people\n> " +
                                   row("Smita", "Rao", "555.0102") + "\n  " +
                                   row("Smith", "John", "555.0101") + "\n"))
      << seen(run) << run.finish();
  EXPECT_EQ(run.screensofar().find("\x1b[7m"), std::string::npos) << run.screensofar();
  run.typeline("\x1b[B");
  ASSERT_TRUE(waitforrows(run, searchline + "sm\n3 of 3 people\n  " +
                                   row("Smita", "Rao", "555.0102") + "\n> " +
                                   row("Smith", "John", "555.0101") + "\n"))
      << seen(run) << run.finish();
  run.typeline("\r");
  EXPECT_EQ(run.finish().output, resultline("Smith", "John", "555.0101"));
}

}  // namespace

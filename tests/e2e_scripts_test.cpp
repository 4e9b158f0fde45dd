// End-to-end tests of what a person sees at the search prompt while editing
// names in many scripts: the terminal's bytes go through a model of its
// screen (screenmodel.h), and the prompt's rows and the cursor must be what
// writing the prompt and the line once would show, with every mark, joiner
// and conjoining vowel in place, after moves by character and by word,
// typing in front, Tab completion, and a line that wraps. Then the line
// finds its person.
#include <sstream>

#include "e2e_harness.h"
#include "repeated.h"
#include "screenmodel.h"

namespace {

using telquin::screenmodel;
using telquin::screenposition;
using telquin::testing::repeated;

const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string deletekey = "\x1b[3~";
const std::string backspace = "\x7f";
const std::string altb =
    "\x1b"
    "b";
const std::string ctrlleft = "\x1b[1;5D";

// One person of the list. Left and Right take as many steps through the
// first name as a terminal's Unicode has grapheme clusters in it (Debian
// 12's and 13's differ on a Devanagari conjunct).
struct person {
  const char* name;
  std::string first;
  std::string surname;
  std::string phone;
};

void PrintTo(const person& p, std::ostream* os) { *os << p.name; }

const person people[] = {
    {"ascii", "Mira", "Castell", "555.0400"},
    // Thai: the vowels above and below (i, u) are marks of no column.
    {"thai", "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x94\xe0\xb8\xb2",
     "\xe0\xb9\x83\xe0\xb8\x88\xe0\xb8\x94\xe0\xb8\xb5", "555.0401"},
    // Devanagari: vowel signs that take a column, and a virama that does not.
    {"devanagari", "\xe0\xa4\xa6\xe0\xa4\xbf\xe0\xa4\xb5\xe0\xa5\x8d\xe0\xa4\xaf\xe0\xa4\xbe",
     "\xe0\xa4\x9c\xe0\xa5\x8b\xe0\xa4\xb6\xe0\xa5\x80", "555.0402"},
    // Arabic with its harakat: damma, fatha, and fatha with shadda.
    {"arabic", "\xd9\x85\xd9\x8f\xd8\xad\xd9\x8e\xd9\x85\xd9\x8e\xd9\x91\xd8\xaf",
     "\xd8\xa7\xd9\x84\xd9\x86\xd8\xac\xd8\xa7\xd8\xb1", "555.0403"},
    // Latin decomposed: e and a combining acute accent.
    {"nfdlatin", "Jose\xcc\x81", "Quintana", "555.0404"},
    // Two Hangul syllables in conjoining jamo: consonant, vowel, final.
    {"hanguljamo", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab\xe1\x84\x87\xe1\x85\xa7\xe1\x86\xaf",
     "\xeb\xb0\x95", "555.0405"},
    {"cjk", "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e", "Chen", "555.0406"},
    // A woman scientist, woman ZWJ microscope, inside the name.
    {"emojizwj",
     "Ava\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x94\xac"
     "Lin",
     "Okoro", "555.0407"},
};

std::string scriptslist() {
  std::string list;
  for (const person& p : people) {
    list += p.first + " " + p.surname + " " + p.phone + "\n";
  }
  return list;
}

// The row of one result as the screen shows it: the columns start at 0, 19
// and 38 whatever the script, counted as the terminal counts them.
std::string resultrow(const std::string& first, const std::string& surname,
                      const std::string& phone) {
  const auto padded = [](const std::string& field) {
    return field + std::string(static_cast<std::size_t>(19 - screenmodel::columns(field)), ' ');
  };
  return padded(first) + padded(surname) + phone;
}

screenmodel screenof(session& run) {
  screenmodel screen(24, 80);
  screen.feed(run.shown());
  return screen;
}

// The last row that begins with the search prompt, -1 for none.
int promptrow(const screenmodel& screen) {
  const std::string start = searchprompt.substr(0, searchprompt.size() - 1);
  for (int r = screen.rows() - 1; r >= 0; --r) {
    if (screen.row(r).compare(0, start.size(), start) == 0) {
      return r;
    }
  }
  return -1;
}

// Whether the prompt's rows show the line and nothing after it, with the
// cursor after its first before bytes: as a fresh screen shows the prompt
// and the line written once, and the cursor after the prompt and those
// bytes.
bool showsline(const screenmodel& screen, const std::string& line, std::size_t before) {
  const int at = promptrow(screen);
  if (at < 0) {
    return false;
  }
  screenmodel written(screen.rows(), screen.columns());
  written.feed(searchprompt + line);
  screenmodel upto(screen.rows(), screen.columns());
  upto.feed(searchprompt + line.substr(0, before));
  const int rows = written.cursor().row + 1;
  for (int r = 0; r <= rows; ++r) {
    if (screen.row(at + r) != written.row(r)) {
      return false;
    }
  }
  return screen.cursor() == screenposition{at + upto.cursor().row, upto.cursor().column};
}

// The bytes with their controls written out, to show in a failure.
std::string visible(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b) {
      out += "\\e";
    } else if (byte < 0x20 || byte == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// The screen as a failure shows it: its rows, the cursor, the sequences it
// did not act on, and the last bytes the terminal was sent.
std::string dump(session& run, const std::string& wanted) {
  const screenmodel screen = screenof(run);
  std::ostringstream out;
  out << "wanted: " << searchprompt << wanted << "\n--- screen ---\n";
  for (int r = 0; r < screen.rows(); ++r) {
    if (!screen.row(r).empty()) {
      out << r << ": " << screen.row(r) << "|\n";
    }
  }
  out << "cursor " << screen.cursor() << (screen.wrappending() ? ", wrap pending" : "")
      << ", bells " << screen.bells() << "\n";
  for (const std::string& sequence : screen.ignored()) {
    out << "ignored " << visible(sequence) << "\n";
  }
  const std::string& shown = run.shown();
  const std::size_t tail = shown.size() > 600 ? shown.size() - 600 : 0;
  out << "--- last bytes ---\n" << visible(shown.substr(tail)) << "\n";
  return out.str();
}

// Waits until the prompt shows line with the cursor after its first before
// bytes; false, with the screen reported, if it never does.
bool waitforline(session& run, const std::string& line, std::size_t before) {
  if (run.waituntil([&] { return showsline(screenof(run), line, before); })) {
    return true;
  }
  ADD_FAILURE() << dump(run, line);
  return false;
}

// Enter, then the line as entered on the prompt's row and the person found
// after an empty row; q ends the run.
void entersandfinds(session& run, const std::string& line, const person& found) {
  run.typeline("\r");
  if (!run.waitforkey()) {
    ADD_FAILURE() << "no key wait\n" << dump(run, line);
    return;
  }
  const screenmodel screen = screenof(run);
  const int at = promptrow(screen);
  EXPECT_EQ(screen.row(at), searchprompt + line) << dump(run, line);
  EXPECT_EQ(screen.row(at + 1), "") << dump(run, line);
  EXPECT_EQ(screen.row(at + 2), resultrow(found.first, found.surname, found.phone))
      << dump(run, line);
  EXPECT_EQ(screen.bells(), 0) << dump(run, line);
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

// How the cursor goes through the name after x is typed in front of it.
enum class journey {
  typeinfront,  // Home, x, Backspace
  wordmoves,    // Home, x, then Alt-b and Ctrl-Left, each with End after it; Home, Delete
  leftright,    // Home, x, Right through the name to its end and Left back; Backspace
};

struct journeycase {
  const char* name;
  journey how;
};

void PrintTo(const journeycase& c, std::ostream* os) { *os << c.name; }

const journeycase journeys[] = {{"home", journey::typeinfront},
                                {"wordmoves", journey::wordmoves},
                                {"leftright", journey::leftright}};

class editedname : public testing::TestWithParam<std::tuple<person, journeycase>> {};

TEST_P(editedname, showseverycodepointandfindstheperson) {
  const person& p = std::get<0>(GetParam());
  const journey how = std::get<1>(GetParam()).how;
  const std::string edited = "x" + p.first;
  session run(terminalrun(scriptslist(), editorenvironment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(p.first);
  if (!waitforline(run, p.first, p.first.size())) {
    return;
  }
  run.typeline(home + "x");
  if (!waitforline(run, edited, 1)) {
    return;
  }
  bool atend = false;
  if (how == journey::wordmoves) {
    run.typeline(end + altb + end);
    if (!waitforline(run, edited, edited.size())) {
      return;
    }
    run.typeline(ctrlleft + end);
    if (!waitforline(run, edited, edited.size())) {
      return;
    }
    atend = true;
  } else if (how == journey::leftright) {
    run.typeline(repeated(right, screenmodel::clusters(p.first)));
    if (!waitforline(run, edited, edited.size())) {
      return;
    }
    run.typeline(repeated(left, screenmodel::clusters(p.first)));
    if (!waitforline(run, edited, 1)) {
      return;
    }
  }
  run.typeline(atend ? home + deletekey : backspace);
  if (!waitforline(run, p.first, 0)) {
    return;
  }
  entersandfinds(run, p.first, p);
}

INSTANTIATE_TEST_SUITE_P(e2e, editedname,
                         testing::Combine(testing::ValuesIn(people), testing::ValuesIn(journeys)),
                         [](const testing::TestParamInfo<std::tuple<person, journeycase>>& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::get<1>(param.param).name;
                         });

// Tab completes a start to the list's spelling of the one name it fits,
// first name and surname, marks and all, whether the start was typed with
// them or without.
struct completioncase {
  const char* name;
  std::string typed;
  std::size_t completed;  // in people
};

void PrintTo(const completioncase& c, std::ostream* os) { *os << c.name; }

class completedname : public testing::TestWithParam<completioncase> {};

TEST_P(completedname, showsthewholenamewithitsmarks) {
  const completioncase& c = GetParam();
  const person& p = people[c.completed];
  const std::string line = p.first + " " + p.surname;
  session run(terminalrun(scriptslist(), editorenvironment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(c.typed + "\t");
  if (!waitforline(run, line, line.size())) {
    return;
  }
  entersandfinds(run, line, p);
}

INSTANTIATE_TEST_SUITE_P(e2e, completedname,
                         testing::Values(
                             // The first letter and its vowel above.
                             completioncase{"thai", "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5", 1},
                             // Typed without the harakat that the list has.
                             completioncase{"arabicwithoutharakat", "\xd9\x85\xd8\xad", 3},
                             completioncase{"nfdlatinplain", "jos", 4}),
                         [](const testing::TestParamInfo<completioncase>& param) {
                           return std::string(param.param.name);
                         });

// A line too long for one row of 80 columns, with the prompt before it,
// edited at a point before the wrap: both rows show the line as written
// once, a wide character that no longer fits the first row goes whole to
// the second, and the cursor is where the x went in.
struct longlinecase {
  const char* name;
  std::string line;
  int rightsbefore;  // Right presses after Home before the x
  std::size_t xat;   // the byte offset where the x goes in
};

void PrintTo(const longlinecase& c, std::ostream* os) { *os << c.name; }

class longline : public testing::TestWithParam<longlinecase> {};

TEST_P(longline, showsrightonbothrows) {
  const longlinecase& c = GetParam();
  session run(terminalrun(scriptslist(), editorenvironment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(c.line);
  if (!waitforline(run, c.line, c.line.size())) {
    return;
  }
  const std::string edited = c.line.substr(0, c.xat) + "x" + c.line.substr(c.xat);
  run.typeline(home + repeated(right, c.rightsbefore) + "x");
  if (!waitforline(run, edited, c.xat + 1)) {
    return;
  }
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << dump(run, edited);
  EXPECT_TRUE(endswith(run.shown(), searched(""))) << dump(run, edited);
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

const std::string wang = "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e";
const std::string srisuda =
    "\xe0\xb8\xa8\xe0\xb8\xa3\xe0\xb8\xb5\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x94\xe0\xb8\xb2";

INSTANTIATE_TEST_SUITE_P(e2e, longline,
                         testing::Values(
                             // 70 letters: 26 + 70 columns, 54 on the first row, 16 on the second.
                             longlinecase{"asciiatthestart", repeated("abcdefghij", 7), 0, 0},
                             longlinecase{"asciiinthemiddle", repeated("abcdefghij", 7), 30, 30},
                             // 27 wide characters fill the first row to its last column; with
                             // the x in front the 27th no longer fits there.
                             longlinecase{"widewrapsearly", repeated(wang, 10), 0, 0},
                             // Thai with its marks, then wide characters across the wrap.
                             longlinecase{"thaiandwide",
                                          repeated(srisuda + " ", 3) + repeated(wang, 7), 6,
                                          srisuda.size() + 1}),
                         [](const testing::TestParamInfo<longlinecase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

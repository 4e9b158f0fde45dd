// End-to-end tests of the keyboard: key presses of several codes at the key
// prompt, the line editor at the search prompt, the end of input, stops,
// resizes and signals while a line is typed, what a list may show on a
// terminal, and a reader that goes while the program waits. All through the
// harness in e2e_harness.h, at a pseudo-terminal of each case's own.
#include "e2e_harness.h"

namespace {

// The worked list and two more: "ra" and "rao" find different people, and
// a UTF-8 name shows that the editor passes its bytes.
const std::string keyboardlist = workedlist +
                                 "Ray Adams 555.0104\n"
                                 "Zo\xc3\xab Lindqvist 555.0105\n";
const std::string raoresult = resultline("Rao", "Smita", "555.0102");
const std::string raresults = resultline("Ray", "Adams", "555.0104") + raoresult;

// A run at the terminal with the line editor: standard input and output are
// the terminal.
options atterminal(std::vector<std::string> environment = editorenvironment) {
  return terminalrun(keyboardlist, std::move(environment));
}

// One search at the terminal: keys typed at its prompt (none when they were
// typed ahead), the results it must show, and the key pressed after it with
// the keys typed ahead in the same write.
struct turn {
  turn(std::string typed, std::string shown, std::string keythen = "x", std::string typedahead = "")
      : keys(std::move(typed)),
        results(std::move(shown)),
        key(std::move(keythen)),
        ahead(std::move(typedahead)) {}
  std::string keys;
  std::string results;
  std::string key;
  std::string ahead;
};

// Runs the turns at the terminal with the line editor, q after the last,
// checks each search's results and a clean end, and returns what was shown.
outcome typeturns(const std::vector<turn>& turns) {
  session run(atterminal());
  for (const turn& each : turns) {
    if (!each.keys.empty()) {
      EXPECT_TRUE(run.waitfortext(searchprompt));
      run.typeline(each.keys);
    }
    if (!run.waitforkey()) {
      ADD_FAILURE() << "no key wait after " << each.keys;
      break;
    }
    EXPECT_TRUE(endswith(run.shown(), searched(each.results))) << each.keys;
    run.type(&each == &turns.back() ? "q" : each.key, each.ahead);
  }
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
  return result;
}

}  // namespace

/* ---------------- One key press, one answer ---------------- */

// Each key press of several codes is one key that is not Q: exactly one
// more search follows, reading the next line.
struct keypresscase {
  const char* name;
  std::string key;
  // Whether keys typed at once after it stay apart: a lone Escape followed
  // at once by a key is Alt with that key.
  bool apart = true;
};

void PrintTo(const keypresscase& c, std::ostream* os) { *os << c.name; }

const keypresscase keypresses[] = {
    {"letter", "x"},
    {"up", "\x1b[A"},
    {"upapplicationmode", "\x1bOA"},
    {"f1", "\x1bOP"},
    {"f1linuxconsole", "\x1b[[A"},
    {"f5", "\x1b[15~"},
    {"ctrlright", "\x1b[1;5C"},
    {"altx", "\x1bx"},
    // Alt+Q is Escape and q: one key, and not Q.
    {"altq", "\x1bq"},
    {"altup", "\x1b\x1b[A"},
    {"escape", "\x1b", false},
    {"eacute", "\xc3\xa9"},
    {"euro", "\xe2\x82\xac"},
    {"altumlaut", "\x1b\xc3\xbc"},
    // A lead byte whose character never comes: what follows is typed text.
    {"loneleadbyte", "\xc3"},
    {"f5rxvtshift", "\x1b[15$"},
    {"ctrlleftrxvt", "\x1bOd"},
    {"mousereport", "\x1b[M !!"},
};

class keypress : public testing::TestWithParam<keypresscase> {};

TEST_P(keypress, startsexactlyonesearch) {
  const outcome result = run_tool(workedlist, "SM\nrao\nanne\n", {GetParam().key, "q"});
  EXPECT_EQ(result.output, banner(3) + search(smresults) + search(raoresult)) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, "");
}

// Keys typed right after the key press, in the same write, are the start of
// the next line and show on it.
TEST_P(keypress, keepskeystypedaftertheminthenextline) {
  if (!GetParam().apart) {
    return;
  }
  const outcome result = typeturns({{"zz\r", "", GetParam().key, "rao\r"}, {"", raoresult}});
  EXPECT_TRUE(endswith(withoutpastemode(result.screen),
                       searched("") + searchprompt + "rao\r\n" + searched(raoresult)))
      << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, keypress, testing::ValuesIn(keypresses),
                         [](const testing::TestParamInfo<keypresscase>& param) {
                           return std::string(param.param.name);
                         });

/* ---------------- The line editor ---------------- */

// Keys typed at the search prompt, then Enter: the search is for the line
// as edited.
struct editcase {
  const char* name;
  std::string keys;
  std::string results;
};

void PrintTo(const editcase& c, std::ostream* os) { *os << c.name; }

const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string home = "\x1b[H";
const std::string end = "\x1b[F";

// The list is UTF-8, so its columns count what the terminal shows: "Zoë" is
// three columns wide and padded with one more space than its four bytes get.
const std::string zoeline =
    "Zo\xc3\xab                Lindqvist          555.0105                \n";

const editcase edits[] = {
    {"typed", "rao", raoresult},
    {"leftbackspace", "rxo" + left + "\x7f" + "a", raoresult},
    {"controlhbackspace", "raox\x08", raoresult},
    {"leftright", "ro" + left + left + right + "a", raoresult},
    {"home", "ao" + home + "r", raoresult},
    {"homeend", "ra" + home + end + "o", raoresult},
    {"oldhomeend", "ra\x1b[1~\x1b[4~o", raoresult},
    {"ctrlactrle", "ra\x01\x05o", raoresult},
    {"ctrlainsert", "ao\x01r", raoresult},
    {"delete", "xrao" + home + "\x1b[3~", raoresult},
    {"ctrlu", "junk\x15rao", raoresult},
    {"ctrluleavesrest", "jun" + std::string("k") + left + "\x15", ""},
    {"ctrlk", "raojunk" + left + left + left + left + "\x0b", raoresult},
    {"ctrlw", "anne smith\x17small", resultline("Anne", "Small", "555.0103")},
    {"ctrldinline", "rax" + left + "\x04", raresults},
    {"utf8", "zo\xc3\xab", zoeline},
    {"utf8backspace", "zo\xc3\xab\x7f\xc3\xab", zoeline},
    {"bracketedpaste", "\x1b[200~rao\x1b[201~", raoresult},
    // A DEL in a paste is no Backspace: the r stays.
    {"pastedel",
     "\x1b[200~r\x7f"
     "ao\x1b[201~",
     raoresult},
    {"pasteddropscontrols",
     "\x1b[200~r\x01"
     "a\x1b"
     "o\x1b[201~",
     raoresult},
};

class lineeditor : public testing::TestWithParam<editcase> {};

TEST_P(lineeditor, searchesthelineasedited) {
  typeturns({{GetParam().keys + "\r", GetParam().results}});
}

INSTANTIATE_TEST_SUITE_P(e2e, lineeditor, testing::ValuesIn(edits),
                         [](const testing::TestParamInfo<editcase>& param) {
                           return std::string(param.param.name);
                         });

// Up and Down walk through this session's earlier searches; a pasted line
// end ends a line, and the rest of the paste is the next line, after the
// next key.
const std::string up = "\x1b[A";
const std::string down = "\x1b[B";

TEST(e2e, historyupanddown) {
  typeturns({{"rao\r", raoresult},
             {"anne\r", resultline("Anne", "Small", "555.0103")},
             {up + up + "\r", raoresult},
             {up + up + down + "\r", raoresult},
             {up + up + "\r", resultline("Anne", "Small", "555.0103")},
             {up + down + down + "ra\r", raresults}});
}

TEST(e2e, pasteoftwolines) {
  typeturns({{"\x1b[200~smith\rrao\r\x1b[201~", resultline("Smith", "John", "555.0101")},
             {"", raoresult}});
}

// A CR LF in a paste arrives as two line ends: no empty line lists everybody.
TEST(e2e, pastewithcrlf) {
  typeturns({{"\x1b[200~smith\r\nrao\r\n\x1b[201~", resultline("Smith", "John", "555.0101")},
             {"", raoresult}});
}

/* ---------------- The end of input ---------------- */

// Ctrl-D on an empty line is the end of input: the program ends with status
// 0 after a line end, as Q would, without searching.
struct endcase {
  const char* name;
  std::vector<std::string> environment;
};

void PrintTo(const endcase& c, std::ostream* os) { *os << c.name; }

class endofinput : public testing::TestWithParam<endcase> {};

TEST_P(endofinput, ctrldendswithstatus0) {
  session run(atterminal(GetParam().environment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("rao\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("\x04");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  const std::string screen = withoutpastemode(result.screen);
  EXPECT_EQ(occurrences(screen, searchprompt), 2U) << result;
  EXPECT_TRUE(endswith(screen, "\r\n")) << result;
  EXPECT_EQ(screen.find("^D"), std::string::npos) << result;
  EXPECT_EQ(occurrences(screen, onscreen(raoresult)), 1U) << "searched again\n" << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(e2e, endofinput,
                         testing::Values(endcase{"lineeditor", editorenvironment},
                                         endcase{"clocale", plainlocaleenvironment},
                                         endcase{"dumbterminal", dumbterminalenvironment}),
                         [](const testing::TestParamInfo<endcase>& param) {
                           return std::string(param.param.name);
                         });

// Lines from a pipe: after the last one the program ends at the next prompt.
TEST(e2e, endofpipeafterlines) {
  const outcome result = run_tool(workedlist, "smith\nrao\n", {"x", "x"});
  EXPECT_EQ(result.output, banner(3) + search(resultline("Smith", "John", "555.0101")) +
                               search(raoresult) + searchprompt + "\n")
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

/* ---------------- Stops, resizes and signals while a line is typed ---------------- */

// Ctrl-Z at the search prompt: stopped with the terminal as found (echo
// on), and after the continue the prompt and the text typed so far are
// shown again and editing goes on, in the C locale too. At a dumb terminal
// the terminal's own line input goes on with echo, though the terminal
// itself has dropped what was typed before the Ctrl-Z, as it does for every
// program. A resize while a line is edited redraws it too.
struct interruptcase {
  const char* name;
  std::vector<std::string> environment;
  bool resize;  // else stopped and continued, twice
  bool editor = true;
};

void PrintTo(const interruptcase& c, std::ostream* os) { *os << c.name; }

class interruptedline : public testing::TestWithParam<interruptcase> {};

TEST_P(interruptedline, goesonwiththetexttypedsofar) {
  const interruptcase& c = GetParam();
  const bool editor = c.editor;
  session run(atterminal(c.environment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("ra");
  ASSERT_TRUE(run.waitfortext(searchprompt + "ra")) << run.finish();
  const std::string redrawn = "\r\x1b[J" + searchprompt + "ra";
  for (std::size_t round = 0; round < (c.resize ? 1 : 2); ++round) {
    if (c.resize) {
      run.resize(30, 100);
    } else {
      run.typesignal("\x1a");
      ASSERT_TRUE(run.waitforstop()) << run.finish();
      EXPECT_TRUE(run.terminalasfound()) << "stopped with the editor's settings";
      run.sendsignal(SIGCONT);
      ASSERT_TRUE(run.waitforcontinue()) << run.finish();
    }
    if (editor) {
      ASSERT_TRUE(run.waitforcount(redrawn, round + 1)) << run.finish();
    }
  }
  run.typeline(editor ? "o\r" : "rao\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_TRUE(endswith(withoutpastemode(result.screen), "rao\r\n" + searched(raoresult))) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, interruptedline,
    testing::Values(interruptcase{"ctrlzlineeditor", editorenvironment, false},
                    interruptcase{"ctrlzclocale", plainlocaleenvironment, false},
                    interruptcase{"ctrlzdumbterminal", dumbterminalenvironment, false, false},
                    interruptcase{"resizelineeditor", editorenvironment, true}),
    [](const testing::TestParamInfo<interruptcase>& param) {
      return std::string(param.param.name);
    });

// Ctrl-C and Ctrl-\ while a line is edited: the program dies by the signal
// with the terminal as found and bracketed paste off again.
struct editsignalcase {
  const char* name;
  std::string typed;
  int death;
};

void PrintTo(const editsignalcase& c, std::ostream* os) { *os << c.name; }

class signalatprompt : public testing::TestWithParam<editsignalcase> {};

TEST_P(signalatprompt, diesbyitandrestoresterminal) {
  session run(atterminal());
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("ra");
  ASSERT_TRUE(run.waitfortext(searchprompt + "ra")) << run.finish();
  run.typeline("x");
  ASSERT_TRUE(run.waitfortext(searchprompt + "rax")) << run.finish();
  run.typeline("\x1b[D");
  ASSERT_TRUE(run.waitfortext("rax\r\x1b[28C")) << run.finish();
  run.typesignal(GetParam().typed);
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), killedby(GetParam().death)) << result;
  // Ctrl-C shows after the end of the line, which stays on the screen, as
  // the terminal's own echo shows it in a shell.
  EXPECT_EQ(result.rawscreen.find("^C") != std::string::npos, GetParam().death == SIGINT) << result;
  if (GetParam().death == SIGINT) {
    EXPECT_NE(result.screen.find(searchprompt + "rax\r\x1b[28C\r\x1b[29C^C"), std::string::npos)
        << result;
  }
  // The terminal may still echo the control key after the program has gone.
  const std::size_t lastoff = result.rawscreen.rfind("\x1b[?2004l");
  EXPECT_TRUE(lastoff != std::string::npos && lastoff > result.rawscreen.rfind("\x1b[?2004h"))
      << "bracketed paste left on\n"
      << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(e2e, signalatprompt,
                         testing::Values(editsignalcase{"ctrlc", "\x03", SIGINT},
                                         editsignalcase{"ctrlbackslash", "\x1c", SIGQUIT}),
                         [](const testing::TestParamInfo<editsignalcase>& param) {
                           return std::string(param.param.name);
                         });

// Started with SIGHUP ignored (nohup), the program stays alive on a SIGHUP
// at the key wait and still answers the key.
TEST(e2e, nohupkeepsrunningonsighup) {
  options how;
  how.input = "SM\n";
  how.ignored = {SIGHUP};
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.sendsignal(SIGHUP);
  run.sendsignal(SIGHUP);
  ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.output, banner(3) + search(smresults)) << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

/* ---------------- Nothing from the list drives the terminal ---------------- */

// Control bytes of a field show as '?' on a terminal, one column each; to a
// pipe they go byte for byte.
const std::string evillist = "Evil\x1b[31mRed Bell\x07\x08 555\x7f\x01\n";

TEST(e2e, controlbytesshowasquestionmarksonaterminal) {
  options how;
  how.list = evillist;
  how.input = "evil\n";
  how.out = outputkind::terminal;
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.screen,
            onscreen(banner(1) + search(resultline("Evil?[31mRed", "Bell??", "555??"))))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

TEST(e2e, controlbytesgorawtoapipe) {
  const outcome result = run_tool(evillist, "evil\n", {"q"});
  EXPECT_EQ(result.output,
            banner(1) + search(resultline("Evil\x1b[31mRed", "Bell\x07\x08", "555\x7f\x01")))
      << result;
}

/* ---------------- The length rule at the editor ---------------- */

// A line of 80 characters or more is too long. At a list of ASCII names the
// limit counts bytes, and the editor takes such a line: Enter then shows the
// message and one key ends the program with status 1, as from a pipe. At a
// list with names beyond ASCII the limit counts characters, and the editor
// refuses the 80th with a bell (a paste is cut there): the session goes on.
// In the C locale the editor edits bytes and leaves the rule to the search.
enum class toolong { ends, refused, neither };

struct lengthcase {
  const char* name;
  std::string list;
  std::string keys;
  toolong answer;
  std::vector<std::string> environment = editorenvironment;
};

void PrintTo(const lengthcase& c, std::ostream* os) { *os << c.name; }

class editedlength : public testing::TestWithParam<lengthcase> {};

std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}

TEST_P(editedlength, endsorrefusesat80characters) {
  const lengthcase& c = GetParam();
  session run(terminalrun(c.list, c.environment));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(c.keys + "\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  const bool ends = c.answer == toolong::ends;
  EXPECT_TRUE(endswith(
      result.screen, onscreen("\n" + (ends ? toolongmessage : "** No matches **" + repeatprompt))))
      << result;
  EXPECT_EQ(describe(result.status), ends ? "exit 1" : "exit 0") << result;
  EXPECT_EQ(occurrences(result.rawscreen, "\a"), c.answer == toolong::refused ? 1U : 0U) << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

const std::string asciilist = workedlist;
const std::string pasted300 = "\x1b[200~" + std::string(300, 'z') + "\x1b[201~";

INSTANTIATE_TEST_SUITE_P(
    e2e, editedlength,
    testing::Values(
        lengthcase{"asciibytes79", asciilist, std::string(79, 'z'), toolong::neither},
        lengthcase{"asciibytes80", asciilist, std::string(80, 'z'), toolong::ends},
        lengthcase{"asciibytes300", asciilist, std::string(300, 'z'), toolong::ends},
        lengthcase{"asciipasted300", asciilist, pasted300, toolong::ends},
        lengthcase{"utf8characters79", keyboardlist, times(79, "\xc3\xa9"), toolong::neither},
        lengthcase{"utf8characters80", keyboardlist, times(80, "\xc3\xa9"), toolong::refused},
        lengthcase{"utf8bytes80", keyboardlist, std::string(80, 'z'), toolong::refused},
        lengthcase{"utf8pasted300", keyboardlist, pasted300, toolong::refused},
        lengthcase{"utf8listclocale80", keyboardlist, std::string(80, 'z'), toolong::ends,
                   plainlocaleenvironment}),
    [](const testing::TestParamInfo<lengthcase>& param) { return std::string(param.param.name); });

// Lines typed at the terminal with standard output to a file: no editor, so
// the file holds the dialogue alone, free of editing codes.
TEST(e2e, typedlinestoafile) {
  options how = atterminal();
  how.out = outputkind::file;
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(
      "rxo\x08\x08"
      "ao\r");  // the terminal's own erase, Ctrl-H on this one
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, banner(5) + search(raoresult)) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

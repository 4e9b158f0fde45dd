// End-to-end tests of the keys people press at the two prompts: word moves
// and word deletes, keys that must type nothing, keys whose codes arrive
// apart, Tab completion, a paste at the key prompt, the history, a stop at
// the key prompt, and the terminal types that get no editor or no paste.
#include "e2e_harness.h"

namespace {

using std::chrono::milliseconds;

const std::string rao = resultline("Rao", "Smita", "555.0102");
const std::string anne = resultline("Anne", "Small", "555.0103");

options atterminal(const std::string& list = workedlist,
                   std::vector<std::string> environment = editorenvironment) {
  return terminalrun(list, std::move(environment));
}

// Ends a run that waits at the key prompt with q, and checks a clean end.
outcome quit(session& run) {
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
  return result;
}

// One search typed at the prompt, in pieces gap apart, and the results.
void searchfor(session& run, const std::vector<std::string>& pieces, const std::string& results,
               milliseconds gap = milliseconds(0)) {
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typepieces(pieces, gap);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(results))) << run.shown();
}

}  // namespace

/* ---------------- Editing keys ---------------- */

// Keys typed at the search prompt, then Enter: each edits as its name says,
// or types nothing, under the terminal type given.
struct editcase {
  const char* name;
  std::string keys;
  std::string results;
  std::string term = "TERM=xterm";
};

void PrintTo(const editcase& c, std::ostream* os) { *os << c.name; }

const editcase edits[] = {
    {"ctrlleft", "anne mall\x1b[1;5Ds", anne},
    {"altleft", "anne mall\x1b[1;3Ds", anne},
    {"altb",
     "anne mall\x1b"
     "bs",
     anne},
    {"ctrlrightthenword", "an small\x1b[H\x1b[1;5Cne", anne},
    {"altf",
     "an small\x1b[H\x1b"
     "fne",
     anne},
    {"ctrlleftrxvt", "anne mall\x1bOds", anne, "TERM=rxvt-unicode-256color"},
    // rxvt's own forms with the keypad switch off, also where TERM names
    // another terminal (screen inside rxvt): Ctrl with the arrows as SS3 with
    // a small letter, Alt as Escape before the key's sequence, Shift, Ctrl
    // and Ctrl+Shift with Delete as CSI 3 $, ^ and @.
    {"ctrlleftrxvtinscreen", "anne mall\x1bOds", anne, "TERM=screen-256color"},
    {"ctrlrightrxvtinscreen", "an small\x1b[H\x1bOcne", anne, "TERM=screen-256color"},
    {"altleftrxvt", "anne mall\x1b\x1b[Ds", anne, "TERM=rxvt-unicode-256color"},
    {"altrightrxvt", "an small\x1b[H\x1b\x1b[Cne", anne, "TERM=rxvt-unicode-256color"},
    {"altleftss3", "anne mall\x1b\x1bODs", anne},
    {"altrightss3", "an small\x1b[H\x1b\x1bOCne", anne},
    {"altctrlleftrxvt", "anne mall\x1b\x1bOds", anne, "TERM=vt220"},
    {"altdeleterxvt", "rao junk\x1b[1;5D\x1b\x1b[3~", rao, "TERM=rxvt-unicode-256color"},
    {"shiftleftrxvtinvt220", "ro\x1b[da", rao, "TERM=vt220"},
    {"shiftdeleterxvtinvt220", "xrao\x1b[H\x1b[3$", rao, "TERM=vt220"},
    {"ctrldeleterxvtinvt220", "rao junk\x1b[1;5D\x1b[3^", rao, "TERM=vt220"},
    {"ctrlshiftdeleterxvtinvt220", "rao junk\x1b[1;5D\x1b[3@", rao, "TERM=vt220"},
    // Alt with a key that has no word job types nothing, and moves nothing.
    {"althomerxvt", "ra\x1b\x1b[Ho", rao, "TERM=rxvt-unicode-256color"},
    // st's Delete with the keypad switch off, whatever TERM says; CSI P
    // with parameters is Shift+F1, which deletes nothing.
    {"deletest", "xrao\x1b[H\x1b[P", rao, "TERM=st-256color"},
    {"deletestinvt220", "xrao\x1b[H\x1b[P", rao, "TERM=vt220"},
    {"shiftf1", "xrao\x1b[H\x1b[1;2P", ""},
    // The linux entry has no Alt keys: the xterm forms move by word there.
    {"altleftlinux", "anne mall\x1b[1;3Ds", anne, "TERM=linux"},
    {"altright", "an small\x1b[H\x1b[1;3Cne", anne},
    {"altrightlinux", "an small\x1b[H\x1b[1;3Cne", anne, "TERM=linux"},
    // End after Ctrl-A: rxvt's CSI 8 ~, and the sun entry's own kend.
    {"csi8tildeend", "ra\x01\x1b[8~o", rao},
    {"kendsun", "ra\x01\x1b[220zo", rao, "TERM=sun"},
    {"shiftleft", "ro\x1b[1;2Da", rao},
    {"shifthome", "ao\x1b[1;2Hr", rao},
    {"shiftdelete", "xrao\x1b[H\x1b[3;2~", rao},
    {"ctrldelete", "rao junk\x1b[1;5D\x1b[3;5~", rao},
    {"altd",
     "rao junk\x1b[1;5D\x1b"
     "d",
     rao},
    {"altbackspace", "rao junk\x1b\x7f", rao},
    {"controlhisbackspacevt220", "raox\x08", rao, "TERM=vt220"},
    // The phone number 555.0102, the digits typed on the keypad.
    {"keypaddigits", "555\x1bOp\x1bOq\x1bOp\x1bOr", resultline("Smita", "Rao", "555.0102")},
    {"f5", "ra\x1b[15~o", rao},
    {"pgdn", "ra\x1b[6~o", rao},
    {"insert", "ra\x1b[2~o", rao},
    {"f12shift", "ra\x1b[24;2~o", rao},
    {"unknowncsi", "ra\x1b[99;9Zo", rao},
    {"altx", "ra\x1bxo", rao},
    {"altcolon", "ra\x1b:o", rao},
    {"altutf8", "ra\x1b\xc3\xa9o", rao},
    {"alttabbacktab", "ra\x1b\to", rao},
    {"pastedtab", "\x1b[200~anne\tsmall\x1b[201~", anne},
};

class editingkey : public testing::TestWithParam<editcase> {};

TEST_P(editingkey, editsasitsnamesays) {
  session run(atterminal(workedlist, {"LC_ALL=C.UTF-8", GetParam().term}));
  searchfor(run, {GetParam().keys + "\r"}, GetParam().results);
  quit(run);
}

INSTANTIATE_TEST_SUITE_P(e2e, editingkey, testing::ValuesIn(edits),
                         [](const testing::TestParamInfo<editcase>& param) {
                           return std::string(param.param.name);
                         });

// Keypad Enter ends the line as Enter does.
TEST(e2e, keypadenterendstheline) {
  session run(atterminal());
  searchfor(run, {"rao\x1bOM"}, rao);
  quit(run);
}

/* ---------------- Keys whose codes arrive apart ---------------- */

// A slow link splits a key press: its later codes may come up to 100 ms
// after the first, and the key is still one key that types nothing. A lone
// Escape, then Enter a while later, searches what is typed.
struct apartcase {
  const char* name;
  std::vector<std::string> pieces;  // typed after "ra" at the search prompt, then "o"
};

void PrintTo(const apartcase& c, std::ostream* os) { *os << c.name; }

class keyapart : public testing::TestWithParam<apartcase> {};

TEST_P(keyapart, atthesearchpromptisonekey) {
  session run(atterminal());
  std::vector<std::string> pieces{"ra"};
  pieces.insert(pieces.end(), GetParam().pieces.begin(), GetParam().pieces.end());
  pieces.emplace_back("o\r");
  searchfor(run, pieces, rao, milliseconds(30));
  quit(run);
}

TEST_P(keyapart, atthekeypromptisonekey) {
  options how;
  how.input = "SM\nrao\nanne\n";
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.typeapart(GetParam().pieces, milliseconds(30));
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, banner(3) + search(smresults) + search(rao)) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, keyapart,
                         testing::Values(apartcase{"ctrlright", {"\x1b", "[1;5", "C"}},
                                         apartcase{"f5", {"\x1b[1", "5~"}},
                                         apartcase{"altx", {"\x1b", "x"}},
                                         apartcase{"altup", {"\x1b", "\x1b", "[A"}}),
                         [](const testing::TestParamInfo<apartcase>& param) {
                           return std::string(param.param.name);
                         });

TEST(e2e, escapethenenterlatersearches) {
  session run(atterminal());
  searchfor(run, {"rao", "\x1b", "\r"}, rao, milliseconds(400));
  quit(run);
}

/* ---------------- The history ---------------- */

// An empty search lists everybody but is no earlier search: Up after it
// brings back the search before.
TEST(e2e, emptysearchstaysoutofthehistory) {
  session run(atterminal());
  searchfor(run, {"rao\r"}, rao);
  run.type("x");
  searchfor(run, {"\r"}, everyone);
  run.type("x");
  searchfor(run, {"\x1b[A\r"}, rao);
  quit(run);
}

/* ---------------- Tab completion ---------------- */

const std::string namelist =
    "Olga Petrova 555.0201\n"
    "Anna Smith 555.0202\n"
    "Annette Smithers 555.0203\n"
    "Zo\xc3\xab Lindqvist 555.0204\n"
    "Mary-Jane Watkins 555.0205\n";

// Keys typed with Tab, then Enter: the line as completed is searched.
struct tabcase {
  const char* name;
  std::string keys;
  std::string results;
  std::string shown;  // on the screen after the keys, before Enter
  std::string list = namelist;
  std::string line{};  // when set: how the line ends on the screen at Enter
};

void PrintTo(const tabcase& c, std::ostream* os) { *os << c.name; }

const std::string annas =
    resultline("Anna", "Smith", "555.0202") + resultline("Annette", "Smithers", "555.0203");

// Names with DEL, and a line that is not valid UTF-8 with 0x9B, the 8-bit
// CSI, in a UTF-8 list; the same bytes in a legacy code page, where 0x9B is
// a letter.
const std::string controllist =
    "Ev\x7Fil Do\xC3\xAB 555.0301\n"
    "Ev\x9B"
    "a Doe 555.0302\n"
    "Eve Lind\xC3\xB6 555.0303\n";
const std::string legacycontrollist =
    "Ev\x7Fil D\xF6r 555.0301\n"
    "Ev\x9B"
    "a Doe 555.0302\n";

// Names that Tab must not complete past what the line can hold as the list
// has it: a C1 control in a UTF-8 list, and a Latin-1 letter at a UTF-8
// locale, where the same bytes would be no character.
const std::string c1list =
    "C1\xc2\x9b"
    "3 Doe 555.0401\n";
const std::string latin1list =
    "Lat\xedn Ca\xf1"
    "a 555.0402\n";
// Two people of one name, and a UTF-8 list with U+202E, the right-to-left
// override, and U+009B, the C1 CSI, in names.
const std::string samenamelist = "Ann Lee 555.0401\nAnna Kim 555.0402\nAnn Lee 555.0403\n";
const std::string bidilist =
    "Ev\xE2\x80\xAEil Doe 555.0501\nEv\xC2\x9B"
    "a Doe 555.0502\n";

const tabcase tabs[] = {
    {"onematchreverse", "petrov\t", resultline("Petrova", "Olga", "555.0201"), "Petrova Olga"},
    {"sharedstart", "smi\t",
     resultline("Smith", "Anna", "555.0202") + resultline("Smithers", "Annette", "555.0203"),
     "Smith"},
    {"foldedspelling", "zoe\t",
     "Zo\xc3\xab                Lindqvist          555.0204"
     "                \n",
     "Zo\xc3\xab Lindqvist"},
    {"hyphenasspace", "mary\t", resultline("Mary Jane", "Watkins", "555.0205"),
     "Mary Jane Watkins"},
    {"nothingtoaddbell", "ann\t", annas, "\a"},
    {"secondtablists", "ann\t\t", annas, "\nAnna Smith\nAnnette Smithers\n"},
    {"nomatchbell", "zz\t", "", "\a"},
    {"numberplaysnopart", "0201\t", resultline("Olga", "Petrova", "555.0201"), "\a"},
    {"controlslistedhidden", "ev\t\t",
     "Ev?il              Do\xC3\xAB                555.0301                \n" +
         resultline("Ev?a", "Doe", "555.0302") +
         "Eve                Lind\xC3\xB6              555.0303                \n",
     "\nEv?il Do\xC3\xAB\nEv?a Doe\nEve Lind\xC3\xB6\n", controllist},
    {"legacylettersstay", "ev\t\t",
     resultline("Ev?il", "D\xF6r", "555.0301") + resultline("Ev\x9B"
                                                            "a",
                                                            "Doe", "555.0302"),
     "\nEv?il D\xF6r\nEv\x9B"
     "a Doe\n",
     legacycontrollist},
    // Tab writes nothing of "C1?3": the search for what the line holds
    // still finds the name.
    {"stopsbeforeac1control", "c1\t\t",
     "C1?3               Doe                555.0401                \n", searchprompt + "c1",
     c1list, searchprompt + "c1"},
    {"stopsbeforealetterthelocalecannotshow", "la\t",
     resultline("Lat\xedn",
                "Ca\xf1"
                "a",
                "555.0402"),
     searchprompt + "Lat", latin1list, "\r\x1b[J" + searchprompt + "Lat"},
    {"samenamelistedonce", "ann\t\t",
     resultline("Ann", "Lee", "555.0401") + resultline("Anna", "Kim", "555.0402") +
         resultline("Ann", "Lee", "555.0403"),
     "\nAnn Lee (2)\nAnna Kim\n", samenamelist},
    {"bidiandc1listedhidden", "ev\t\t",
     resultline("Ev?il", "Doe", "555.0501") + resultline("Ev?a", "Doe", "555.0502"),
     "\nEv?il Doe\nEv?a Doe\n", bidilist},
};

class tabkey : public testing::TestWithParam<tabcase> {};

TEST_P(tabkey, completesthename) {
  session run(atterminal(GetParam().list));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline(GetParam().keys);
  EXPECT_TRUE(run.waitforlines(GetParam().shown)) << run.shown();
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), GetParam().line + "\r\n" + searched(GetParam().results)))
      << run.shown();
  quit(run);
}

INSTANTIATE_TEST_SUITE_P(e2e, tabkey, testing::ValuesIn(tabs),
                         [](const testing::TestParamInfo<tabcase>& param) {
                           return std::string(param.param.name);
                         });

// The list below the line holds a screenful at most, then how many more,
// and the prompt comes back with the text.
TEST(e2e, tablistsascreenfulatmost) {
  session run(atterminal(namelist));
  run.resize(5, 80);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("\t\t");
  EXPECT_TRUE(run.waitforlines("\nOlga Petrova\nAnna Smith\nAnnette Smithers\nand 2 more\n"))
      << run.shown();
  EXPECT_TRUE(run.waitfortext(searchprompt)) << run.shown();
  run.typeline("\x15zz\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  quit(run);
}

/* ---------------- A paste at the key prompt ---------------- */

// Where the editor has paste on, a paste at the key prompt is "try again",
// never Q, and its text is typed at the next prompt, line ends included.
TEST(e2e, pasteatthekeypromptisthenextsearch) {
  session run(atterminal());
  searchfor(run, {"zz\r"}, "");
  run.type("\x1b[200~smith\rrao\r\x1b[201~");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(resultline("Smith", "John", "555.0101"))))
      << run.shown();
  run.type("x");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(rao))) << run.shown();
  quit(run);
}

TEST(e2e, pastedqdoesnotquit) {
  session run(atterminal());
  searchfor(run, {"zz\r"}, "");
  run.type("\x1b[200~q\x1b[201~");
  ASSERT_TRUE(run.waitfortext(searchprompt + "q")) << run.finish();
  run.typeline("\x7frao\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  EXPECT_TRUE(endswith(run.shown(), searched(rao))) << run.shown();
  quit(run);
}

/* ---------------- A stop at the key prompt ---------------- */

// After Ctrl-Z and a continue at the key prompt, the prompt shows again.
TEST(e2e, keypromptshownagainaftercontinue) {
  session run(atterminal());
  searchfor(run, {"rao\r"}, rao);
  run.typesignal("\x1a");
  ASSERT_TRUE(run.waitforstop()) << run.finish();
  run.sendsignal(SIGCONT);
  ASSERT_TRUE(run.waitforcontinue()) << run.finish();
  ASSERT_TRUE(run.waitforcount("Press any key to try again, or 'Q' to quit", 2)) << run.finish();
  quit(run);
}

/* ---------------- Terminal types ---------------- */

// The paste switches go only to a terminal whose entry (or kind) has them,
// and TERM=dumb gets the terminal's own line input.
struct termcase {
  const char* name;
  std::string term;
  bool paste;
  bool editor;
};

void PrintTo(const termcase& c, std::ostream* os) { *os << c.name; }

class terminaltype : public testing::TestWithParam<termcase> {};

TEST_P(terminaltype, getswhatittakes) {
  session run(atterminal(workedlist, {"LC_ALL=C.UTF-8", "TERM=" + GetParam().term}));
  searchfor(run, {"rao\x1b[D\r"}, GetParam().editor ? rao : "");
  const outcome result = quit(run);
  EXPECT_EQ(result.rawscreen.find("\x1b[?2004h") != std::string::npos, GetParam().paste) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, terminaltype,
                         testing::Values(termcase{"xterm256color", "xterm-256color", true, true},
                                         termcase{"linux", "linux", false, true},
                                         termcase{"vt220", "vt220", false, true},
                                         termcase{"dumb", "dumb", false, false}),
                         [](const testing::TestParamInfo<termcase>& param) {
                           return std::string(param.param.name);
                         });

// With TERM unset, empty or naming no terminfo entry, the keys mean what the
// xterm and VT forms say (Left, Delete, Home, Right, Delete make rxaoz rao),
// and nothing tells of the missing entry: the first prompt follows the
// banner, nothing else mentions a terminal, and standard error stays empty.
struct noentrycase {
  const char* name;
  const char* term;  // null: unset
};

void PrintTo(const noentrycase& c, std::ostream* os) { *os << c.name; }

class noentry : public testing::TestWithParam<noentrycase> {};

TEST_P(noentry, editswiththextermformsandsaysnothing) {
  const testterm term(GetParam().term);
  session run(atterminal(workedlist, {"LC_ALL=C.UTF-8"}));
  searchfor(run, {"rxaoz\x1b[D\x1b[3~\x1b[H\x1b[C\x1b[3~\r"}, rao);
  const outcome result = quit(run);
  const std::string& screen = result.screen;
  const std::string start = onscreen(banner(3)) + searchprompt;
  EXPECT_EQ(screen.compare(0, start.size(), start), 0) << result;
  EXPECT_EQ(screen.find("terminal"), std::string::npos) << result;
  EXPECT_EQ(result.rawscreen.find("\x1b[?2004h"), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, noentry,
                         testing::Values(noentrycase{"unset", nullptr}, noentrycase{"empty", ""},
                                         noentrycase{"unknown", "nosuchterminal"}),
                         [](const testing::TestParamInfo<noentrycase>& param) {
                           return std::string(param.param.name);
                         });

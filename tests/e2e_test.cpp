// End-to-end tests: the built telquin run as a person at a terminal runs it,
// through the harness in e2e_harness.h. Each case states the list, the typed
// lines and keys, and the whole output and end that a person sees.
#include "e2e_harness.h"

/* ---------------- The dialogue ---------------- */

struct dialoguecase {
  const char* name;
  std::string list;
  std::string input;
  std::vector<std::string> keys;
  std::string output;  // the whole of standard output
  std::string status;
};

void PrintTo(const dialoguecase& c, std::ostream* os) { *os << c.name; }

class dialogue : public testing::TestWithParam<dialoguecase> {};

TEST_P(dialogue, showsexactlythis) {
  const dialoguecase& c = GetParam();
  const outcome result = run_tool(c.list, c.input, c.keys);
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_EQ(describe(result.status), c.status) << result;
  EXPECT_EQ(result.screen, "") << "a key was echoed\n" << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, dialogue,
    testing::Values(
        dialoguecase{
            "workedexample", workedlist, "SM\n", {"q"}, banner(3) + search(smresults), "exit 0"},
        dialoguecase{
            "capitalq", workedlist, "SM\n", {"Q"}, banner(3) + search(smresults), "exit 0"},
        dialoguecase{"nomatch", workedlist, "Bob\n", {"q"}, banner(3) + search(""), "exit 0"},
        dialoguecase{"anotherkey",
                     workedlist,
                     "smi\nRAO smita\n",
                     {"x", "q"},
                     banner(3) +
                         search(resultline("Smita", "Rao", "555.0102") +
                                resultline("Smith", "John", "555.0101")) +
                         search(resultline("Rao", "Smita", "555.0102")),
                     "exit 0"},
        dialoguecase{"digitspaceenterescape",
                     workedlist,
                     "a\nj\nanne_s\njohn-smith\ns\n",
                     {"7", " ", "\r", "\x1b", "q"},
                     banner(3) + search(resultline("Anne", "Small", "555.0103")) +
                         search(resultline("John", "Smith", "555.0101")) +
                         search(resultline("Anne", "Small", "555.0103")) +
                         search(resultline("John", "Smith", "555.0101")) +
                         search(resultline("Smita", "Rao", "555.0102") +
                                resultline("Smith", "John", "555.0101") +
                                resultline("Small", "Anne", "555.0103")),
                     "exit 0"},
        // One key press of three codes is one key: one search follows.
        dialoguecase{"arrowkey",
                     workedlist,
                     "SM\nrao\nanne\nx\n",
                     {"\x1b[A", "q"},
                     banner(3) + search(smresults) + search(resultline("Rao", "Smita", "555.0102")),
                     "exit 0"},
        dialoguecase{"toolong",
                     workedlist,
                     std::string(80, 'a') + "\n",
                     {"x"},
                     banner(3) + searchprompt + "\n" + toolongmessage,
                     "exit 1"},
        dialoguecase{"longestline",
                     workedlist,
                     std::string(79, 'a') + "\n",
                     {"q"},
                     banner(3) + search(""),
                     "exit 0"},
        // A CR before the LF is part of the line end, so it does not count.
        dialoguecase{"crlfline",
                     workedlist,
                     std::string(79, 'a') + "\r\nSmall\r\n",
                     {"x", "q"},
                     banner(3) + search("") + search(resultline("Small", "Anne", "555.0103")),
                     "exit 0"},
        // The end of standard input ends the program after the line end,
        // as Q does; a last line without its line end is still searched.
        dialoguecase{"endofinput",
                     workedlist,
                     "SM",
                     {"x"},
                     banner(3) + search(smresults) + searchprompt + "\n",
                     "exit 0"},
        dialoguecase{"noinput", workedlist, "", {}, banner(3) + searchprompt + "\n", "exit 0"},
        // A NUL byte ends the search text; the bytes after it are ignored.
        dialoguecase{"nulinline",
                     workedlist,
                     std::string("SM\0xyz\n", 7) + std::string("\0SM\n", 4),
                     {"x", "q"},
                     banner(3) + search(smresults) + search(everyone),
                     "exit 0"},
        // A list as an editor on Windows writes it: a byte order mark, CR LF
        // line ends, and 0x1A, after which nothing more is read.
        dialoguecase{"windowslist",
                     "\xEF\xBB\xBFJohn Smith 555.0101\r\nSmita Rao 555.0102\r\n\x1a"
                     "Anne Small 555.0103\r\n",
                     "jo\n",
                     {"q"},
                     banner(2) + search(resultline("John", "Smith", "555.0101")),
                     "exit 0"},
        dialoguecase{"emptylist", "", "x\n", {"q"}, banner(0) + search(""), "exit 0"},
        dialoguecase{"oneperson",
                     "Ada Byron 555.0199\n",
                     "b\n",
                     {"q"},
                     banner(1) + search(resultline("Byron", "Ada", "555.0199")),
                     "exit 0"},
        // Problems in the list are reported once, before the banner, and
        // the line of each record still loads.
        dialoguecase{
            "listproblems",
            "John Smith 555.0101\n"
            "Smita 555.0102\n"
            "Anne Small 555.0103 extra\n" +
                std::string(40, 'L') + " Long 555.0104\n" + "Last " + std::string(45, 'W') +
                "\n\n   \n" + "Solo\nSolo\nSolo\nSolo\nSolo\nSolo\nSolo\nSolo\nSolo\n",
            "sm\n",
            {"q"},
            "TelquinList.txt line 2: expected first name, surname and phone number, found 2 "
            "words\n"
            "TelquinList.txt line 3: expected first name, surname and phone number, found 4 "
            "words\n"
            "TelquinList.txt line 4: word 1 is longer than 39 bytes, cut to its first 39\n"
            "TelquinList.txt line 5: expected first name, surname and phone number, found 2 "
            "words; word 2 is longer than 39 bytes, cut to its first 39\n"
            "TelquinList.txt line 8: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt line 9: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt line 10: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt line 11: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt line 12: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt line 13: expected first name, surname and phone number, found 1 "
            "word\n"
            "TelquinList.txt: 3 more lines with problems\n"
            "\n" +
                banner(14) +
                search(resultline("Smita", "555.0102", "") +
                       resultline("Smith", "John", "555.0101") +
                       resultline("Small", "Anne", "555.0103")),
            "exit 0"}),
    [](const testing::TestParamInfo<dialoguecase>& param) {
      return std::string(param.param.name);
    });

/* ---------------- Failures at start ---------------- */

// A list that cannot be read gets the same message as no list at all, and
// the program ends with status 1 after one key.
struct startfailure {
  const char* name;
  listkind kind;
};

void PrintTo(const startfailure& c, std::ostream* os) { *os << c.name; }

class unreadablelist : public testing::TestWithParam<startfailure> {};

TEST_P(unreadablelist, saysmissingandendsafterakey) {
  options how;
  how.kind = GetParam().kind;
  const outcome result = run_tool("", "SM\n", {"x"}, how);
  EXPECT_EQ(result.output, missingmessage) << result;
  EXPECT_EQ(describe(result.status), "exit 1") << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(e2e, unreadablelist,
                         testing::Values(startfailure{"missing", listkind::missing},
                                         startfailure{"directory", listkind::directory}),
                         [](const testing::TestParamInfo<startfailure>& param) {
                           return std::string(param.param.name);
                         });

/* ---------------- Without a terminal, and other streams ---------------- */

// No controlling terminal at all (cron, CI): no key can be read, so the
// repeat prompt acts as Q and a failure ends at once, without a wait.
struct noterminalcase {
  const char* name;
  listkind kind;
  std::string input;
  std::string output;
  std::string status;
};

void PrintTo(const noterminalcase& c, std::ostream* os) { *os << c.name; }

class noterminal : public testing::TestWithParam<noterminalcase> {};

TEST_P(noterminal, endswithoutwaiting) {
  const noterminalcase& c = GetParam();
  options how;
  how.kind = c.kind;
  how.controlling = false;
  const outcome result = run_tool(workedlist, c.input, {}, how);
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_EQ(describe(result.status), c.status) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, noterminal,
    testing::Values(
        noterminalcase{"onesearch", listkind::file, "smith\nrao\n",
                       banner(3) + search(resultline("Smith", "John", "555.0101")), "exit 0"},
        noterminalcase{"missinglist", listkind::missing, "smith\n", missingmessage, "exit 1"},
        noterminalcase{"toolong", listkind::file, std::string(100, 'x') + "\n",
                       banner(3) + searchprompt + "\n" + toolongmessage, "exit 1"}),
    [](const testing::TestParamInfo<noterminalcase>& param) {
      return std::string(param.param.name);
    });

// Standard output to a file holds what a pipe gets, in the same order.
TEST(e2e, outputtofile) {
  options how;
  how.out = outputkind::file;
  const outcome result = run_tool(workedlist, "SM\nzz\n", {"x", "q"}, how);
  EXPECT_EQ(result.output, banner(3) + search(smresults) + search("")) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

// Standard input and output are the terminal itself: the typed line is
// shown as typed (by the line editor, in the C locale too, or at a dumb
// terminal by the terminal's own echo), and the key, read with echo off, is
// not.
struct sessioncase {
  const char* name;
  std::vector<std::string> environment;
  bool editor;
};

void PrintTo(const sessioncase& c, std::ostream* os) { *os << c.name; }

class consolesession : public testing::TestWithParam<sessioncase> {};

TEST_P(consolesession, showsthelinesandnotthekeys) {
  const bool editor = GetParam().editor;
  options how;
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  how.environment = GetParam().environment;
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("SM\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("rao\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(editor ? withoutpastemode(result.screen) : result.screen,
            onscreen(banner(3) + searchprompt) + "SM\r\n" +
                onscreen("\n" + smresults + repeatprompt + searchprompt) + "rao\r\n" +
                onscreen("\n" + resultline("Rao", "Smita", "555.0102") + repeatprompt))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, consolesession,
    testing::Values(sessioncase{"lineeditor", editorenvironment, true},
                    sessioncase{"clocale", plainlocaleenvironment, true},
                    sessioncase{"dumbterminal", dumbterminalenvironment, false}),
    [](const testing::TestParamInfo<sessioncase>& param) { return std::string(param.param.name); });

/* ---------------- Signals during a key wait ---------------- */

// The program dies by the signal, as any terminal program does, and leaves
// the terminal's settings as it found them.
struct signalcase {
  const char* name;
  listkind kind;
  std::string input;
  std::vector<std::string> keysbefore;  // keys answered before the signal
  std::string typed;                    // a control key typed, or empty
  int sent;                             // else a signal sent by kill
  int death;
  std::string output;
};

void PrintTo(const signalcase& c, std::ostream* os) { *os << c.name; }

class signalatkeywait : public testing::TestWithParam<signalcase> {};

TEST_P(signalatkeywait, diesbyitandrestoresterminal) {
  const signalcase& c = GetParam();
  options how;
  how.kind = c.kind;
  how.input = c.input;
  session run(how);
  for (const std::string& key : c.keysbefore) {
    ASSERT_TRUE(run.waitforkey()) << run.finish();
    run.type(key);
  }
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  if (!c.typed.empty()) {
    run.typesignal(c.typed);
  } else {
    run.sendsignal(c.sent);
  }
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), killedby(c.death)) << result;
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, signalatkeywait,
    testing::Values(
        signalcase{
            "ctrlc", listkind::file, "SM\n", {}, "\x03", 0, SIGINT, banner(3) + search(smresults)},
        signalcase{"ctrlbackslash",
                   listkind::file,
                   "SM\n",
                   {},
                   "\x1c",
                   0,
                   SIGQUIT,
                   banner(3) + search(smresults)},
        signalcase{"sigterm",
                   listkind::file,
                   "SM\n",
                   {},
                   "",
                   SIGTERM,
                   SIGTERM,
                   banner(3) + search(smresults)},
        signalcase{"sighup",
                   listkind::file,
                   "SM\n",
                   {},
                   "",
                   SIGHUP,
                   SIGHUP,
                   banner(3) + search(smresults)},
        signalcase{"ctrlcsecondwait",
                   listkind::file,
                   "SM\nrao\n",
                   {"x"},
                   "\x03",
                   0,
                   SIGINT,
                   banner(3) + search(smresults) + search(resultline("Rao", "Smita", "555.0102"))},
        signalcase{"ctrlcaftertoolong",
                   listkind::file,
                   std::string(80, 'a') + "\n",
                   {},
                   "\x03",
                   0,
                   SIGINT,
                   banner(3) + searchprompt + "\n" + toolongmessage},
        signalcase{"sigtermaftermissing",
                   listkind::missing,
                   "",
                   {},
                   "",
                   SIGTERM,
                   SIGTERM,
                   missingmessage}),
    [](const testing::TestParamInfo<signalcase>& param) { return std::string(param.param.name); });

// Ctrl-Z stops the program with the terminal put back; after it is
// continued it waits for its key again in key mode, as often as it is
// stopped.
TEST(e2e, ctrlzstopsandresumes) {
  options how;
  how.input = "SM\n";
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  for (int round = 0; round < 2; ++round) {
    run.typesignal("\x1a");
    ASSERT_TRUE(run.waitforstop()) << run.finish();
    EXPECT_TRUE(run.terminalasfound()) << "stopped in key mode";
    run.sendsignal(SIGCONT);
    ASSERT_TRUE(run.waitforcontinue()) << run.finish();
    ASSERT_TRUE(run.waitforkeymode()) << run.finish();
  }
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.output, banner(3) + search(smresults)) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, "");
}

/* ---------------- Hostile lists ---------------- */

// Lists that no person writes still load, with their problems reported, and
// the program then searches them as any other.
struct hostilelistcase {
  const char* name;
  std::string (*list)();
  std::string input;
  std::string output;
};

void PrintTo(const hostilelistcase& c, std::ostream* os) { *os << c.name; }

std::string onehugeword() { return std::string(10 << 20, 'x'); }

// One line of 10 MB made of 3495253 words.
std::string manywordsoneline() {
  std::string line;
  line.reserve(10 << 20);
  for (int word = 0; word < 3495253; ++word) {
    line += "ab ";
  }
  return line + "\n";
}

std::string allnul() { return std::string(1 << 20, '\0'); }

std::string nulwords() {
  std::string list;
  for (int line = 0; line < 100000; ++line) {
    list += std::string("\0 \0\0 \0\0\0\n", 9);
  }
  return list;
}

const std::string longwordreport = "word 1 is longer than 39 bytes, cut to its first 39";

class hostilelist : public testing::TestWithParam<hostilelistcase> {};

TEST_P(hostilelist, loadsandsearches) {
  const hostilelistcase& c = GetParam();
  const outcome result = run_tool(c.list(), c.input, {"q"});
  EXPECT_EQ(result.output, c.output) << describe(result.status) << result.errors;
  EXPECT_EQ(describe(result.status), "exit 0") << result.errors;
  EXPECT_TRUE(result.terminalkept);
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e, hostilelist,
    testing::Values(
        hostilelistcase{"onehugeword", onehugeword, "\n",
                        "TelquinList.txt line 1: expected first name, surname and phone number, "
                        "found 1 word; " +
                            longwordreport + "\n\n" + banner(1) +
                            search(resultline(std::string(39, 'x'), "", ""))},
        hostilelistcase{"manywordsoneline", manywordsoneline, "AB A\n",
                        "TelquinList.txt line 1: expected first name, surname and phone number, "
                        "found 3495253 words\n\n" +
                            banner(1) + search(resultline("ab", "ab", "ab"))},
        // NUL is no white space: a NUL word is stored as an empty field.
        hostilelistcase{"allnul", allnul, "\n",
                        "TelquinList.txt line 1: expected first name, surname and phone number, "
                        "found 1 word; " +
                            longwordreport + "\n\n" + banner(1) + search(resultline("", "", ""))},
        hostilelistcase{"nulwords", nulwords, "a\n", banner(100000) + search("")}),
    [](const testing::TestParamInfo<hostilelistcase>& param) {
      return std::string(param.param.name);
    });

// Megabytes of random bytes (the same every run): the program loads them,
// reports problems and shows everyone it loaded for an empty search. How
// many people that is follows from the list alone: the lines that hold a
// byte other than white space, up to the first 0x1A.
struct randomlistcase {
  const char* name;
  bool witheof;  // whether 0x1A may occur (it ends the list early)
};

void PrintTo(const randomlistcase& c, std::ostream* os) { *os << c.name; }

class randomlist : public testing::TestWithParam<randomlistcase> {};

TEST_P(randomlist, loadsandshowseveryone) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string list(4 << 20, '\0');
  for (char& c : list) {
    do {
      c = static_cast<char>(byte(random));
    } while (!GetParam().witheof && c == '\x1a');
  }
  const std::string loaded = list.substr(0, list.find('\x1a'));
  int people = 0;
  bool word = false;
  for (char c : loaded + "\n") {
    if (c == '\n') {
      people += word ? 1 : 0;
      word = false;
    } else if (c != ' ' && c != '\t' && c != '\v' && c != '\f' && c != '\r') {
      word = true;
    }
  }

  const outcome result = run_tool(list, "\n", {"q"});
  EXPECT_EQ(describe(result.status), "exit 0") << result.errors;
  EXPECT_TRUE(result.terminalkept);
  EXPECT_EQ(result.errors, "");
  const std::size_t at = result.output.find(banner(people));
  ASSERT_NE(at, std::string::npos) << "expected " << people << " people; found "
                                   << result.output.substr(result.output.find("Telquin phone"), 60);
  const std::string searchpart = result.output.substr(at + banner(people).size());
  ASSERT_TRUE(endswith(searchpart, repeatprompt));
  ASSERT_EQ(searchpart.compare(0, searchprompt.size() + 1, searchprompt + "\n"), 0);
  // Fields hold no white space, so each result line has exactly one LF.
  const std::string results = searchpart.substr(
      searchprompt.size() + 1, searchpart.size() - searchprompt.size() - 1 - repeatprompt.size());
  EXPECT_EQ(occurrences(results, "\n"), static_cast<std::size_t>(people));
  if (GetParam().witheof) {
    EXPECT_LT(people, 10);  // the first 0x1A comes within a few hundred bytes
  } else {
    EXPECT_GT(people, 10000);
  }
}

INSTANTIATE_TEST_SUITE_P(e2e, randomlist,
                         testing::Values(randomlistcase{"anybyte", true},
                                         randomlistcase{"noeofbyte", false}),
                         [](const testing::TestParamInfo<randomlistcase>& param) {
                           return std::string(param.param.name);
                         });

/* ---------------- Hostile search lines ---------------- */

struct hostilelinecase {
  const char* name;
  std::string input;
  std::vector<std::string> keys;
  std::string output;
  std::string status;
};

void PrintTo(const hostilelinecase& c, std::ostream* os) { *os << c.name; }

class hostileline : public testing::TestWithParam<hostilelinecase> {};

TEST_P(hostileline, givesadefinedresult) {
  const hostilelinecase& c = GetParam();
  const outcome result = run_tool(workedlist, c.input, c.keys);
  EXPECT_EQ(result.output, c.output) << result;
  EXPECT_EQ(describe(result.status), c.status) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, "");
}

const std::string toolongrun = banner(3) + searchprompt + "\n" + toolongmessage;

INSTANTIATE_TEST_SUITE_P(
    e2e, hostileline,
    testing::Values(
        hostilelinecase{
            "onemegabyte", std::string(1 << 20, 'S') + "\n", {"x"}, toolongrun, "exit 1"},
        hostilelinecase{
            "onemegabytenolineend", std::string(1 << 20, 'S'), {"x"}, toolongrun, "exit 1"},
        hostilelinecase{"bytes255", std::string(255, 'S') + "\n", {"x"}, toolongrun, "exit 1"},
        hostilelinecase{"bytes256", std::string(256, 'S') + "\n", {"x"}, toolongrun, "exit 1"},
        // The length test counts the bytes after a NUL too.
        hostilelinecase{"nulthentoolong",
                        "SM" + std::string(1, '\0') + std::string(77, 'x') + "\n",
                        {"x"},
                        toolongrun,
                        "exit 1"},
        hostilelinecase{"nulsonly",
                        std::string(79, '\0') + "\n",
                        {"q"},
                        banner(3) + search(everyone),
                        "exit 0"},
        // A lone CR is an ordinary byte of the search text.
        hostilelinecase{"lonecr",
                        "Sm\rith\nSM\r\r\n",
                        {"x", "q"},
                        banner(3) + search("") + search(""),
                        "exit 0"},
        hostilelinecase{"highbytes", "\xff\xfe\x80\n", {"q"}, banner(3) + search(""), "exit 0"}),
    [](const testing::TestParamInfo<hostilelinecase>& param) {
      return std::string(param.param.name);
    });

/* ---------------- Output that cannot be written ---------------- */

// Nobody can see the prompts: the program must end at once (status 1, or
// killed by SIGPIPE) instead of waiting for a line or a key nobody types,
// and leave the terminal as it found it.
bool brokenend(int status) {
  return (WIFEXITED(status) && WEXITSTATUS(status) == 1) ||
         (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
}

struct unwritablecase {
  const char* name;
  outputkind out;
  listkind kind;
  std::string errors;  // what standard error says
};

void PrintTo(const unwritablecase& c, std::ostream* os) { *os << c.name; }

class unwritable : public testing::TestWithParam<unwritablecase> {};

TEST_P(unwritable, endsatonce) {
  const unwritablecase& c = GetParam();
  options how;
  how.out = c.out;
  how.kind = c.kind;
  how.input = "SM\n";
  const outcome result = session(how).finish();
  if (c.out == outputkind::readergone) {
    EXPECT_TRUE(brokenend(result.status)) << result;
  } else {
    EXPECT_EQ(describe(result.status), "exit 1") << result;
  }
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, c.errors);
}

const std::string closederror = "telquin: write error: Bad file descriptor\n";
const std::string fullerror = "telquin: write error: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    e2e, unwritable,
    testing::Values(
        unwritablecase{"closed", outputkind::closed, listkind::file, closederror},
        unwritablecase{"closedmissinglist", outputkind::closed, listkind::missing, closederror},
        unwritablecase{"devfull", outputkind::full, listkind::file, fullerror},
        unwritablecase{"devfullmissinglist", outputkind::full, listkind::missing, fullerror},
        // The reader of the output pipe has gone before the start: SIGPIPE
        // ends the program, as it ends grep.
        unwritablecase{"readergone", outputkind::readergone, listkind::file, ""},
        unwritablecase{"readergonemissinglist", outputkind::readergone, listkind::missing, ""}),
    [](const testing::TestParamInfo<unwritablecase>& param) {
      return std::string(param.param.name);
    });

// As in "telquin | head -c 100": the reader takes the first 100 bytes of a
// long result and goes.
TEST(e2e, readergoneinlongresult) {
  std::string list;
  for (int person = 0; person < 5000; ++person) {
    list += "Person" + std::to_string(person) + " Example 555." + std::to_string(person) + "\n";
  }
  options how;
  how.list = list;
  how.input = "\n";
  session run(how);
  ASSERT_TRUE(run.waitforbytes(100)) << run.finish();
  run.closeoutput();
  const outcome result = run.finish();
  EXPECT_TRUE(brokenend(result.status)) << describe(result.status) << result.errors;
  EXPECT_TRUE(result.terminalkept);
  EXPECT_EQ(result.errors, "");
}

// The reader goes while the program waits for a key: nothing more can be
// shown, so the wait ends at once, without a key, with status 1, whether
// SIGPIPE is ignored or not.
class readergoneatkeywait : public testing::TestWithParam<bool> {};

TEST_P(readergoneatkeywait, endsatoncewithstatus1) {
  options how;
  how.input = "SM\nrao\n";
  if (GetParam()) {
    how.ignored = {SIGPIPE};
  }
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.closeoutput();
  const outcome result = run.finish();
  EXPECT_EQ(describe(result.status), "exit 1") << result;
  EXPECT_EQ(result.output, banner(3) + search(smresults)) << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.screen, "") << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(e2e, readergoneatkeywait, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "sigpipeignored" : "sigpipedefault");
                         });

/* ---------------- Memory failure ---------------- */

// Three million people need 360 MB of tables. When they cannot be had, the
// program says so instead of crashing: under an address-space limit of
// 64 MB in a plain build, and under the sanitizers' own allocator with its
// largest allocation cut to 64 MB (the sanitizers reserve terabytes of
// shadow memory, so they cannot start under an address-space limit).
std::string threemillionpeople() {
  std::string list;
  list.reserve(3000000 * 6);
  for (int person = 0; person < 3000000; ++person) {
    list += "a b c\n";
  }
  return list;
}

TEST(e2e, notenoughmemory) {
#ifdef TELQUIN_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve terabytes of shadow memory, so the program cannot "
                  "start under an address-space limit";
#endif
  options how;
  how.addresslimit = rlim_t{64} << 20;
  const outcome result = run_tool(threemillionpeople(), "a\n", {"x"}, how);
  EXPECT_EQ(result.output, memorymessage) << describe(result.status) << result.errors;
  EXPECT_EQ(describe(result.status), "exit 1") << result.errors;
  EXPECT_TRUE(result.terminalkept);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "");
}

// A search by name says it on standard error, as a command does.
TEST(e2e, notenoughmemoryinthesearch) {
#ifdef TELQUIN_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve terabytes of shadow memory, so the program cannot "
                  "start under an address-space limit";
#endif
  options how;
  how.addresslimit = rlim_t{64} << 20;
  how.arguments = {"a"};
  const outcome result = run_tool(threemillionpeople(), "", {}, how);
  EXPECT_EQ(result.output, "") << result;
  EXPECT_EQ(result.errors, "telquin: Not enough memory to load the TelquinList phone number list\n")
      << result;
  EXPECT_EQ(describe(result.status), "exit 2") << result;
}

TEST(e2e, notenoughmemorysanitizerallocator) {
#ifndef TELQUIN_SANITIZED
  GTEST_SKIP() << "only a sanitizer build has an allocator with a size limit of its own";
#endif
  options how;
  how.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=64"};
  const outcome result = run_tool(threemillionpeople(), "a\n", {"x"}, how);
  EXPECT_EQ(result.output, memorymessage) << describe(result.status) << result.errors;
  EXPECT_EQ(describe(result.status), "exit 1") << result.errors;
  EXPECT_TRUE(result.terminalkept);
  EXPECT_EQ(result.screen, "");
  // The allocator warns of the refused allocation; it must report nothing.
  EXPECT_EQ(result.errors.find("ERROR"), std::string::npos) << result.errors;
}

// The terminal is closed while the program waits for a key: it ends
// promptly, by the hangup that the shell passes on or, when it sees first
// that key input has ended, as Q does.
TEST(e2e, terminalclosedatkeywait) {
  options how;
  how.input = "SM\n";
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.hangup();
  const outcome result = run.finish();
  EXPECT_TRUE(describe(result.status) == killedby(SIGHUP) || describe(result.status) == "exit 0")
      << result;
  EXPECT_EQ(result.output, banner(3) + search(smresults)) << result;
  EXPECT_EQ(result.errors, "");
}

// The example session of the README, on the list that ships with the
// program, typed at the terminal: the screen shows exactly that session.
TEST(e2e, readmesession) {
  std::ifstream shipped(std::string(TELQUIN_SOURCE_DIR) + "/examples/TelquinList.txt",
                        std::ios::binary);
  ASSERT_TRUE(shipped) << "no examples/TelquinList.txt";
  options how;
  how.list.assign(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>());
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  how.environment = editorenvironment;
  session run(how);
  const char* const lines[] = {"sm\n", "o\n", "zz\n"};
  for (const char* line : lines) {
    ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
    run.typeline(line);
    ASSERT_TRUE(run.waitforkey()) << run.finish();
    run.type(line == lines[2] ? "q" : "x");
  }
  const outcome result = run.finish();
  EXPECT_EQ(withoutpastemode(result.screen),
            onscreen(banner(24) + searchprompt + "sm\n\n" +
                     resultline("Smita", "Rao", "+44 20 7946 0958") +
                     resultline("Smith", "John", "555 0142") +
                     resultline("Small", "Anne", "(555) 0199") + repeatprompt + searchprompt +
                     "o\n\n" + resultline("OLGA", "PETROVA", "+7 495 555 0177") +
                     resultline("Okafor", "Grace", "555 0171") + repeatprompt + searchprompt +
                     "zz\n\n** No matches **" + repeatprompt))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
  EXPECT_EQ(result.errors, "");
}

// End-to-end: lists from anywhere and errors that are said. A list from a
// pipe, a FIFO, /dev/stdin or standard input itself (-f -) is read once and
// loads as a file does; a device that never ends gets a message; output
// that cannot be written is said on standard error; nothing from a list or
// a file name drives the terminal, while pipes get every byte.
#include <sys/stat.h>

#include <thread>

#include "e2e_harness.h"

namespace {

const std::string pipelist = "Pipe Person 555.1234\n";
const std::string piperow = resultline("Pipe", "Person", "555.1234");

/* ---------------- Lists that can be read only once ---------------- */

struct readoncecase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const readoncecase& c, std::ostream* os) { *os << c.name; }

class readonce : public testing::TestWithParam<readoncecase> {};

// Standard input holds the list; the search is on the command line.
TEST_P(readonce, searchesthelistonstandardinput) {
  options how;
  how.arguments = GetParam().arguments;
  const outcome result = run_tool("Other Name 555-0000\n", pipelist, {}, how);
  EXPECT_EQ(result.output, piperow) << result;
  EXPECT_EQ(result.errors, "") << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, readonce,
                         testing::Values(readoncecase{"dash", {"-f", "-", "pipe"}},
                                         readoncecase{"devstdin", {"-f", "/dev/stdin", "pipe"}},
                                         readoncecase{"procfd", {"-f", "/proc/self/fd/0", "pipe"}}),
                         [](const testing::TestParamInfo<readoncecase>& param) {
                           return std::string(param.param.name);
                         });

// A FIFO of its own, written by a thread once the program opens it, as a
// process substitution (<(iconv ...)) is.
class fifolist {
 public:
  explicit fifolist(std::string bytes) : bytes_(std::move(bytes)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "telquin-fifo-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      path_ = folder_ + "/list";
      mkfifo(path_.c_str(), 0600);
    }
    writer_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      for (std::size_t at = 0; fd >= 0 && at < bytes_.size();) {
        const ssize_t wrote = write(fd, bytes_.data() + at, bytes_.size() - at);
        if (wrote <= 0) {
          break;
        }
        at += static_cast<std::size_t>(wrote);
      }
      if (fd >= 0) {
        close(fd);
      }
    });
  }
  ~fifolist() {
    // A program that never opened it: open it here, so that the writer ends.
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0) {
      close(fd);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  fifolist(const fifolist&) = delete;
  fifolist& operator=(const fifolist&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string bytes_;
  std::string folder_;
  std::string path_;
  std::thread writer_;
};

TEST(e2e, searchonafifo) {
  const fifolist fifo(pipelist);
  options how;
  how.arguments = {"-f", fifo.path(), "pipe"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(result.output, piperow) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// The dialogue on a FIFO: loaded once, and never looked at again before a
// search, which would wait for a writer that never comes.
TEST(e2e, dialogueonafifo) {
  const fifolist fifo(pipelist + "Other Name 555.9999\n");
  options how;
  how.arguments = {"-f", fifo.path()};
  const outcome result = run_tool(workedlist, "pipe\nother\n", {"x", "q"}, how);
  EXPECT_EQ(result.output,
            banner(2) + search(piperow) + search(resultline("Other", "Name", "555.9999")))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// With -f - the list is standard input, so the searches are typed at the
// terminal.
TEST(e2e, dialogueonstandardinputtypesatterminal) {
  options how;
  how.arguments = {"-f", "-"};
  how.input = pipelist;
  session run(how);
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("pipe\n");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, banner(1) + search(piperow)) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_TRUE(result.terminalkept) << result;
}

TEST(e2e, dialogueonstandardinputneedsaterminal) {
  options how;
  how.arguments = {"-f", "-"};
  how.controlling = false;
  const outcome result = run_tool(workedlist, pipelist, {}, how);
  EXPECT_EQ(result.output, "") << result;
  EXPECT_EQ(result.errors,
            "telquin: the list comes from standard input, and there is no terminal to type the "
            "searches at; give the NAME to search for on the command line\n")
      << result;
  EXPECT_EQ(describe(result.status), "exit 2") << result;
}

/* ---------------- Lists that never end ---------------- */

const std::string endlesstext =
    "Phone number list /dev/zero cannot be read: it is not a regular file and has not ended "
    "within 1 GiB";
const std::string endless = "***" + endlesstext + "***";

TEST(e2e, endlesslistinthesearch) {
  options how;
  how.arguments = {"-f", "/dev/zero", "x"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(result.output, "") << result;
  EXPECT_EQ(result.errors, "telquin: " + endlesstext + "\n") << result;
  EXPECT_EQ(describe(result.status), "exit 2") << result;
}

// The message, then one key, as for any list that cannot be read.
outcome startfailure(options how, const std::string& message) {
  session run(how);
  if (run.waitfortext(message) && run.waitforkeymode()) {
    run.type("x");
  }
  return run.finish();
}

TEST(e2e, endlesslistinthedialogue) {
  options how;
  how.arguments = {"-f", "/dev/zero"};
  const outcome result = startfailure(how, endless);
  EXPECT_EQ(result.output, "\n\n" + endless) << result;
  EXPECT_EQ(describe(result.status), "exit 1") << result;
}

/* ---------------- Errors that are said ---------------- */

struct writecase {
  const char* name;
  outputkind out;
  std::string errors;
};

void PrintTo(const writecase& c, std::ostream* os) { *os << c.name; }

class searchwrite : public testing::TestWithParam<writecase> {};

TEST_P(searchwrite, failuresaysitsreason) {
  options how;
  how.out = GetParam().out;
  how.arguments = {"smith"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(result.errors, GetParam().errors) << result;
  EXPECT_EQ(describe(result.status), "exit 2") << result;
}

INSTANTIATE_TEST_SUITE_P(
    e2e, searchwrite,
    testing::Values(
        writecase{"devfull", outputkind::full, "telquin: write error: No space left on device\n"},
        writecase{"closed", outputkind::closed, "telquin: write error: Bad file descriptor\n"}),
    [](const testing::TestParamInfo<writecase>& param) { return std::string(param.param.name); });

// As grep: a reader that goes (telquin "" | head -3) ends the search by
// SIGPIPE, on one worker and on three, whichever thread writes the rows.
TEST(e2e, readergoneinthesearch) {
  std::string list;
  for (int person = 0; person < 5000; ++person) {
    list += "Person" + std::to_string(person) + " Example 555." + std::to_string(person) + "\n";
  }
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, std::vector<std::string>{"TELQUIN_THREADS=3"}}) {
    options how;
    how.list = list;
    how.arguments = {""};
    how.environment = environment;
    session run(how);
    ASSERT_TRUE(run.waitforbytes(100)) << run.finish();
    run.closeoutput();
    const outcome result = run.finish();
    EXPECT_EQ(describe(result.status), killedby(SIGPIPE)) << result;
    EXPECT_EQ(result.errors, "") << result;
  }
}

/* ---------------- Nothing drives the terminal ---------------- */

// In a UTF-8 list: a C1 CSI, a right-to-left override, a phone of 24 bytes
// that ends with ESC, a soft hyphen (one column, as terminals show it) and a
// zero-width joiner (which scripts need, so it stays).
const std::string driving =
    "Csi\xC2\x9B"
    "31m Lee 555.0101\n"
    "Rtl\xE2\x80\xAE"
    "dlrow Lee 555.0102\n"
    "Longphone Lee 55501030123456789012345\x1B\n"
    "Soft\xC2\xAD"
    "ness Lee 555.0104\n"
    "Zw\xE2\x80\x8D"
    "j Lee 555.0105\n";

// A row of the surname Lee whose first name takes columns columns on a
// terminal; the phone is ASCII.
std::string row(const std::string& first, std::size_t columns, const std::string& phone) {
  return first + std::string(18 - columns, ' ') + " Lee" + std::string(15, ' ') + " " + phone +
         std::string(phone.size() < 24 ? 24 - phone.size() : 0, ' ') + "\n";
}

TEST(e2e, utf8controlsshowasquestionmarksonaterminal) {
  options how;
  how.list = driving;
  how.input = "\n";
  how.out = outputkind::terminal;
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  const std::string rows = row("Csi?31m", 7, "555.0101") + row("Rtl?dlrow", 9, "555.0102") +
                           row("Longphone", 9, "55501030123456789012345?") +
                           row("Soft\xC2\xADness", 9, "555.0104") +
                           row("Zw\xE2\x80\x8Dj", 3, "555.0105");
  EXPECT_EQ(result.screen, onscreen(banner(5) + search(rows))) << result;
}

// U+009B takes no column, as a control.
TEST(e2e, utf8controlsgorawtoapipe) {
  const outcome result = run_tool(driving, "csi\n", {"q"});
  EXPECT_EQ(result.output, banner(5) + search("Csi\xC2\x9B"
                                              "31m" +
                                              std::string(12, ' ') + " Lee" + std::string(15, ' ') +
                                              " 555.0101" + std::string(16, ' ') + "\n"))
      << result;
}

// In a UTF-8 list a line that is not valid UTF-8 keeps its bytes, but on a
// terminal those from 0x80 to 0x9F, which an 8-bit terminal takes as C1
// controls (0x9B as CSI), show as '?'. In a legacy code page they are
// letters (cp1252's \x8A is S with caron), and stay.
const std::string invalidlinelist =
    "Csi\x9B"
    "31m Lee 555.0101\n"
    "Csa Lind\xC3\xB6 555.0102\n"
    "Zo\xC3\xAB Lee 555.0103\n";
const std::string legacylist =
    "Csi\x9B"
    "31m Lee 555.0101\n"
    "Csa \x8A"
    "imek 555.0102\n";

struct eightbitcase {
  const char* name;
  const std::string* list;
  outputkind out;
  std::string rows;
};

void PrintTo(const eightbitcase& c, std::ostream* os) { *os << c.name; }

class eightbitbytes : public testing::TestWithParam<eightbitcase> {};

TEST_P(eightbitbytes, showasthelistsencodingsays) {
  const eightbitcase& c = GetParam();
  options how;
  how.list = *c.list;
  how.input = "csi\n";
  how.out = c.out;
  session run(how);
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  if (c.out == outputkind::terminal) {
    EXPECT_TRUE(endswith(result.screen, onscreen(search(c.rows)))) << result;
  } else {
    EXPECT_TRUE(endswith(result.output, search(c.rows))) << result;
  }
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

INSTANTIATE_TEST_SUITE_P(
    e2e, eightbitbytes,
    testing::Values(eightbitcase{"utf8terminal", &invalidlinelist, outputkind::terminal,
                                 row("Csi?31m", 7, "555.0101")},
                    eightbitcase{"utf8pipe", &invalidlinelist, outputkind::pipe,
                                 row("Csi\x9B"
                                     "31m",
                                     7, "555.0101")},
                    eightbitcase{"legacyterminal", &legacylist, outputkind::terminal,
                                 row("Csi\x9B"
                                     "31m",
                                     7, "555.0101")}),
    [](const testing::TestParamInfo<eightbitcase>& param) {
      return std::string(param.param.name);
    });

// A file name given with -f goes into messages: on a terminal its control
// bytes are '?'.
TEST(e2e, controlsofafilenameonaterminal) {
  options how;
  how.arguments = {"-f", "\x1B]0;title\a"};
  how.kind = listkind::missing;
  how.out = outputkind::terminal;
  const std::string message =
      "\n\n***Phone number list ?]0;title? cannot be read: No such file or directory***";
  const outcome result = startfailure(how, onscreen(message));
  EXPECT_EQ(result.screen, onscreen(message)) << result;
  EXPECT_EQ(describe(result.status), "exit 1") << result;
}

TEST(e2e, controlsofafilenametoapipe) {
  options how;
  how.arguments = {"-f", "\x1B]0;title\a", "x"};
  const outcome result = run_tool(workedlist, "", {}, how);
  EXPECT_EQ(result.errors,
            "telquin: Phone number list \x1B]0;title\a cannot be read: No such file or "
            "directory\n")
      << result;
}

}  // namespace

// The end-to-end harness: runs the built telquin as a person at a terminal
// runs it. Each run makes a working directory with its own TelquinList.txt,
// opens a fresh pseudo-terminal, and starts the program there as the
// foreground job of a small stand-in shell, so that the terminal is its
// controlling terminal and Ctrl-C and Ctrl-Z reach it as they would from a
// real shell. The search lines go in through a pipe, standard output is
// captured, and keys are typed on the terminal only once the program waits
// for one: its output ends with a prompt and the terminal is in key mode.
// Every wait has a timeout, so a hang fails its case instead of hanging the
// run. Holds the program's texts that the harness waits for, the worked
// example list, and session and run_tool; included by every e2e_*_test.cpp,
// each of which is an end-to-end binary of its own.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

/* ---------------- The program's texts ---------------- */

const std::string searchprompt = "Enter a part of the name: ";
const std::string repeatprompt = "\n\nPress any key to try again, or 'Q' to quit\n\n";
const std::string missingmessage = "\n\n***TelquinList phone number list is missing***";
const std::string toolongmessage =
    "Search string too long!  Re-start the program and stop messing around!\n\n";
const std::string memorymessage =
    "\n\n***Not enough memory to load the TelquinList phone number list***";

inline std::string banner(int people) {
  return "Telquin phone number search: " + std::to_string(people) +
         (people == 1 ? " person on the list\n\n" : " people on the list\n\n");
}

std::string resultline(const std::string& first, const std::string& second,
                       const std::string& phone) {
  char line[256];
  std::snprintf(line, sizeof line, "%-18s %-18s %-24s\n", first.c_str(), second.c_str(),
                phone.c_str());
  return line;
}

// One whole search as the output shows it: the prompt, the line end written
// after the typed line, the result lines (or the no-match text) and the
// repeat prompt.
inline std::string search(const std::string& results) {
  return searchprompt + "\n" + (results.empty() ? "** No matches **" : results) + repeatprompt;
}

// The worked example: three people, two of them found only in the reverse
// pass of "SM".
const std::string workedlist =
    "John Smith 555.0101\n"
    "Smita Rao 555.0102\n"
    "Anne Small 555.0103\n";
const std::string everyone = resultline("John", "Smith", "555.0101") +
                             resultline("Smita", "Rao", "555.0102") +
                             resultline("Anne", "Small", "555.0103");
const std::string smresults = resultline("Smita", "Rao", "555.0102") +
                              resultline("Smith", "John", "555.0101") +
                              resultline("Small", "Anne", "555.0103");

// What a terminal shows for text written to it: LF goes out as CR LF.
std::string onscreen(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

// The screen without the switches of bracketed paste, which the line editor
// writes around each line it reads, and the key wait around each key, and
// which show nothing.
inline std::string withoutpastemode(std::string screen) {
  for (const char* mode : {"\x1b[?2004h", "\x1b[?2004l"}) {
    for (std::size_t at = screen.find(mode); at != std::string::npos; at = screen.find(mode, at)) {
      screen.erase(at, std::strlen(mode));
    }
  }
  return screen;
}

// A terminal that the line editor edits on: a UTF-8 locale and a terminal
// type it knows, whatever the test itself runs under.
const std::vector<std::string> editorenvironment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
// One where the editor edits bytes: the C locale's charset is ASCII alone.
const std::vector<std::string> plainlocaleenvironment = {"LC_ALL=C", "TERM=xterm"};
// One where lines are read as they are, with the terminal's own line
// editing: a terminal that cannot move its cursor.
const std::vector<std::string> dumbterminalenvironment = {"LC_ALL=C.UTF-8", "TERM=dumb"};

// TERM in the test's own environment, which a session started meanwhile
// passes on, for as long as this lives: set to value, or unset for null (a
// session's own list of variables adds to the environment, and takes none
// out). The test's TERM comes back after.
class testterm {
 public:
  explicit testterm(const char* value) {
    if (const char* before = std::getenv("TERM")) {
      before_ = before;
      hadterm_ = true;
    }
    if (value != nullptr) {
      setenv("TERM", value, 1);
    } else {
      unsetenv("TERM");
    }
  }
  ~testterm() {
    if (hadterm_) {
      setenv("TERM", before_.c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  testterm(const testterm&) = delete;
  testterm& operator=(const testterm&) = delete;

 private:
  std::string before_;
  bool hadterm_ = false;
};

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

bool endswith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The texts after which the program waits for a key.
const std::string* const waitmarks[] = {&repeatprompt, &missingmessage, &toolongmessage,
                                        &memorymessage};

std::size_t keywaits(const std::string& output) {
  std::size_t count = 0;
  for (const std::string* mark : waitmarks) {
    count += occurrences(output, *mark) + occurrences(output, onscreen(*mark));
  }
  return count;
}

bool endsatwait(const std::string& output) {
  for (const std::string* mark : waitmarks) {
    if (endswith(output, *mark) || endswith(output, onscreen(*mark))) {
      return true;
    }
  }
  return false;
}

// A signal's short name: its abbreviation (SEGV), or RTMIN+n for a
// real-time one, which has none.
inline std::string signalname(int signo) {
  if (signo >= SIGRTMIN && signo <= SIGRTMAX) {
    return "RTMIN+" + std::to_string(signo - SIGRTMIN);
  }
  const char* name = sigabbrev_np(signo);
  return name != nullptr ? name : "signal " + std::to_string(signo);
}

// A wait status in words, so that a failed expectation says what happened.
std::string describe(int status) {
  if (status == -1) {
    return "still running (timed out)";
  }
  if (WIFEXITED(status)) {
    return "exit " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "killed by " + signalname(WTERMSIG(status));
  }
  return "status " + std::to_string(status);
}

inline std::string killedby(int signo) { return "killed by " + signalname(signo); }

bool sameterminal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

/* ---------------- One run of the program ---------------- */

enum class listkind { file, missing, directory };
enum class inputkind { pipe, terminal };
enum class outputkind { pipe, file, closed, terminal, full, readergone };

struct options {
  std::string list = workedlist;  // the bytes of TelquinList.txt
  listkind kind = listkind::file;
  std::string input;  // standard input, then its end
  inputkind in = inputkind::pipe;
  outputkind out = outputkind::pipe;
  bool controlling = true;               // false: the program has no terminal at all
  rlim_t addresslimit = 0;               // RLIMIT_AS for the program, 0 for none
  std::vector<std::string> environment;  // added to the program's environment
  std::vector<int> ignored;              // signals the program starts with ignored (nohup)
  bool flowcontrol = false;  // the terminal's Ctrl-S and Ctrl-Q on (IXON), as at a fresh one
  std::vector<std::string> arguments;  // the command line after the program's name
  // More files in the working directory: name, then bytes.
  std::vector<std::pair<std::string, std::string>> files;
};

// A run as a person types it: standard input and output both on the
// terminal, with environment added.
inline options terminalrun(const std::string& list, std::vector<std::string> environment) {
  options how;
  how.list = list;
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  how.environment = std::move(environment);
  return how;
}

// What the screen ends with after a search whose results were these.
inline std::string searched(const std::string& results) {
  return onscreen("\n" + (results.empty() ? "** No matches **" : results) + repeatprompt);
}

struct outcome {
  std::string output;     // standard output
  std::string screen;     // what the terminal showed, without the paste switches
  std::string rawscreen;  // every byte the terminal was sent
  std::string errors;     // standard error (sanitizer reports)
  int status = -1;        // the program's wait status, -1 while it runs
  bool terminalkept = false;
};

std::ostream& operator<<(std::ostream& os, const outcome& result) {
  return os << describe(result.status) << "\n--- output ---\n"
            << result.output << "\n--- screen ---\n"
            << result.screen << "\n--- errors ---\n"
            << result.errors;
}

// The stand-in shell's job, for its hangup handler.
volatile pid_t foregroundjob = 0;

using steady = std::chrono::steady_clock;
constexpr std::chrono::seconds waitlimit{10};
// More output than any case expects: a program in an endless loop.
constexpr std::size_t outputlimit = std::size_t{64} << 20;

// Ends the process after a failed step between fork and exec; only
// async-signal-safe calls may come before it.
[[noreturn]] void childfails(const char* what) {
  const ssize_t ignored = write(2, what, std::strlen(what));
  (void)ignored;
  _exit(126);
}

class session {
 public:
  explicit session(const options& how) : how_(how) {
    ::signal(SIGPIPE, SIG_IGN);  // the program may leave before its input is written
    std::string pattern = (std::filesystem::temp_directory_path() / "telquin-e2e-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) {
      directory_ = made;
    } else {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return;
    }
    const std::string listpath = directory_ + "/TelquinList.txt";
    if (how.kind == listkind::file) {
      std::ofstream(listpath, std::ios::binary) << how.list;
    } else if (how.kind == listkind::directory) {
      mkdir(listpath.c_str(), 0755);
    }
    for (const auto& [name, bytes] : how.files) {
      writefile(name, bytes);
    }
    pending_ = how.input;
    start();
  }

  ~session() {
    stop();
    closefd(master_);
    closefd(slave_);
    closefd(outread_);
    closefd(inwrite_);
    closefd(statusread_);
    if (!directory_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(directory_, ignored);
    }
  }

  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // The output that the program writes to, as far as it has come.
  const std::string& shown() const {
    return how_.out == outputkind::terminal ? result_.screen : result_.output;
  }

  // What the terminal has shown so far, whatever standard output is.
  const std::string& screensofar() const { return result_.screen; }

  // Waits until the program waits for a key: one more prompt than key
  // presses typed so far has been written, the output ends with it and the terminal
  // is in key mode (no echo, no line editing).
  bool waitforkey() {
    return until(
        [this] { return keywaits(shown()) > typed_ && endsatwait(shown()) && inkeymode(); });
  }

  // Waits until the terminal is in key mode, whatever the output.
  bool waitforkeymode() {
    return until([this] { return inkeymode(); });
  }

  bool waitfortext(const std::string& tail) {
    return until([&] { return endswith(shown(), tail); });
  }

  // Waits until text has been shown count times.
  bool waitforcount(const std::string& text, std::size_t count) {
    return until([&] { return occurrences(shown(), text) >= count; });
  }

  // Waits until text has been shown, CRs left out of both: what a line end
  // written as CR LF becomes depends on the terminal's own output settings.
  bool waitforlines(const std::string& text) {
    const auto withoutcr = [](std::string shown) {
      shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
      return shown;
    };
    const std::string wanted = withoutcr(text);
    return until([&] { return withoutcr(shown()).find(wanted) != std::string::npos; });
  }

  bool waitforbytes(std::size_t count) {
    return until([&] { return shown().size() >= count; });
  }

  // Waits until met() holds, asked again after each read of what the
  // program shows (a screen drawn from shown(), say).
  template <class condition>
  bool waituntil(condition met) {
    return until(met);
  }

  // Waits until the shell has seen the program stop, or continue.
  bool waitforstop() {
    return until([this] { return stopped_; });
  }

  bool waitforcontinue() {
    return until([this] { return !stopped_; });
  }

  // Types one key press on the terminal (all its codes at once, as the key
  // sends them), and in the same write the keys typed ahead after it.
  void type(const std::string& key, const std::string& ahead = "") {
    ++typed_;
    writeall(master_, key + ahead);
  }

  // Types one key press whose codes arrive in pieces, gap apart, as over a
  // slow link or ssh: the pieces are written one at a time.
  void typeapart(const std::vector<std::string>& pieces, std::chrono::milliseconds gap) {
    ++typed_;
    typepieces(pieces, gap);
  }

  // The same at the search prompt, where the key presses are not counted.
  void typepieces(const std::vector<std::string>& pieces, std::chrono::milliseconds gap) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        const auto due = steady::now() + gap;
        while (steady::now() < due) {
          pump(1);
        }
      }
      writeall(master_, pieces[i]);
    }
  }

  // Types a line on the terminal (the console session's standard input).
  void typeline(const std::string& line) { writeall(master_, line); }

  // Types a control key that the terminal turns into a signal: no code
  // reaches the program.
  void typesignal(const std::string& keys) { writeall(master_, keys); }

  // Whether the terminal's settings are those it had before the start.
  bool terminalasfound() {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && sameterminal(before_, now);
  }

  void sendsignal(int signo) { kill(program_, signo); }

  // Writes text on the terminal as another program there would, such as
  // the shell's job control lines while the program is stopped.
  void shellwrites(const std::string& text) { writeall(slave_, text); }

  // The program's threads besides its main one (the workers' once a search
  // has shared its records out among them).
  std::vector<pid_t> otherthreads() const {
    std::vector<pid_t> threads;
    std::error_code failed;
    const std::string tasks = "/proc/" + std::to_string(program_) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, failed)) {
      const pid_t thread = static_cast<pid_t>(std::stol(entry.path().filename().string()));
      if (thread != program_) {
        threads.push_back(thread);
      }
    }
    return threads;
  }

  // Sends signo to one thread of the program, as a fault on that thread
  // raises it there.
  void sendtothread(pid_t thread, int signo) { tgkill(program_, thread, signo); }

  // The signals that a thread of the program holds back (its main one for
  // 0), as the kernel shows its mask.
  sigset_t heldsignals(pid_t thread = 0) const { return signalsof(thread, "SigBlk:\t"); }

  // Waits until signo, sent to the whole program, has been taken by one of
  // its threads: it is pending neither for the process nor for any thread.
  // A signal that every thread holds back stays pending, and the wait fails.
  bool waitfordelivery(int signo) {
    const auto pending = [&](pid_t thread, const char* key) {
      const sigset_t signals = signalsof(thread, key);
      return sigismember(&signals, signo) == 1;
    };
    return until([&] {
      if (pending(0, "ShdPnd:\t") || pending(0, "SigPnd:\t")) {
        return false;
      }
      const std::vector<pid_t> threads = otherthreads();
      return std::none_of(threads.begin(), threads.end(),
                          [&](pid_t thread) { return pending(thread, "SigPnd:\t"); });
    });
  }

  // Stops reading the program's standard output, so that its writes block
  // once the pipe is full, or reads it again; finish reads it again.
  void holdoutput(bool held) { outputheld_ = held; }

  // The terminal's window changes size; the kernel tells the foreground job.
  void resize(unsigned short rows, unsigned short columns) {
    const winsize size{rows, columns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Writes a file in the program's working directory, as an editor saves
  // it: to a new file first, then renamed over the old one.
  void writefile(const std::string& name, const std::string& bytes) {
    const std::string path = directory_ + "/" + name;
    std::ofstream(path + ".new", std::ios::binary) << bytes;
    std::filesystem::rename(path + ".new", path);
  }

  void removefile(const std::string& name) { std::filesystem::remove(directory_ + "/" + name); }

  // The terminal goes away, as when its window is closed.
  void hangup() { closefd(master_); }

  // The reader of standard output goes away.
  void closeoutput() { closefd(outread_); }

  bool inkeymode() {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
  }

  // Waits for the end of the program (killing it if it does not come) and
  // returns everything it showed.
  outcome finish() {
    outputheld_ = false;
    // After a wait that timed out the program hangs already: no second wait.
    if (timedout_ || !until([this] { return ended_; })) {
      stop();
    }
    // What is still in the pipes after the end.
    while (pump(0)) {
    }
    result_.terminalkept = terminalasfound();
    result_.errors = readfile(directory_ + "/stderr");
    if (how_.out == outputkind::file) {
      result_.output = readfile(directory_ + "/stdout");
    }
    return result_;
  }

 private:
  static void closefd(int& fd) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }

  static std::string readfile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // A signal mask of /proc/PID/task/TID/status (key is its line's start,
  // tab included), in hexadecimal with signal 1 as its lowest bit; empty
  // when the thread has gone.
  sigset_t signalsof(pid_t thread, const char* key) const {
    sigset_t signals;
    sigemptyset(&signals);
    std::ifstream status("/proc/" + std::to_string(program_) + "/task/" +
                         std::to_string(thread == 0 ? program_ : thread) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.compare(0, std::strlen(key), key) == 0) {
        const unsigned long long mask = std::stoull(line.substr(std::strlen(key)), nullptr, 16);
        for (int signo = 1; signo < NSIG && signo <= 64; ++signo) {
          if ((mask >> (signo - 1) & 1U) != 0) {
            sigaddset(&signals, signo);
          }
        }
      }
    }
    return signals;
  }

  static void writeall(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) {
        continue;
      }
      if (wrote <= 0) {
        ADD_FAILURE() << "cannot type on the terminal: " << std::strerror(errno);
        return;
      }
      done += static_cast<std::size_t>(wrote);
    }
  }

  // Adds NAME=value to environment; a sanitizer's NAME_OPTIONS that is set
  // already keeps its options, and the added ones follow.
  static void addvariable(std::vector<std::string>& environment, const std::string& added) {
    const std::string name = added.substr(0, added.find('=') + 1);
    for (std::string& entry : environment) {
      if (entry.compare(0, name.size(), name) == 0) {
        if (endswith(name, "_OPTIONS=")) {
          entry += ":" + added.substr(name.size());
        } else {
          entry = added;
        }
        return;
      }
    }
    environment.push_back(added);
  }

  void start() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    const std::string slavename = ptsname(master_);
    // The test keeps the terminal open too, to read its settings at any time;
    // O_NOCTTY so that it never becomes the test's own terminal.
    slave_ = open(slavename.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0 || tcgetattr(slave_, &before_) != 0) {
      ADD_FAILURE() << "cannot open " << slavename << ": " << std::strerror(errno);
      return;
    }
    // Settings of a user's own, unlike a fresh terminal's, so that only a
    // program that puts back what it found leaves them as they were.
    if (!how_.flowcontrol) {
      before_.c_iflag &= static_cast<tcflag_t>(~IXON);
    }
    before_.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
    before_.c_cc[VERASE] = 0x08;
    if (tcsetattr(slave_, TCSANOW, &before_) != 0 || tcgetattr(slave_, &before_) != 0) {
      ADD_FAILURE() << "cannot set up " << slavename << ": " << std::strerror(errno);
      return;
    }
    // A window of the usual size, as a terminal emulator gives.
    resize(24, 80);
    fcntl(master_, F_SETFL, O_NONBLOCK);

    int inpipe[2];
    int outpipe[2];
    int statuspipe[2];
    if (pipe2(inpipe, O_CLOEXEC) != 0 || pipe2(outpipe, O_CLOEXEC) != 0 ||
        pipe2(statuspipe, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    inwrite_ = inpipe[1];
    outread_ = outpipe[0];
    if (how_.out == outputkind::readergone) {
      closefd(outread_);  // before the program can write anything
      outpipe[0] = -1;
    }
    statusread_ = statuspipe[0];
    fcntl(inwrite_, F_SETFL, O_NONBLOCK);
    fcntl(outread_, F_SETFL, O_NONBLOCK);
    fcntl(statusread_, F_SETFL, O_NONBLOCK);

    // Everything the children need is made before the fork: after it only
    // async-signal-safe calls are allowed.
    const std::string outpath = directory_ + "/stdout";
    const std::string errpath = directory_ + "/stderr";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      environment.emplace_back(*entry);
    }
    for (const std::string& added : how_.environment) {
      addvariable(environment, added);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    char binary[] = TELQUIN_BINARY;
    std::vector<std::string> arguments = how_.arguments;
    std::vector<char*> argv{binary};
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t test = getpid();
    shell_ = fork();
    if (shell_ < 0) {
      ADD_FAILURE() << "fork: " << std::strerror(errno);
      return;
    }
    if (shell_ == 0) {
      runshell(test, slavename.c_str(), inpipe, outpipe, statuspipe[1], outpath.c_str(),
               errpath.c_str(), argv.data(), envp.data());
    }
    close(inpipe[0]);
    close(outpipe[1]);
    close(statuspipe[1]);
    if (how_.out != outputkind::pipe) {
      closefd(outread_);
    }
    if (how_.in != inputkind::pipe) {
      closefd(inwrite_);
    }
    // The program's process id comes first on the status pipe.
    until([this] { return program_ > 0 || shellgone_; });
  }

  // The stand-in shell: a session of its own on the terminal, the program
  // as its foreground job in a process group of its own, and every change
  // of the program's state passed on to the test through the status pipe.
  // The program cannot simply be the session leader: its process group
  // would then have no parent in its session, and the kernel discards a
  // terminal's stop signal for such an orphaned group, so Ctrl-Z would do
  // nothing.
  [[noreturn]] void runshell(pid_t test, const char* slavename, const int* inpipe,
                             const int* outpipe, int statusfd, const char* outpath,
                             const char* errpath, char** argv, char** envp) {
    // Neither the shell nor the program outlives a test that is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test) {
      _exit(1);
    }
    setsid();
    int tty = -1;
    if (how_.controlling) {
      tty = open(slavename, O_RDWR);
      if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
        childfails("cannot take the terminal\n");
      }
    }
    const pid_t shell = getpid();
    const pid_t program = fork();
    if (program < 0) {
      childfails("fork\n");
    }
    if (program == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != shell) {
        _exit(1);
      }
      setpgid(0, 0);
      if (tty >= 0) {
        // Become the foreground job; SIGTTOU is blocked, as a background
        // group may then take the terminal.
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, nullptr);
        tcsetpgrp(tty, getpid());
        sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
      }
      runprogram(tty, inpipe, outpipe, outpath, errpath, argv, envp);
    }
    setpgid(program, program);
    // Only the program holds the standard streams and the terminal, so that
    // their ends show: nothing is left open but the status pipe.
    close_range(3, static_cast<unsigned>(statusfd) - 1, 0);
    close_range(static_cast<unsigned>(statusfd) + 1, ~0U, 0);
    close(0);
    close(1);
    // As a shell does, pass the terminal's hangup on to the job.
    foregroundjob = program;
    struct sigaction forward {};
    forward.sa_handler = [](int) { kill(-foregroundjob, SIGHUP); };
    sigemptyset(&forward.sa_mask);
    sigaction(SIGHUP, &forward, nullptr);
    const ssize_t wrote = write(statusfd, &program, sizeof program);
    (void)wrote;
    for (;;) {
      int status = 0;
      const pid_t got = waitpid(program, &status, WUNTRACED | WCONTINUED);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        _exit(1);
      }
      const ssize_t sent = write(statusfd, &status, sizeof status);
      (void)sent;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        _exit(0);
      }
    }
  }

  [[noreturn]] void runprogram(int tty, const int* inpipe, const int* outpipe, const char* outpath,
                               const char* errpath, char** argv, char** envp) {
    int input = inpipe[0];
    if (how_.in == inputkind::terminal) {
      input = tty;
    }
    int output = -1;
    switch (how_.out) {
      case outputkind::pipe:
      case outputkind::readergone:
        output = outpipe[1];
        break;
      case outputkind::file:
        output = open(outpath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
      case outputkind::terminal:
        output = tty;
        break;
      case outputkind::full:
        output = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
      case outputkind::closed:
        break;
    }
    const int errors = open(errpath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (input < 0 || errors < 0 || (output < 0 && how_.out != outputkind::closed)) {
      childfails("cannot set up the standard streams\n");
    }
    dup2(input, 0);
    if (output >= 0) {
      dup2(output, 1);
    } else {
      close(1);
    }
    dup2(errors, 2);
    if (tty > 2) {
      close(tty);
    }
    if (chdir(directory_.c_str()) != 0) {
      childfails("chdir\n");
    }
    const rlimit nocore{0, 0};
    setrlimit(RLIMIT_CORE, &nocore);
    if (how_.addresslimit != 0) {
      const rlimit limit{how_.addresslimit, how_.addresslimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    // A fresh program starts with default signal handling.
    for (int signo = 1; signo < NSIG; ++signo) {
      signal(signo, SIG_DFL);
    }
    for (int signo : how_.ignored) {
      signal(signo, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv, envp);
    childfails("cannot start telquin\n");
  }

  // One round of reading and writing the pipes and the terminal, waiting at
  // most timeout milliseconds; false when nothing happened.
  bool pump(int timeout) {
    pollfd fds[4];
    nfds_t count = 0;
    auto watch = [&](int fd, short events) {
      if (fd >= 0) {
        fds[count++] = pollfd{fd, events, 0};
      }
    };
    if (!outputheld_) {
      watch(outread_, POLLIN);
    }
    watch(master_, POLLIN);
    watch(statusread_, POLLIN);
    if (!pending_.empty() || inwrite_ >= 0) {
      watch(inwrite_, POLLOUT);
    }
    if (count == 0 || poll(fds, count, timeout) <= 0) {
      return false;
    }
    bool moved = false;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      const int fd = fds[i].fd;
      if (fd == inwrite_) {
        moved |= feedinput();
      } else if (fd == statusread_) {
        moved |= readstatus();
      } else {
        moved |= drain(fd == master_ ? result_.rawscreen : result_.output, fd);
        result_.screen = withoutpastemode(result_.rawscreen);
      }
    }
    return moved;
  }

  bool feedinput() {
    if (pending_.empty()) {
      closefd(inwrite_);  // the end of standard input
      return true;
    }
    const ssize_t wrote = write(inwrite_, pending_.data(), pending_.size());
    if (wrote > 0) {
      pending_.erase(0, static_cast<std::size_t>(wrote));
      return true;
    }
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
      pending_.clear();  // the reader has gone
      closefd(inwrite_);
      return true;
    }
    return false;
  }

  bool drain(std::string& into, int fd) {
    char buffer[1 << 16];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      if (into.size() > outputlimit && program_ > 0 && !ended_) {
        ADD_FAILURE() << "more than " << outputlimit << " bytes of output: killed";
        kill(program_, SIGKILL);
      }
      return true;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      if (fd == outread_) {
        closefd(outread_);
      }
      return fd != master_;
    }
    return false;
  }

  bool readstatus() {
    int value = 0;
    const ssize_t got = read(statusread_, &value, sizeof value);
    if (got == static_cast<ssize_t>(sizeof value)) {
      if (program_ <= 0) {
        program_ = value;
      } else if (WIFSTOPPED(value)) {
        stopped_ = true;
      } else if (WIFCONTINUED(value)) {
        stopped_ = false;
      } else {
        result_.status = value;
        ended_ = true;
      }
      return true;
    }
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      closefd(statusread_);
      shellgone_ = true;
      if (shell_ > 0) {
        waitpid(shell_, nullptr, 0);
        shell_ = -1;
      }
      return true;
    }
    return false;
  }

  template <class condition>
  bool until(condition met) {
    const auto deadline = steady::now() + waitlimit;
    while (!met()) {
      if (ended_ || shellgone_) {
        // A last look: the end may have brought what was waited for.
        while (pump(0)) {
        }
        return met();
      }
      if (steady::now() > deadline) {
        timedout_ = true;
        return false;
      }
      pump(10);
      if (how_.out == outputkind::file) {
        result_.output = readfile(directory_ + "/stdout");
      }
    }
    return true;
  }

  // Kills what is still running.
  void stop() {
    if (!ended_ && program_ > 0) {
      kill(program_, SIGKILL);
    }
    if (shell_ > 0) {
      if (!shellgone_) {
        const auto deadline = steady::now() + std::chrono::seconds(5);
        while (!shellgone_ && steady::now() < deadline) {
          pump(10);
        }
      }
      if (shell_ > 0) {
        kill(shell_, SIGKILL);
        waitpid(shell_, nullptr, 0);
        shell_ = -1;
      }
    }
  }

  options how_;
  std::string directory_;
  std::string pending_;  // standard input not yet written
  int master_ = -1;
  int slave_ = -1;
  int inwrite_ = -1;
  int outread_ = -1;
  int statusread_ = -1;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  bool stopped_ = false;
  bool ended_ = false;
  bool shellgone_ = false;
  bool timedout_ = false;    // a wait ran out of time with the program still running
  bool outputheld_ = false;  // standard output is left unread
  std::size_t typed_ = 0;    // key presses typed so far
  termios before_{};
  outcome result_;
};

// Runs telquin on list with the given standard input and types each of keys
// at its own key wait (a key of several codes is typed at once).
inline outcome run_tool(const std::string& list, const std::string& input,
                        const std::vector<std::string>& keys, options how = {}) {
  how.list = list;
  how.input = input;
  session run(how);
  for (const std::string& key : keys) {
    if (!run.waitforkey()) {
      break;  // finish() shows what came instead
    }
    run.type(key);
  }
  return run.finish();
}

}  // namespace

// The finder's benchmark: the real telquin --live on a pseudo-terminal of
// its own, timed as a person meets it. For each list size, and for all the
// cores given and for one core with one worker, it measures
//   - each key of a sequence typed a key at a time, from the write of the
//     key to the last byte of the redraw it causes (the ESC 8 that closes a
//     screen whose line shows the new text);
//   - a whole name typed in one write, to the screen of its final text, and
//     whether that screen is the last one drawn;
//   - the finder's peak memory (VmHWM) after its first find and after the
//     keys, per person above a one-person list.
// Runs are interleaved round by round, and medians are taken over rounds.
//
//   telquin_finderbench [--people=1000000,10000000] [--scratch=DIR] [--rounds=N]
//                       [--cores=LIST] [--onecore=N] [--driver=N]
//
// --cores is the CPU list of the all-cores runs (default: this process's
// own), --onecore the core of the one-core runs (default: the first of
// --cores), --driver a core this process keeps to itself while it measures.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cpuset.h"
#include "generatelist.h"

namespace telquin::bench {
namespace {

using monotonic = std::chrono::steady_clock;

constexpr char prompt[] = "Enter a part of the name: ";
constexpr char savecursor[] =
    "\x1b"
    "7";
constexpr char restorecursor[] =
    "\x1b"
    "8";

double millisecondsbetween(monotonic::time_point from, monotonic::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

/* ---------------- Where and how the finder runs ---------------- */

std::string cpulist(const cpu_set_t& cpus) {
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &cpus)) {
      continue;
    }
    int last = cpu;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &cpus)) {
      ++last;
    }
    list += (list.empty() ? "" : ",") + std::to_string(cpu) +
            (last > cpu ? "-" + std::to_string(last) : "");
    cpu = last;
  }
  return list;
}

// The cores the finder may use and its TELQUIN_THREADS (0: not set, so the
// worker rule counts the cores).
struct placement {
  std::string name;
  cpu_set_t cpus;
  int threads = 0;
};

/* ---------------- The screens the finder draws ---------------- */

// One screen: the editor's line, then the count line and the rows between
// ESC 7 and ESC 8, all from one write of the finder.
struct screen {
  std::string text;  // what the editor's line shows after the prompt
  long long found = -1;
  long long people = -1;
  monotonic::time_point shown;  // when its last byte was read
};

// Takes the whole screens out of the front of output, leaving an unfinished
// one there. The text ends at the first control byte after the prompt: the
// cursor moves and ESC 7 (the benchmark types no control into the line).
void takescreens(std::string& output, monotonic::time_point now, std::vector<screen>& screens) {
  std::size_t used = 0;
  for (;;) {
    const std::size_t start = output.find(prompt, used);
    if (start == std::string::npos) {
      // Keeps what may be the start of a prompt cut in two by the read.
      used = std::max(used, output.size() > sizeof prompt ? output.size() - sizeof prompt : 0);
      break;
    }
    const std::size_t saved = output.find(savecursor, start);
    const std::size_t restored =
        saved == std::string::npos ? saved : output.find(restorecursor, saved);
    if (restored == std::string::npos) {
      used = start;
      break;
    }
    screen made;
    std::size_t end = start + std::strlen(prompt);
    while (end < saved && static_cast<unsigned char>(output[end]) >= 0x20) {
      ++end;
    }
    made.text = output.substr(start + std::strlen(prompt), end - start - std::strlen(prompt));
    const std::size_t countline = output.find("\r\n", saved);
    if (countline != std::string::npos && countline < restored) {
      std::sscanf(output.c_str() + countline + 2, "%lld of %lld", &made.found, &made.people);
    }
    made.shown = now;
    screens.push_back(made);
    used = restored + std::strlen(restorecursor);
  }
  output.erase(0, used);
}

/* ---------------- The finder on a pseudo-terminal ---------------- */

constexpr std::size_t noscreen = static_cast<std::size_t>(-1);

class findersession {
 public:
  // Starts telquin --live -f list [first] on a new pseudo-terminal of 24
  // rows and 80 columns as its controlling terminal, its standard output
  // thrown away, its errors to errors.
  findersession(const std::string& list, const char* first, const placement& where,
                const std::string& errors) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      return;
    }
    const std::string slavename = ptsname(master_);
    const winsize size{24, 80, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    started_ = monotonic::now();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int tty = open(slavename.c_str(), O_RDWR);
      const int discard = open("/dev/null", O_WRONLY);
      const int errorfile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (tty < 0 || discard < 0 || errorfile < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
        _exit(126);
      }
      dup2(tty, 0);
      dup2(discard, 1);
      dup2(errorfile, 2);
      close_range(3, ~0U, 0);
      sched_setaffinity(0, sizeof where.cpus, &where.cpus);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("TERM", "xterm", 1);
      unsetenv("TELQUIN_LIST");
      if (where.threads > 0) {
        setenv("TELQUIN_THREADS", std::to_string(where.threads).c_str(), 1);
      } else {
        unsetenv("TELQUIN_THREADS");
      }
      std::vector<const char*> argv = {"telquin", "--live", "-f", list.c_str()};
      if (first != nullptr) {
        argv.push_back(first);
      }
      argv.push_back(nullptr);
      execv(TELQUIN_BINARY, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~findersession() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      close(master_);
    }
  }

  findersession(const findersession&) = delete;
  findersession& operator=(const findersession&) = delete;

  bool running() const { return pid_ > 0 && master_ >= 0; }
  monotonic::time_point started() const { return started_; }

  // Types bytes in one write; returns the time just before it.
  monotonic::time_point type(const std::string& bytes) {
    const monotonic::time_point now = monotonic::now();
    const ssize_t wrote = write(master_, bytes.data(), bytes.size());
    if (wrote != static_cast<ssize_t>(bytes.size())) {
      std::fprintf(stderr, "telquin_finderbench: short write to the terminal\n");
    }
    return now;
  }

  // Reads until a screen that shows text arrives, or for at most timeout;
  // every screen read meanwhile is kept in screens(). Returns the index of
  // that screen there, or noscreen.
  std::size_t waitfor(const std::string& text, double timeoutms) {
    const monotonic::time_point until =
        monotonic::now() + std::chrono::microseconds(static_cast<long long>(timeoutms * 1000));
    for (;;) {
      for (std::size_t at = looked_; at < screens_.size(); ++at) {
        if (screens_[at].text == text) {
          looked_ = at + 1;
          return at;
        }
      }
      looked_ = screens_.size();
      const double left = millisecondsbetween(monotonic::now(), until);
      if (left <= 0 || !readsome(left)) {
        return noscreen;
      }
    }
  }

  // Reads whatever comes within quietms of the last byte, to see that no
  // later screen follows.
  void settle(double quietms) {
    while (readsome(quietms)) {
    }
    looked_ = screens_.size();
  }

  const std::vector<screen>& screens() const { return screens_; }

  // The peak resident memory so far, in bytes, from /proc; -1 when unknown.
  long long peakmemory() const {
    const std::string path = "/proc/" + std::to_string(pid_) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    long long kilobytes = -1;
    if (status != nullptr) {
      char line[256];
      while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1) {
          break;
        }
      }
      std::fclose(status);
    }
    return kilobytes < 0 ? -1 : kilobytes * 1024;
  }

  // Escape, then the end of the finder; returns its exit status, or -1
  // when it did not end within a few seconds and was killed.
  int leave() {
    type("\x1b");
    const monotonic::time_point until = monotonic::now() + std::chrono::seconds(10);
    while (monotonic::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (!readsome(10)) {
        usleep(1000);
      }
    }
    return -1;
  }

 private:
  // Waits up to timeoutms for output and reads all there is; false when
  // none came or the terminal has gone.
  bool readsome(double timeoutms) {
    pollfd wait{master_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(timeoutms + 0.999)) <= 0) {
      return false;
    }
    bool got = false;
    char chunk[1 << 16];
    for (;;) {
      const ssize_t count = read(master_, chunk, sizeof chunk);
      if (count <= 0) {
        break;
      }
      output_.append(chunk, static_cast<std::size_t>(count));
      got = true;
    }
    if (got) {
      takescreens(output_, monotonic::now(), screens_);
    }
    return got;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  monotonic::time_point started_;
  std::string output_;
  std::vector<screen> screens_;
  std::size_t looked_ = 0;
};

/* ---------------- What is typed ---------------- */

struct key {
  const char* label;
  const char* bytes;
};

// A name typed and corrected as a person does: a wrong turn taken back,
// the line cleared, a surname and a first letter.
const key keysequence[] = {
    {"s", "s"},
    {"m", "m"},
    {"i", "i"},
    {"Backspace", "\x7f"},
    {"Backspace", "\x7f"},
    {"j", "j"},
    {"o", "o"},
    {"h", "h"},
    {"n", "n"},
    {"Ctrl-U", "\x15"},
    {"w", "w"},
    {"a", "a"},
    {"g", "g"},
    {"n", "n"},
    {"e", "e"},
    {"r", "r"},
    {"space", " "},
    {"k", "k"},
    {"Backspace", "\x7f"},
    {"Ctrl-U", "\x15"},
};

// The text after a key, as the editor makes it with the cursor at the end.
std::string typedafter(std::string text, const std::string& bytes) {
  if (bytes == "\x7f") {
    if (!text.empty()) {
      text.pop_back();
    }
  } else if (bytes == "\x15") {
    text.clear();
  } else {
    text += bytes;
  }
  return text;
}

constexpr char burst[] = "smith jo";

/* ---------------- One session's figures ---------------- */

struct sessionfigures {
  bool ok = false;
  double firstscreenms = 0;         // from the start to the first screen
  std::vector<double> keyms;        // one per key of keysequence
  std::vector<long long> keyfound;  // the count each key's screen showed
  long long people = 0;
  double burstms = 0;
  std::size_t burstscreens = 0;  // screens drawn for the burst
  bool burstlast = false;        // its final text's screen was the last
  long long burstfound = -1;
  std::size_t strayscreens = 0;  // screens after a key's own, of no key
  long long peakfirst = -1;      // after the first find (of "")
  long long peakend = -1;        // after the keys and the burst
  int exitstatus = -1;
};

double timeoutfor(long long people) { return 30000.0 + static_cast<double>(people) / 1000.0; }

void reportfailure(const char* what, const std::string& errors) {
  std::fprintf(stderr, "telquin_finderbench: %s\n", what);
  if (std::FILE* in = std::fopen(errors.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, in) != nullptr) {
      std::fputs(line, stderr);
    }
    std::fclose(in);
  }
}

// The keys, a key at a time, then the burst, on the finder started on list.
sessionfigures measuresession(const std::string& list, long long people, const placement& where,
                              const std::string& errors) {
  sessionfigures figures;
  findersession finder(list, nullptr, where, errors);
  const double timeout = timeoutfor(people);
  const std::size_t first = finder.running() ? finder.waitfor("", timeout) : noscreen;
  if (first == noscreen) {
    reportfailure("no first screen from telquin --live", errors);
    return figures;
  }
  figures.firstscreenms = millisecondsbetween(finder.started(), finder.screens()[first].shown);
  figures.people = finder.screens()[first].people;
  figures.peakfirst = finder.peakmemory();
  finder.settle(20);

  std::string text;
  for (const key& pressed : keysequence) {
    text = typedafter(text, pressed.bytes);
    const monotonic::time_point sent = finder.type(pressed.bytes);
    const std::size_t shown = finder.waitfor(text, timeout);
    if (shown == noscreen) {
      reportfailure(("no screen for the text '" + text + "'").c_str(), errors);
      return figures;
    }
    const screen& drawn = finder.screens()[shown];
    figures.keyms.push_back(millisecondsbetween(sent, drawn.shown));
    figures.keyfound.push_back(drawn.found);
    // Anything drawn after the key's screen would be a redraw of no key.
    finder.settle(5);
    figures.strayscreens += finder.screens().size() - shown - 1;
  }

  // The sequence ends on the empty text: the burst types a whole name.
  const std::size_t before = finder.screens().size();
  const monotonic::time_point sent = finder.type(burst);
  const std::size_t shown = finder.waitfor(burst, timeout);
  if (shown == noscreen) {
    reportfailure("no screen for the burst", errors);
    return figures;
  }
  figures.burstms = millisecondsbetween(sent, finder.screens()[shown].shown);
  figures.burstfound = finder.screens()[shown].found;
  // A later screen of an older text would come within a find's time.
  finder.settle(std::max(200.0, 4 * figures.burstms));
  figures.burstscreens = finder.screens().size() - before;
  figures.burstlast =
      finder.screens().back().text == burst && finder.screens().back().found == figures.burstfound;
  figures.peakend = finder.peakmemory();
  figures.exitstatus = finder.leave();
  figures.ok = true;
  return figures;
}

// The finder started with NAME sm, so that its one find is that of "sm":
// the time to its first screen and its peak memory then.
struct startfigures {
  bool ok = false;
  double firstscreenms = 0;
  long long peak = -1;
};

startfigures measurestart(const std::string& list, long long people, const placement& where,
                          const std::string& errors) {
  startfigures figures;
  findersession finder(list, "sm", where, errors);
  const std::size_t first = finder.running() ? finder.waitfor("sm", timeoutfor(people)) : noscreen;
  if (first == noscreen) {
    reportfailure("no first screen from telquin --live sm", errors);
    return figures;
  }
  figures.firstscreenms = millisecondsbetween(finder.started(), finder.screens()[first].shown);
  finder.settle(20);
  figures.peak = finder.peakmemory();
  finder.leave();
  figures.ok = true;
  return figures;
}

/* ---------------- Medians and the report ---------------- */

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double largest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Everything measured for one size and one placement, over the rounds.
struct collected {
  std::vector<sessionfigures> sessions;
  std::vector<startfigures> starts;
  std::vector<long long> onepersonpeaks;  // first find, sm start
  std::vector<long long> onepersonstartpeaks;
};

double perperson(long long peak, long long onepeak, long long people) {
  return static_cast<double>(peak - onepeak) / static_cast<double>(people - 1);
}

void printreport(const std::vector<long long>& sizes, const std::vector<placement>& placements,
                 std::map<std::pair<long long, std::size_t>, collected>& all, int rounds) {
  std::printf("\n## Key to redraw (ms), %d rounds, %zu keys a round\n\n", rounds,
              std::size(keysequence));
  std::printf(
      "| people | cores | median key | worst key | median of each round's worst | "
      "first screen | first screen, started with sm | burst \"%s\" median | burst worst | burst "
      "screens | final text last |\n",
      burst);
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
  for (long long people : sizes) {
    for (std::size_t p = 0; p < placements.size(); ++p) {
      const collected& got = all[{people, p}];
      std::vector<double> keys, worsts, firsts, bursts, startfirsts;
      for (const startfigures& start : got.starts) {
        if (start.ok) {
          startfirsts.push_back(start.firstscreenms);
        }
      }
      std::size_t lastok = 0, screens = 0, done = 0;
      for (const sessionfigures& session : got.sessions) {
        if (!session.ok) {
          continue;
        }
        ++done;
        keys.insert(keys.end(), session.keyms.begin(), session.keyms.end());
        worsts.push_back(largest(session.keyms));
        firsts.push_back(session.firstscreenms);
        bursts.push_back(session.burstms);
        screens = std::max(screens, session.burstscreens);
        lastok += session.burstlast ? 1 : 0;
      }
      std::printf(
          "| %lld | %s | %.2f | %.2f | %.2f | %.0f | %.0f | %.2f | %.2f | at most %zu | %zu of %zu "
          "|\n",
          people, placements[p].name.c_str(), median(keys), largest(keys), median(worsts),
          median(firsts), median(startfirsts), median(bursts), largest(bursts), screens, lastok,
          done);
    }
  }

  std::printf("\n## Each key (ms: median over the rounds, worst in brackets; people found)\n\n");
  for (long long people : sizes) {
    std::printf("\n%lld people\n\n| key | text |", people);
    for (const placement& where : placements) {
      std::printf(" %s |", where.name.c_str());
    }
    std::printf(" found |\n|---|---|");
    for (std::size_t p = 0; p < placements.size(); ++p) {
      std::printf("---:|");
    }
    std::printf("---:|\n");
    std::string text;
    for (std::size_t k = 0; k < std::size(keysequence); ++k) {
      text = typedafter(text, keysequence[k].bytes);
      std::printf("| %s | \"%s\" |", keysequence[k].label, text.c_str());
      long long found = -1;
      bool agree = true;
      for (std::size_t p = 0; p < placements.size(); ++p) {
        std::vector<double> times;
        for (const sessionfigures& session : all[{people, p}].sessions) {
          if (session.ok) {
            times.push_back(session.keyms[k]);
            agree = agree && (found < 0 || found == session.keyfound[k]);
            found = session.keyfound[k];
          }
        }
        std::printf(" %.2f (%.2f) |", median(times), largest(times));
      }
      std::printf(" %lld%s |\n", found, agree ? "" : " (counts differ between runs!)");
    }
  }

  std::printf("\n## Peak memory (VmHWM), bytes per person above a one-person list\n\n");
  std::printf(
      "| people | cores | after the first find (\"\", everybody) | after the keys and the burst | "
      "started with sm, one find |\n|---:|---|---:|---:|---:|\n");
  for (long long people : sizes) {
    for (std::size_t p = 0; p < placements.size(); ++p) {
      collected& got = all[{people, p}];
      const collected& one = all[{1, p}];
      std::vector<double> first, end, start;
      for (std::size_t r = 0; r < got.sessions.size(); ++r) {
        const sessionfigures& session = got.sessions[r];
        if (!session.ok || r >= one.sessions.size() || !one.sessions[r].ok) {
          continue;
        }
        first.push_back(perperson(session.peakfirst, one.sessions[r].peakfirst, people));
        end.push_back(perperson(session.peakend, one.sessions[r].peakend, people));
      }
      for (std::size_t r = 0; r < got.starts.size(); ++r) {
        if (got.starts[r].ok && r < one.starts.size() && one.starts[r].ok) {
          start.push_back(perperson(got.starts[r].peak, one.starts[r].peak, people));
        }
      }
      std::printf("| %lld | %s | %.1f | %.1f | %.1f |\n", people, placements[p].name.c_str(),
                  median(first), median(end), median(start));
    }
  }
  for (std::size_t p = 0; p < placements.size(); ++p) {
    const collected& one = all[{1, p}];
    std::vector<double> peaks;
    for (const sessionfigures& session : one.sessions) {
      if (session.ok) {
        peaks.push_back(static_cast<double>(session.peakfirst));
      }
    }
    std::printf("\none person, %s: peak %.0f bytes (median)\n", placements[p].name.c_str(),
                median(peaks));
  }
  for (long long people : sizes) {
    for (std::size_t p = 0; p < placements.size(); ++p) {
      for (const sessionfigures& session : all[{people, p}].sessions) {
        if (session.ok && session.strayscreens > 0) {
          std::printf("\n%lld people, %s: %zu screens drawn after a key's own\n", people,
                      placements[p].name.c_str(), session.strayscreens);
        }
        if (session.ok && session.exitstatus != 130) {
          std::printf("\n%lld people, %s: the finder ended with %d after Escape, not 130\n", people,
                      placements[p].name.c_str(), session.exitstatus);
        }
      }
    }
  }
}

std::vector<long long> parsesizes(const char* text) {
  std::vector<long long> sizes;
  while (*text != '\0') {
    char* end = nullptr;
    const long long size = std::strtoll(text, &end, 10);
    if (end == text) {
      break;
    }
    if (size > 1) {
      sizes.push_back(size);
    }
    text = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

}  // namespace
}  // namespace telquin::bench

int main(int argc, char** argv) {
  using namespace telquin::bench;
  std::vector<long long> sizes = {1000000, 10000000};
  std::string scratch = "/tmp";
  int rounds = 5;
  cpu_set_t cores;
  sched_getaffinity(0, sizeof cores, &cores);
  int onecore = -1;
  int driver = -1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    bool ok = true;
    if (std::strncmp(arg, "--people=", 9) == 0) {
      sizes = parsesizes(arg + 9);
    } else if (std::strncmp(arg, "--scratch=", 10) == 0) {
      scratch = arg + 10;
    } else if (std::strncmp(arg, "--rounds=", 9) == 0) {
      rounds = std::max(1, std::atoi(arg + 9));
    } else if (std::strncmp(arg, "--cores=", 8) == 0) {
      ok = parsecpus(arg + 8, &cores);
    } else if (std::strncmp(arg, "--onecore=", 10) == 0) {
      onecore = std::atoi(arg + 10);
    } else if (std::strncmp(arg, "--driver=", 9) == 0) {
      driver = std::atoi(arg + 9);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr,
                   "usage: telquin_finderbench [--people=1000000,10000000] [--scratch=DIR] "
                   "[--rounds=N] [--cores=LIST] [--onecore=N] [--driver=N]\n");
      return 2;
    }
  }
  if (onecore < 0) {
    for (onecore = 0; onecore < CPU_SETSIZE && !CPU_ISSET(onecore, &cores); ++onecore) {
    }
  }
  std::vector<placement> placements(2);
  placements[0].name = "cores " + telquin::bench::cpulist(cores);
  placements[0].cpus = cores;
  placements[1].name = "core " + std::to_string(onecore) + ", 1 worker";
  CPU_ZERO(&placements[1].cpus);
  CPU_SET(onecore, &placements[1].cpus);
  placements[1].threads = 1;
  if (driver >= 0) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    CPU_SET(driver, &mine);
    if (sched_setaffinity(0, sizeof mine, &mine) != 0) {
      std::fprintf(stderr, "telquin_finderbench: cannot keep to core %d\n", driver);
      return 1;
    }
  }

  // The lists: the benchmark's own generated ones, and one person.
  std::vector<long long> lists = sizes;
  lists.insert(lists.begin(), 1);
  std::map<long long, std::string> paths;
  for (long long people : lists) {
    paths[people] = scratch + "/telquin_finderbench_" + std::to_string(people) + ".txt";
    std::FILE* out = std::fopen(paths[people].c_str(), "wb");
    if (out == nullptr || !generatelist(out, static_cast<std::uint64_t>(people), 1) ||
        std::fclose(out) != 0) {
      std::fprintf(stderr, "telquin_finderbench: cannot write %s\n", paths[people].c_str());
      return 1;
    }
  }
  const std::string errors = scratch + "/telquin_finderbench_errors.txt";

  std::map<std::pair<long long, std::size_t>, collected> all;
  for (int round = 0; round < rounds; ++round) {
    for (long long people : lists) {
      // Every other round the other placement goes first, so that neither
      // always follows the same kind of run (a large list's pages just
      // given back, or a small one's).
      for (std::size_t order = 0; order < placements.size(); ++order) {
        const std::size_t p = round % 2 == 0 ? order : placements.size() - 1 - order;
        collected& got = all[{people, p}];
        got.sessions.push_back(measuresession(paths[people], people, placements[p], errors));
        got.starts.push_back(measurestart(paths[people], people, placements[p], errors));
        const sessionfigures& last = got.sessions.back();
        std::fprintf(stderr,
                     "round %d, %lld people, %s: median key %.2f ms, worst %.2f ms, burst "
                     "%.2f ms\n",
                     round + 1, people, placements[p].name.c_str(), median(last.keyms),
                     largest(last.keyms), last.burstms);
      }
    }
  }
  printreport(sizes, placements, all, rounds);
  for (const auto& [people, path] : paths) {
    std::remove(path.c_str());
  }
  std::remove(errors.c_str());
  return 0;
}

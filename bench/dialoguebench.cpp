// The dialogue's long search, timed as a person at a terminal meets it with
// its rows going to a pipe: the real telquin -f LIST reads its search lines
// and keys on a pseudo-terminal of its own while its standard output is a
// pipe that this program reads and counts. A search is timed from the write
// of its line ("sm" and Enter) to the read that brings the end of the key
// prompt after its rows. Beside it, the floor: the time the same reader
// takes for the same bytes from cat, started on the same cores. Each round
// runs a session on the cores of --cores and one on the core of --onecore
// with TELQUIN_THREADS=1 (and cat on that core for its floor), in turns.
//
//   telquin_dialoguebench --list=FILE [--text=sm] [--rounds=N] [--searches=N]
//                         [--cores=LIST] [--onecore=N] [--driver=N] [--scratch=DIR]
//                         [--binary=PATH] [--threads=N]
//
// --binary runs another build of telquin (an earlier commit's) instead of
// the one built beside this program; --threads sets TELQUIN_THREADS for
// the runs on --cores (else the worker rule counts them).
// A session loads the list once and searches it --searches times; the
// figures are the minimum and the median over every search of every round,
// as the machine may be shared.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cpuset.h"

namespace telquin::bench {
namespace {

using monotonic = std::chrono::steady_clock;

constexpr char searchprompt[] = "Enter a part of the name: ";
constexpr char keyprompt[] = "Press any key to try again, or 'Q' to quit\n\n";

double millisecondsbetween(monotonic::time_point from, monotonic::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct placement {
  const char* name;
  cpu_set_t cpus;
  int threads = 0;  // TELQUIN_THREADS, or 0 for the worker rule
};

// The reading end of a pipe, read as a reader of rows reads it: in reads
// of 128 KiB, each counted, the bytes kept only when asked for.
class pipereader {
 public:
  explicit pipereader(int fd) : fd_(fd) {}
  int fd() const { return fd_; }

  // Reads until the bytes read since the last call end with marker, or the
  // pipe ends, or timeoutms pass; returns whether marker came. Every byte
  // read is counted in count(), and kept in kept() when keep.
  bool readuntil(const char* marker, double timeoutms, bool keep) {
    const std::size_t markerlength = std::strlen(marker);
    const monotonic::time_point until =
        monotonic::now() + std::chrono::microseconds(static_cast<long long>(timeoutms * 1000));
    bool first = true;
    for (;;) {
      const ssize_t got = read(fd_, chunk_, sizeof chunk_);
      if (got > 0) {
        if (first) {
          firstread_ = monotonic::now();
          first = false;
        }
        count_ += static_cast<std::size_t>(got);
        if (keep) {
          kept_.append(chunk_, static_cast<std::size_t>(got));
        }
        tail_.append(chunk_ + (static_cast<std::size_t>(got) > markerlength
                                   ? static_cast<std::size_t>(got) - markerlength
                                   : 0),
                     std::min(static_cast<std::size_t>(got), markerlength));
        if (tail_.size() > markerlength) {
          tail_.erase(0, tail_.size() - markerlength);
        }
        if (tail_ == marker) {
          tail_.clear();
          return true;
        }
        continue;
      }
      if (got == 0) {
        return false;
      }
      if (errno != EAGAIN && errno != EINTR) {
        return false;
      }
      const double left = millisecondsbetween(monotonic::now(), until);
      if (left <= 0) {
        return false;
      }
      pollfd wait{fd_, POLLIN, 0};
      poll(&wait, 1, static_cast<int>(left + 0.999));
    }
  }

  // Reads to the end of the pipe; returns when it ended.
  monotonic::time_point readtoend() {
    for (;;) {
      const ssize_t got = read(fd_, chunk_, sizeof chunk_);
      if (got > 0) {
        count_ += static_cast<std::size_t>(got);
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        return monotonic::now();
      }
      pollfd wait{fd_, POLLIN, 0};
      poll(&wait, 1, 10000);
    }
  }

  std::size_t count() const { return count_; }
  std::string& kept() { return kept_; }
  // When the first read of the last readuntil brought bytes.
  monotonic::time_point firstread() const { return firstread_; }

 private:
  int fd_;
  std::size_t count_ = 0;
  monotonic::time_point firstread_;
  std::string kept_;
  std::string tail_;
  char chunk_[1 << 17];
};

// A child with its standard output on a new pipe, its affinity set; the
// pipe's reading end does not block.
struct child {
  pid_t pid = -1;
  int output = -1;
};

// Waits for pid and returns its exit status, or 128 + its signal.
int reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The floor: cat of the file on the placement's cores to a pipe read here,
// from the fork to the end of the pipe.
double catfloor(const std::string& file, const placement& where, std::size_t* bytes) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    return -1;
  }
  const monotonic::time_point start = monotonic::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], 1);
    sched_setaffinity(0, sizeof where.cpus, &where.cpus);
    execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  pipereader reader(ends[0]);
  const monotonic::time_point ended = reader.readtoend();
  close(ends[0]);
  reap(pid);
  *bytes = reader.count();
  return millisecondsbetween(start, ended);
}

// One dialogue: telquin -f list on a new pseudo-terminal as its controlling
// terminal, standard input that terminal, standard output a pipe read here.
class dialoguesession {
 public:
  dialoguesession(const std::string& binary, const std::string& list, const placement& where,
                  const std::string& errors) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int ends[2];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        pipe2(ends, O_CLOEXEC) != 0) {
      return;
    }
    const std::string slavename = ptsname(master_);
    const winsize size{24, 80, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int tty = open(slavename.c_str(), O_RDWR);
      const int errorfile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (tty < 0 || errorfile < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
        _exit(126);
      }
      dup2(tty, 0);
      dup2(ends[1], 1);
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
      execl(binary.c_str(), "telquin", "-f", list.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    output_ = ends[0];
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    reader_.reset(new pipereader(output_));
  }
  ~dialoguesession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      reap(pid_);
    }
    if (output_ >= 0) {
      close(output_);
    }
    if (master_ >= 0) {
      close(master_);
    }
  }
  dialoguesession(const dialoguesession&) = delete;
  dialoguesession& operator=(const dialoguesession&) = delete;

  bool running() const { return reader_ != nullptr; }

  // Waits for the first search prompt (the list loaded).
  bool started() { return reader_->readuntil(searchprompt, 120000, false); }

  // Types text and Enter, reads the rows and the key prompt after them;
  // returns the milliseconds from the write to the key prompt's end, or -1.
  // The bytes read are kept when keep.
  // *firstms is when the first of them came.
  double search(const std::string& text, bool keep, std::size_t* bytes, double* firstms) {
    const std::size_t before = reader_->count();
    const std::string line = text + "\n";
    const monotonic::time_point start = monotonic::now();
    if (write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return -1;
    }
    if (!reader_->readuntil(keyprompt, 60000, keep)) {
      return -1;
    }
    const double took = millisecondsbetween(start, monotonic::now());
    *firstms = millisecondsbetween(start, reader_->firstread());
    *bytes = reader_->count() - before;
    drainterminal();
    return took;
  }

  // Any key but Q, then the next search prompt.
  bool again() {
    if (write(master_, "x", 1) != 1) {
      return false;
    }
    const bool prompted = reader_->readuntil(searchprompt, 60000, false);
    drainterminal();
    return prompted;
  }

  std::string& kept() { return reader_->kept(); }

 private:
  // The terminal echoes the typed line; nobody reads it but this.
  void drainterminal() {
    char echo[4096];
    while (read(master_, echo, sizeof echo) > 0) {
    }
  }

  int master_ = -1;
  int output_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<pipereader> reader_;
};

double minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct figures {
  std::vector<double> search;
  std::vector<double> first;  // to the first bytes of the search's output
  std::vector<double> floor;
};

}  // namespace
}  // namespace telquin::bench

int main(int argc, char** argv) {
  using namespace telquin::bench;
  std::string list;
  std::string text = "sm";
  std::string binary = TELQUIN_BINARY;
  std::string scratch = "/tmp";
  int rounds = 5;
  int searches = 5;
  placement all{"all cores", {}, 0};
  placement one{"one core, 1 worker", {}, 1};
  sched_getaffinity(0, sizeof all.cpus, &all.cpus);
  bool onegiven = false;
  int driver = -1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    bool ok = true;
    if (std::strncmp(arg, "--list=", 7) == 0) {
      list = arg + 7;
    } else if (std::strncmp(arg, "--binary=", 9) == 0) {
      binary = arg + 9;
    } else if (std::strncmp(arg, "--threads=", 10) == 0) {
      all.threads = std::atoi(arg + 10);
    } else if (std::strncmp(arg, "--text=", 7) == 0) {
      text = arg + 7;
    } else if (std::strncmp(arg, "--scratch=", 10) == 0) {
      scratch = arg + 10;
    } else if (std::strncmp(arg, "--rounds=", 9) == 0) {
      rounds = std::atoi(arg + 9);
    } else if (std::strncmp(arg, "--searches=", 11) == 0) {
      searches = std::atoi(arg + 11);
    } else if (std::strncmp(arg, "--cores=", 8) == 0) {
      ok = parsecpus(arg + 8, &all.cpus);
    } else if (std::strncmp(arg, "--onecore=", 10) == 0) {
      ok = parsecpus(arg + 10, &one.cpus) && CPU_COUNT(&one.cpus) == 1;
      onegiven = true;
    } else if (std::strncmp(arg, "--driver=", 9) == 0) {
      driver = std::atoi(arg + 9);
    } else {
      ok = false;
    }
    if (!ok || rounds < 1 || searches < 1) {
      std::fprintf(stderr,
                   "usage: telquin_dialoguebench --list=FILE [--text=sm] [--rounds=N] "
                   "[--searches=N] [--cores=LIST] [--onecore=N] [--driver=N] [--scratch=DIR] "
                   "[--binary=PATH] [--threads=N]\n");
      return 2;
    }
  }
  if (list.empty()) {
    std::fprintf(stderr, "telquin_dialoguebench: --list=FILE is needed\n");
    return 2;
  }
  if (!onegiven) {
    CPU_ZERO(&one.cpus);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all.cpus)) {
        CPU_SET(cpu, &one.cpus);
        break;
      }
    }
  }
  if (driver >= 0) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    CPU_SET(driver, &mine);
    sched_setaffinity(0, sizeof mine, &mine);
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string errors = scratch + "/dialoguebench-errors.txt";
  const std::string rows = scratch + "/dialoguebench-rows.txt";
  figures results[2];
  placement* const places[2] = {&all, &one};
  std::size_t rowbytes = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (round + turn) % 2;
      const placement& where = *places[which];
      dialoguesession session(binary, list, where, errors);
      if (!session.running() || !session.started()) {
        std::fprintf(stderr, "telquin_dialoguebench: no search prompt from telquin (see %s)\n",
                     errors.c_str());
        return 1;
      }
      for (int search = 0; search < searches; ++search) {
        const bool keep = rowbytes == 0;
        std::size_t bytes = 0;
        double first = 0;
        const double took = session.search(text, keep, &bytes, &first);
        if (took < 0 || (!keep && bytes != rowbytes)) {
          std::fprintf(stderr, "telquin_dialoguebench: the search %s gave %zu bytes, not %zu\n",
                       took < 0 ? "failed and" : "", bytes, rowbytes);
          return 1;
        }
        if (keep) {
          rowbytes = bytes;
          std::FILE* saved = std::fopen(rows.c_str(), "wb");
          if (saved == nullptr ||
              std::fwrite(session.kept().data(), 1, session.kept().size(), saved) !=
                  session.kept().size() ||
              std::fclose(saved) != 0) {
            std::fprintf(stderr, "telquin_dialoguebench: cannot write %s\n", rows.c_str());
            return 1;
          }
          session.kept().clear();
        }
        results[which].search.push_back(took);
        results[which].first.push_back(first);
        std::size_t floorbytes = 0;
        results[which].floor.push_back(catfloor(rows, where, &floorbytes));
        if (floorbytes != rowbytes) {
          std::fprintf(stderr, "telquin_dialoguebench: cat gave %zu bytes\n", floorbytes);
          return 1;
        }
        if (!session.again()) {
          std::fprintf(stderr, "telquin_dialoguebench: no search prompt after the key\n");
          return 1;
        }
      }
    }
  }
  std::printf("search \"%s\", %zu bytes to a pipe, %d rounds of %d searches\n\n", text.c_str(),
              rowbytes, rounds, searches);
  std::printf(
      "| cores | search min ms | median ms | floor (cat) min ms | median ms | "
      "min / floor min | first bytes, median ms |\n|---|---:|---:|---:|---:|---:|---:|\n");
  for (int which = 0; which < 2; ++which) {
    const figures& got = results[which];
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", places[which]->name,
                minimum(got.search), median(got.search), minimum(got.floor), median(got.floor),
                minimum(got.search) / minimum(got.floor), median(got.first));
  }
  std::remove(rows.c_str());
  std::remove(errors.c_str());
  return 0;
}

// The history file on POSIX: open with O_NOFOLLOW, the lock by flock on a
// file of its own (so that the rename of the history itself never moves
// what is locked), the new file made by mkstemp beside it.
#include "historyfile_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace telquin {
namespace {

// A file larger than this is no history of ours: it is left alone.
constexpr off_t largesthistory = off_t{64} << 20;

// How long a save waits for another program's save to end before it gives
// up: saves take milliseconds, so only a program stopped while it holds the
// lock makes one wait this long.
constexpr int lockwaitmilliseconds = 5000;

std::string reasonof(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool writeall(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Makes the folders of path that are missing, each with mode 0700.
void makefolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return;  // the open that follows says what is wrong
    }
  }
}

// Takes the lock of fd, waiting for another holder up to the limit.
bool takelock(int fd) {
  for (int waited = 0;; waited += 10) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      return true;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= lockwaitmilliseconds) {
      return false;
    }
    const timespec pause{0, 10000000L};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::vector<std::string> mergedhistory(std::vector<std::string> earlier,
                                       const std::vector<std::string>& fresh, std::size_t limit) {
  std::vector<std::string> kept;
  kept.reserve(earlier.size() + fresh.size());
  const auto keep = [&kept](std::string line) {
    if (!line.empty() && (kept.empty() || kept.back() != line)) {
      kept.push_back(std::move(line));
    }
  };
  for (std::string& line : earlier) {
    keep(std::move(line));
  }
  for (const std::string& line : fresh) {
    keep(line);
  }
  if (kept.size() > limit) {
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(limit));
  }
  return kept;
}

std::vector<std::string> readhistory(const std::string& path, std::string& problem) {
  std::vector<std::string> lines;
  const descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    if (errno != ENOENT) {
      problem = reasonof("cannot read history file", path, errno);
    }
    return lines;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    problem = reasonof("cannot read history file", path, errno);
    return lines;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = "cannot read history file " + path + ": not a regular file";
    return lines;
  }
  if (status.st_size > largesthistory) {
    problem = "cannot read history file " + path + ": " + std::strerror(EFBIG);
    return lines;
  }
  std::string bytes;
  char piece[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      problem = reasonof("cannot read history file", path, errno);
      return {};
    }
    if (got == 0) {
      break;
    }
    bytes.append(piece, static_cast<std::size_t>(got));
    if (static_cast<off_t>(bytes.size()) > largesthistory) {
      problem = "cannot read history file " + path + ": " + std::strerror(EFBIG);
      return {};
    }
  }
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    if (end > start) {
      lines.emplace_back(bytes, start, end - start);
    }
    start = end + 1;
  }
  return mergedhistory(std::move(lines), {}, historyfilelines);
}

bool appendhistory(const std::string& path, const std::vector<std::string>& fresh,
                   std::string& problem) {
  makefolders(path);
  const std::string lockpath = path + ".lock";
  const descriptor lock(
      ::open(lockpath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (lock.get() < 0) {
    problem = reasonof("cannot write history file", path, errno);
    return false;
  }
  if (!takelock(lock.get())) {
    problem = reasonof("cannot lock history file", lockpath, errno);
    return false;
  }
  // Read again under the lock: another program may have saved since this
  // one started.
  std::vector<std::string> now = readhistory(path, problem);
  if (!problem.empty()) {
    return false;
  }
  std::string bytes;
  const std::vector<std::string> kept = mergedhistory(std::move(now), fresh, historyfilelines);
  for (const std::string& line : kept) {
    bytes += line;
    bytes += '\n';
  }
  std::string temporary = path + ".XXXXXX";
  const descriptor written(::mkstemp(temporary.data()));
  if (written.get() < 0) {
    problem = reasonof("cannot write history file", path, errno);
    return false;
  }
  // mkstemp makes it 0600 already; the mode is said again so that no
  // platform's default can widen it.
  const bool stored = ::fchmod(written.get(), 0600) == 0 && writeall(written.get(), bytes) &&
                      ::fsync(written.get()) == 0;
  const int error = errno;
  if (!stored || ::rename(temporary.c_str(), path.c_str()) != 0) {
    problem = reasonof("cannot write history file", path, stored ? errno : error);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;  // the lock ends with its descriptor
}

}  // namespace telquin

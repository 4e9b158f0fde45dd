// The terminal discipline on POSIX, shared by the key reader and the line
// editor: the controlling terminal (/dev/tty, never standard input), its
// settings saved and put back, the signal handlers, and the waits for its
// bytes.
//
// The settings change with TCSANOW, never TCSAFLUSH, and bytes are read one
// at a time, so keys typed ahead stay queued for the next line. ISIG stays
// on, so Ctrl-C and Ctrl-Z work as in any terminal program; the handlers
// below put the terminal back first, for every signal that ends the process
// and can be caught, a crash as much as a kill. They do only
// async-signal-safe work: tcsetattr, write, sigaction, raise and setting
// flags. A fault or abort() runs its handler on the thread that caused it,
// which may be a worker's, so what that handler reads is published with
// lock-free atomics and it writes nothing that another thread reads.
#include "terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "consoleport.h"

namespace telquin {
namespace {

/* ---------------- Low level terminal handling ---------------- */

int ttyfd = -1;         // the controlling terminal, opened at the first use
bool ttytried = false;  // whether opening it has been tried already
// The settings found before each read go to the slot that the last read
// did not use, so that a fatal signal's handler on another thread never
// reads a slot while it is written.
struct termios foundslots[2];
struct termios* orig_termios = &foundslots[0];  // the settings found before the current read
struct termios mode_termios;                    // the settings in force during it
// The found settings while a mode is in force, null while none is: what a
// fatal signal puts back, from any thread. Only the main thread writes it.
std::atomic<const termios*> putback{nullptr};
std::atomic<bool> pasting{false};     // bracketed paste is on while the mode is
volatile sig_atomic_t resumeraw = 0;  // a stop came during a read
volatile sig_atomic_t continued = 0;  // continued after a stop, not yet seen by a read
volatile sig_atomic_t resized = 0;    // the window changed size, not yet seen
int pendingcode = -1;                 // read after a key press, part of none of it

// What SIGINT writes before the program dies: two slots, so that the main
// thread fills one while a handler may read the other.
struct echotext {
  char bytes[64];
  std::size_t length;
};
echotext echoslots[2];
std::atomic<const echotext*> interruptecho{nullptr};

// A handler may read only what needs no lock.
static_assert(std::atomic<const termios*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<const echotext*>::is_always_lock_free);

// Bracketed paste is no setting: the terminal switches it when it reads these.
constexpr char pasteon[] = "\x1b[?2004h";
constexpr char pasteoff[] = "\x1b[?2004l";

void writeterminal(const char* text, std::size_t length) {
  const ssize_t wrote = ::write(ttyfd, text, length);
  (void)wrote;  // a terminal that takes no output shows no paste mode either
}

// Returns fd, or a copy of it above the standard streams when one of them
// was closed: the descriptor must not take its place, or what is written to
// that stream would reach the terminal or the pipe.
int abovestandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) {
    return fd;
  }
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return high;
}

// A signal that a wait must see (a continue, a resize) writes a byte here:
// one that comes just before the wait begins would not break it.
int wakeread = -1;
int wakewrite = -1;

void wake() {
  const char byte = 0;
  const ssize_t wrote = ::write(wakewrite, &byte, 1);
  (void)wrote;  // a full pipe has a wake-up in it already
}

// Puts the found settings back, and bracketed paste off, where a mode is
// in force; writes nothing that another thread reads, so that the handler
// of a fatal signal may call it on any thread.
void putfoundback() {
  const termios* found = putback.load(std::memory_order_acquire);
  if (found != nullptr) {
    if (pasting.load()) {
      writeterminal(pasteoff, sizeof pasteoff - 1);
    }
    tcsetattr(ttyfd, TCSANOW, found);
  }
}

// The same on the main thread, which then has no mode in force.
void restoreterminal() {
  putfoundback();
  putback.store(nullptr, std::memory_order_release);
}

void setsignal(int signo, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signo, &action, nullptr);
}

// Keeps errno for the code that a handler broke into, which may read it
// next.
struct keeperrno {
  keeperrno() = default;
  keeperrno(const keeperrno&) = delete;
  keeperrno& operator=(const keeperrno&) = delete;
  ~keeperrno() { errno = saved; }
  int saved = errno;
};

// A signal whose default ends the process: put the terminal back, then die
// by the same signal at its default, so the parent sees the usual cause of
// death (and a core dump where the default makes one). The signal is held
// until the handler returns; a fault then faults again, at the default.
void onfatal(int signo) {
  const keeperrno kept;
  const echotext* echo = interruptecho.load(std::memory_order_acquire);
  if (signo == SIGINT && echo != nullptr && putback.load(std::memory_order_acquire) != nullptr) {
    writeterminal(echo->bytes, echo->length);
  }
  putfoundback();
  setsignal(signo, SIG_DFL);
  raise(signo);
}

// Ctrl-Z: put the terminal back before stopping; the mode returns with
// SIGCONT.
void onstop(int signo) {
  const keeperrno kept;
  if (putback.load(std::memory_order_relaxed) != nullptr) {
    resumeraw = 1;
    restoreterminal();
  }
  setsignal(signo, SIG_DFL);
  raise(signo);
}

void oncontinue(int /*signo*/) {
  const keeperrno kept;
  setsignal(SIGTSTP, onstop);
  if (resumeraw) {
    resumeraw = 0;
    putback.store(orig_termios, std::memory_order_release);
    tcsetattr(ttyfd, TCSANOW, &mode_termios);
    if (pasting) {
      writeterminal(pasteon, sizeof pasteon - 1);
    }
  }
  continued = 1;
  wake();
}

void onresize(int /*signo*/) {
  const keeperrno kept;
  resized = 1;
  wake();
}

// Every signal that a handler can catch and whose default ends the process,
// besides the real-time ones.
constexpr int endingsignals[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,  SIGILL, SIGTRAP,
    SIGSYS,    SIGXCPU, SIGXFSZ, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO,  SIGPIPE,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Installs handler for signo where its handler is the default: one that was
// ignored when the program started (nohup, a background job) stays
// ignored, and one that a sanitizer handles stays the sanitizer's.
void takeover(int signo, void (*handler)(int)) {
  struct sigaction old {};
  if (sigaction(signo, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
      old.sa_handler == SIG_DFL) {
    setsignal(signo, handler);
  }
}

// Installs the handlers once.
void installhandlers() {
  for (int signo : endingsignals) {
    takeover(signo, onfatal);
  }
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) {
    takeover(signo, onfatal);
  }
  takeover(SIGTSTP, onstop);
  // Without SA_RESTART: the line editor redraws when its wait is broken.
  int wakepipe[2];
  if (pipe2(wakepipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeread = abovestandard(wakepipe[0]);
    wakewrite = abovestandard(wakepipe[1]);
  }
  setsignal(SIGCONT, oncontinue, 0);
  setsignal(SIGWINCH, onresize, 0);
  std::atexit(restoreterminal);
}

// Whether standard output is a pipe or a socket, whose reader can go.
bool outputcanvanish() {
  struct stat status {};
  return fstat(STDOUT_FILENO, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

namespace terminal {

int descriptor() {
  if (!ttytried) {
    ttytried = true;
    ttyfd = abovestandard(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (ttyfd >= 0) {
      installhandlers();
    }
  }
  return ttyfd;
}

bool savefound() {
  termios* slot = orig_termios == &foundslots[0] ? &foundslots[1] : &foundslots[0];
  if (tcgetattr(ttyfd, slot) != 0) {
    return false;
  }
  orig_termios = slot;
  mode_termios = *orig_termios;
  putback.store(orig_termios, std::memory_order_release);
  return true;
}

void adoptmode() { tcgetattr(ttyfd, &mode_termios); }

bool setmode(const termios& mode) {
  mode_termios = mode;
  if (tcsetattr(ttyfd, TCSANOW, &mode_termios) != 0) {
    putback.store(nullptr, std::memory_order_release);
    return false;
  }
  return true;
}

bool setkeymode() {
  struct termios keymode = *orig_termios;
  keymode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  keymode.c_cc[VMIN] = 1;
  keymode.c_cc[VTIME] = 0;
  return setmode(keymode);
}

bool setrawkeymode() {
  struct termios rawmode = *orig_termios;
  rawmode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG));
  rawmode.c_cc[VMIN] = 1;
  rawmode.c_cc[VTIME] = 0;
  return setmode(rawmode);
}

bool inputready() {
  if (pendingcode >= 0) {
    return true;
  }
  struct pollfd watched = {ttyfd, POLLIN, 0};
  return poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0;
}

void restorefound() {
  restoreterminal();
  pasting.store(false);
}

void startpaste() {
  pasting.store(true);
  writeterminal(pasteon, sizeof pasteon - 1);
}

void setinterruptecho(const std::string& text) {
  if (text.empty() || text.size() > sizeof echoslots[0].bytes - 1) {
    interruptecho.store(nullptr, std::memory_order_release);
    return;
  }
  echotext* slot = interruptecho.load(std::memory_order_relaxed) == &echoslots[0] ? &echoslots[1]
                                                                                  : &echoslots[0];
  text.copy(slot->bytes, text.size());
  slot->length = text.size();
  interruptecho.store(slot, std::memory_order_release);
}

int waitcode(int timeout, bool watchoutput) {
  if (pendingcode >= 0) {
    return takepending();
  }
  struct pollfd watched[3] = {{ttyfd, POLLIN, 0}, {wakeread, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
  const nfds_t count = watchoutput && outputcanvanish() ? 3 : 2;
  const int ready = poll(watched, count, timeout);
  if (ready < 0) {
    return errno == EINTR ? interrupted : nokey;
  }
  if (ready == 0) {
    return timedout;
  }
  if (count == 3 && (watched[2].revents & (POLLERR | POLLHUP)) != 0) {
    return readergone;
  }
  if ((watched[1].revents & POLLIN) != 0) {
    char drained[64];
    while (::read(wakeread, drained, sizeof drained) > 0) {
    }
    return interrupted;
  }
  unsigned char code = 0;
  const ssize_t got = ::read(ttyfd, &code, 1);
  if (got == 1) {
    return code;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN) ? interrupted : nokey;
}

int takepending() {
  const int code = pendingcode;
  pendingcode = -1;
  return code;
}

void putpending(int code) { pendingcode = code; }

bool takecontinued() {
  const bool was = continued != 0;
  continued = 0;
  return was;
}

bool takeresized() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

}  // namespace terminal

}  // namespace telquin

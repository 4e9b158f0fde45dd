// The key reader on POSIX: one byte at a time from the controlling terminal
// (/dev/tty, never standard input), with echo and canonical mode off only for
// the length of that read.
//
// The settings change with TCSANOW, never TCSAFLUSH, so keys typed ahead stay
// queued and a key that sends several codes (an arrow key) is answered code
// by code. ISIG stays on, so Ctrl-C and Ctrl-Z work as in any terminal
// program; the handlers below put the terminal back first. They do only
// async-signal-safe work: tcsetattr, sigaction and raise.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console.h"

namespace telquin {
namespace {

/* ---------------- Low level terminal handling ---------------- */

int ttyfd = -1;                       // the controlling terminal, opened at the first key wait
bool ttytried = false;                // whether opening it has been tried already
struct termios orig_termios;          // the settings found before the current key read
struct termios key_termios;           // the same with echo and canonical mode off
volatile sig_atomic_t rawmode = 0;    // key settings are in force now
volatile sig_atomic_t resumeraw = 0;  // a stop came during a key read

void restoreterminal() {
  if (rawmode) {
    tcsetattr(ttyfd, TCSANOW, &orig_termios);
    rawmode = 0;
  }
}

void setsignal(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signo, &action, nullptr);
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT: put the terminal back, then die by the
// same signal, so the parent sees the usual cause of death.
void onfatal(int signo) {
  restoreterminal();
  setsignal(signo, SIG_DFL);
  raise(signo);
}

// Ctrl-Z: put the terminal back before stopping; the key settings return
// with SIGCONT.
void onstop(int signo) {
  if (rawmode) {
    resumeraw = 1;
    restoreterminal();
  }
  setsignal(signo, SIG_DFL);
  raise(signo);
}

void oncontinue(int /*signo*/) {
  setsignal(SIGTSTP, onstop);
  if (resumeraw) {
    resumeraw = 0;
    rawmode = 1;
    tcsetattr(ttyfd, TCSANOW, &key_termios);
  }
}

// Installs the handlers once; a signal that was ignored when the program
// started (nohup, a background job) stays ignored.
void installhandlers() {
  const int fatal[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  for (int signo : fatal) {
    struct sigaction old {};
    if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      setsignal(signo, onfatal);
    }
  }
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
    setsignal(SIGTSTP, onstop);
    setsignal(SIGCONT, oncontinue);
  }
  std::atexit(restoreterminal);
}

// Opens the controlling terminal once; false when there is none.
bool openterminal() {
  if (!ttytried) {
    ttytried = true;
    ttyfd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ttyfd >= 0) {
      installhandlers();
    }
  }
  return ttyfd >= 0;
}

// Switches echo and canonical mode off; false when the terminal refuses.
bool setupkeymode() {
  if (tcgetattr(ttyfd, &orig_termios) != 0) {
    return false;
  }
  key_termios = orig_termios;
  key_termios.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  key_termios.c_cc[VMIN] = 1;
  key_termios.c_cc[VTIME] = 0;
  rawmode = 1;
  if (tcsetattr(ttyfd, TCSANOW, &key_termios) != 0) {
    rawmode = 0;
    return false;
  }
  return true;
}

}  // namespace

int getkey() {
  if (!openterminal() || !setupkeymode()) {
    return nokey;
  }
  unsigned char code = 0;
  ssize_t got;
  do {
    got = read(ttyfd, &code, 1);
  } while (got < 0 && errno == EINTR);
  restoreterminal();
  return got == 1 ? code : nokey;
}

}  // namespace telquin

// The cores of a POSIX process: those of its affinity mask, which taskset,
// cgroups' cpusets and nproc all go by; its id; and its signals held back
// from the threads of the workers, but for those of a fault.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "workerpool.h"
#include "workers.h"

namespace telquin {

int availablecores() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int cores = CPU_COUNT(&mask);
    if (cores > 0) {
      return cores;
    }
  }
  // A machine of more cores than a cpu_set_t holds (1024), or no mask to
  // be had: every core the system has.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

long processid() { return static_cast<long>(getpid()); }

void withsignalsheld(const std::function<void()>& start) {
  sigset_t held;
  sigset_t before;
  sigfillset(&held);
  // Not those that a thread raises on itself, by a fault or abort(): the
  // kernel ends the process at once for a fault whose signal is held,
  // without the handler that puts the terminal back.
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, signo);
  }
  pthread_sigmask(SIG_BLOCK, &held, &before);
  start();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace telquin

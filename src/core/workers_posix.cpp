// The cores of a POSIX process: those of its affinity mask, which taskset,
// cgroups' cpusets and nproc all go by; its id; its signals held back from
// the threads of the workers, but for those of a fault; the workers' threads
// with small stacks; and one malloc arena for them all on GNU systems.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

// After a header of the C library, which tells whether it is GNU's.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <memory>
#include <thread>
#include <utility>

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

namespace {

void* runbody(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return nullptr;
}

}  // namespace

bool startthread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    return false;
  }
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, workerstack);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, runbody, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (started) {
    static_cast<void>(owned.release());  // the thread's now
  }
  return started;
}

void shareonemallocarena() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

long processid() { return static_cast<long>(getpid()); }

void withsignalsheld(const std::function<void()>& start, bool writes) {
  sigset_t held;
  sigset_t before;
  sigfillset(&held);
  // Not those that a thread raises on itself, by a fault or abort(): the
  // kernel ends the process at once for a fault whose signal is held,
  // without the handler that puts the terminal back.
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, signo);
  }
  if (writes) {
    sigdelset(&held, SIGPIPE);
    sigdelset(&held, SIGXFSZ);
  }
  pthread_sigmask(SIG_BLOCK, &held, &before);
  start();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace telquin

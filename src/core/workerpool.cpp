// The kept threads: each sleeps until it is given a worker of a task, runs
// it, and sleeps again; they last until the process ends.
#include "workerpool.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

#include "workers.h"

namespace telquin {
namespace {

// The thread starts that a test has the pool refuse (refusethreadstarts):
// the next given starts go through, then the next refused are refused.
struct refusalplan {
  int given = 0;
  int refused = 0;
};
std::mutex planlock;
refusalplan plan;

// Whether this start of a kept thread is one a test refuses.
bool refusedfortest() {
  const std::lock_guard<std::mutex> lock(planlock);
  if (plan.refused == 0) {
    return false;
  }
  if (plan.given > 0) {
    --plan.given;
    return false;
  }
  --plan.refused;
  return true;
}

// How many threads the pool of this process keeps.
std::atomic<int> keptcount{0};

class keptthreads {
 public:
  // Gives task to workers 1 to count - 1, starting threads up to that many
  // where it has fewer; returns how many workers run, worker 0 included.
  int start(int count, const std::function<void(int worker)>& task) {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    int worker = 1;
    for (; worker < count; ++worker) {
      if (static_cast<std::size_t>(worker) > threads_.size() && !add()) {
        break;
      }
      kept& thread = *threads_[static_cast<std::size_t>(worker - 1)];
      thread.go = true;
      ++running_;
      thread.wake.notify_one();
    }
    return worker;
  }
  void finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [&] { return running_ == 0; });
  }
  bool ownedby(long process) const { return process_ == process; }

  explicit keptthreads(long process) : process_(process) {}

 private:
  struct kept {
    std::condition_variable wake;
    bool go = false;
  };

  // A thread more, for the next worker; false when the system gives none,
  // or no memory for what the thread is given. mutex_ is held, so the
  // thread waits in serve until it is in threads_.
  bool add() {
    if (refusedfortest()) {
      return false;
    }
    const int worker = static_cast<int>(threads_.size()) + 1;
    bool started = false;
    withsignalsheld([&] {
      try {
        auto thread = std::make_unique<kept>();
        threads_.reserve(threads_.size() + 1);  // so that the push below cannot throw
        kept* const me = thread.get();
        started = startthread([this, me, worker] { serve(me, worker); });
        if (started) {
          threads_.push_back(std::move(thread));
        }
      } catch (const std::bad_alloc&) {
      }
    });
    if (started) {
      ++keptcount;
    }
    return started;
  }

  void serve(kept* me, int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      me->wake.wait(lock, [&] { return me->go; });
      me->go = false;
      const std::function<void(int)>& task = *task_;
      lock.unlock();
      task(worker);
      lock.lock();
      if (--running_ == 0) {
        ended_.notify_one();
      }
    }
  }

  const long process_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::unique_ptr<kept>> threads_;  // worker 1 first
  const std::function<void(int)>* task_ = nullptr;
  int running_ = 0;
};

// Whether a run holds the kept threads.
std::atomic<bool> inuse{false};

// The kept threads of this process, made at their first use. They are never
// given back: they sleep until the process ends. In the child of a fork
// they are not there, and the child keeps threads of its own.
keptthreads& threadsofprocess() {
  static keptthreads* threads = nullptr;
  const long process = processid();
  if (threads == nullptr || !threads->ownedby(process)) {
    threads = new keptthreads(process);  // NOLINT(cppcoreguidelines-owning-memory)
    keptcount = 0;
  }
  return *threads;
}

}  // namespace

void refusethreadstarts(int given, int refused) {
  const std::lock_guard<std::mutex> lock(planlock);
  plan = refusalplan{given, refused};
}

int keptthreadcount() {
  threadsofprocess();
  return keptcount;
}

poolrun::poolrun(int count, const std::function<void(int worker)>& task) {
  if (count <= 1) {
    return;
  }
  if (!inuse.exchange(true)) {
    pooled_ = true;
    started_ = threadsofprocess().start(count, task);
    return;
  }
  // std::thread reports a thread the system will not start by throwing; the
  // program uses no exceptions otherwise, so it is caught right here.
  own_.reserve(static_cast<std::size_t>(count - 1));
  withsignalsheld([&] {
    try {
      for (; started_ < count; ++started_) {
        own_.emplace_back(task, started_);
      }
    } catch (const std::system_error&) {
    }
  });
}

void poolrun::finish() {
  if (pooled_) {
    threadsofprocess().finish();
    pooled_ = false;
    inuse = false;
  }
  for (std::thread& thread : own_) {
    thread.join();
  }
  own_.clear();
}

}  // namespace telquin

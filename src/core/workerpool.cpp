// The kept threads: each sleeps until it is given a worker of a task, runs
// it, and sleeps again; they last until the process ends. The caller takes
// back a task that its thread has not begun by the time it would wait.
#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

#include "spinwait.h"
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
  int start(int count, const std::function<void(int worker)>& task, bool wake) {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    while (threads_.size() < static_cast<std::size_t>(count - 1) && add()) {
    }
    const int started = std::min(count - 1, static_cast<int>(threads_.size()));
    // All at once, so that a worker that ends before the last is given its
    // task does not see the task ended.
    running_.store(started, std::memory_order_relaxed);
    for (int worker = 1; worker <= started; ++worker) {
      kept& thread = *threads_[static_cast<std::size_t>(worker - 1)];
      thread.go.store(true, std::memory_order_release);
      // A thread still spinning sees go by itself; only a sleeping one is
      // woken, which costs far more.
      if (thread.sleeping && wake) {
        thread.wake.notify_one();
      }
    }
    return started + 1;
  }
  // Whether worker's thread has taken its task; for the caller.
  bool begun(int worker) const {
    return !threads_[static_cast<std::size_t>(worker - 1)]->go.load(std::memory_order_acquire);
  }
  // Takes worker's task back from its thread when the thread has not taken
  // it yet (it sleeps, or its core runs another): true when it was, and the
  // caller runs it instead.
  bool takeback(int worker) {
    kept& thread = *threads_[static_cast<std::size_t>(worker - 1)];
    // A thread not yet running is still being set up by the system (and
    // by a sanitizer's runtime); it is left its task, and finish waits
    // for it, so that no thread is still starting when the task has ended.
    if (!thread.running.load(std::memory_order_acquire) || !thread.go.exchange(false)) {
      return false;
    }
    running_.fetch_sub(1);
    return true;
  }
  // Runs the tasks that no thread has taken by now, then waits for those
  // that were taken. A task not yet taken by the time the caller would wait
  // for it ends no later when the caller runs it.
  void finish(int started) {
    for (int worker = 1; worker < started; ++worker) {
      if (takeback(worker)) {
        (*task_)(worker);
      }
    }
    if (spinuntil([&] { return running_.load(std::memory_order_acquire) == 0; })) {
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    callersleeping_.store(true);
    ended_.wait(lock, [&] { return running_.load() == 0; });
    callersleeping_.store(false, std::memory_order_relaxed);
  }
  bool ownedby(long process) const { return process_ == process; }

  explicit keptthreads(long process) : process_(process) {}

 private:
  struct kept {
    std::condition_variable wake;
    // Set under mutex_ when the thread is given a task; cleared by whichever
    // of the thread and the caller takes the task.
    std::atomic<bool> go{false};
    std::atomic<bool> running{false};  // the thread has begun to serve
    bool sleeping = false;             // the thread waits on wake; under mutex_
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
    me->running.store(true, std::memory_order_release);
    for (;;) {
      // No spin here: a thread that watched for its next task would take
      // a core from the caller while it goes on with its own work (and,
      // under ThreadSanitizer, held back a signal that came at the next
      // wait for a key); a task too small for a wake-up is taken back.
      if (!me->go.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> lock(mutex_);
        me->sleeping = true;
        me->wake.wait(lock, [&] { return me->go.load(std::memory_order_acquire); });
        me->sleeping = false;
      }
      if (!me->go.exchange(false)) {
        continue;  // the caller has taken the task back
      }
      (*task_)(worker);
      // Both this and the caller's callersleeping_ are sequentially
      // consistent: either the caller sees running_ at 0 before it sleeps,
      // or the last worker sees it asleep and wakes it, under the mutex that
      // the caller holds until it waits.
      if (running_.fetch_sub(1) == 1 && callersleeping_.load()) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_.notify_one();
      }
    }
  }

  const long process_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::unique_ptr<kept>> threads_;  // worker 1 first
  const std::function<void(int)>* task_ = nullptr;
  std::atomic<int> running_{0};              // workers of the task not yet ended
  std::atomic<bool> callersleeping_{false};  // the caller waits on ended_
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

poolrun::poolrun(int count, const std::function<void(int worker)>& task, bool wake) {
  if (count <= 1) {
    return;
  }
  if (!inuse.exchange(true)) {
    pooled_ = true;
    started_ = threadsofprocess().start(count, task, wake);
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

bool poolrun::begun(int worker) const { return !pooled_ || threadsofprocess().begun(worker); }

bool poolrun::takeback(int worker) const { return pooled_ && threadsofprocess().takeback(worker); }

void poolrun::finish() {
  if (pooled_) {
    threadsofprocess().finish(started_);
    pooled_ = false;
    inuse = false;
  }
  for (std::thread& thread : own_) {
    thread.join();
  }
  own_.clear();
}

}  // namespace telquin

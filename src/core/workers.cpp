// The worker rule, the TELQUIN_THREADS value, a task on workers, and
// blocks made by workers and used in order. The threads are the kept ones
// of workerpool.cpp; the count of cores comes from the platform's side
// (workers_posix.cpp, workers_windows.cpp).
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "spinwait.h"
#include "workerpool.h"

namespace telquin {

int workersfor(std::int64_t records) { return records < smalllist ? 1 : availablecores(); }

int searchworkersfor(std::int64_t records) {
  const std::int64_t shares = records / searchshare;
  return static_cast<int>(
      std::max<std::int64_t>(1, std::min<std::int64_t>(shares, workersfor(records))));
}

namespace {

// What is wrong with the value text of TELQUIN_THREADS.
std::string badcount(const char* text) {
  return "TELQUIN_THREADS must be a whole number of workers from 1 to " +
         std::to_string(workerlimit) + ", or 0 to choose by the list, not \"" + text + "\"";
}

}  // namespace

workerchoice parseworkercount(const char* text) {
  workerchoice choice;
  if (text == nullptr) {
    return choice;
  }
  int count = 0;
  // Digits only: no sign, no space, and no more of them than the limit has
  // (which also keeps the sum from overflowing).
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || count > workerlimit) {
      choice.problem = badcount(text);
      return choice;
    }
    count = count * 10 + (*p - '0');
  }
  if (count > workerlimit) {
    choice.problem = badcount(text);
    return choice;
  }
  choice.count = count;
  return choice;
}

void runonworkers(int count, const std::function<void(int worker)>& task) {
  // What a worker throws (std::bad_alloc, when the memory for its buffers
  // cannot be had) would end the process on a thread of its own: the first
  // is kept, and thrown on the calling thread once every worker has ended.
  std::mutex lock;
  std::exception_ptr thrown;
  const std::function<void(int)> guarded = [&](int worker) {
    try {
      task(worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      if (!thrown) {
        thrown = std::current_exception();
      }
    }
  };
  poolrun run(count, guarded);
  guarded(0);
  for (int worker = run.started(); worker < count; ++worker) {
    guarded(worker);
  }
  run.finish();
  if (thrown) {
    std::rethrow_exception(thrown);
  }
}

namespace {

// The buffers of inorderblocks and who may touch each: a buffer is made by its
// worker while it is empty, and used by the calling thread once it is full.
// A worker fills its buffers in turn, ahead of their blocks' turn to be used,
// while it has an empty one; a block that holds nothing leaves its buffer
// empty, so that the next block is made in it. Each block's state tells the
// calling thread when it is made, and in which buffer, if any. Waking a
// thread that sleeps costs the waker far more than handing a block over (on
// a virtual machine, tens of microseconds, and as much again before the
// thread runs), so the calling thread first watches a while for the block
// it waits for (spinwait.h), and a worker whose buffers are all full sleeps
// until half of them are empty, and is woken once for those, while it still
// has blocks waiting to be used. The flags, counts and states change under
// the mutex and are read without it by the watch and the first test of a
// wait.
class blockbuffers {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as inorderblocks has them
  blockbuffers(int count, int blocks)
      : full_(new std::atomic<bool>[static_cast<std::size_t>(buffersfor(count))]()),
        fullcount_(new std::atomic<int>[static_cast<std::size_t>(count)]()),
        states_(new std::atomic<int>[static_cast<std::size_t>(blocks)]()),
        emptied_(static_cast<std::size_t>(count)) {}
  // The buffer of a worker's turn-th full block.
  static int bufferof(int worker, int turn) { return perworker * worker + turn % perworker; }
  // For a worker, before it makes a block in buffer: its buffers are filled and
  // emptied in the same turn, so when the next one is full, all are.
  void waitforroom(int buffer) {
    if (!full_[static_cast<std::size_t>(buffer)].load(std::memory_order_acquire)) {
      return;
    }
    // No spin here: a worker waits for room when the output is slower than
    // the workers, and then for long.
    const std::atomic<int>& full = fullcount_[workerof(buffer)];
    std::unique_lock<std::mutex> lock(mutex_);
    emptied_[workerof(buffer)].wait(
        lock, [&] { return full.load(std::memory_order_acquire) <= perworker - wakeat; });
  }
  // For a worker, once block is made: in buffer, or with nothing to use
  // when buffer is below 0.
  void made(int block, int buffer) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (buffer >= 0) {
        full_[static_cast<std::size_t>(buffer)].store(true, std::memory_order_release);
        fullcount_[workerof(buffer)].fetch_add(1, std::memory_order_release);
      }
      states_[static_cast<std::size_t>(block)].store(buffer >= 0 ? firstbuffer + buffer : nothing,
                                                     std::memory_order_release);
    }
    filled_.notify_one();
  }
  // For the calling thread: waits until block is made, and returns its
  // buffer, or -1 when it holds nothing.
  int waitforblock(int block) {
    const std::atomic<int>& state = states_[static_cast<std::size_t>(block)];
    const auto done = [&] { return state.load(std::memory_order_acquire) != unmade; };
    if (!spinuntil(done)) {
      std::unique_lock<std::mutex> lock(mutex_);
      filled_.wait(lock, done);
    }
    const int now = state.load(std::memory_order_acquire);
    return now == nothing ? -1 : now - firstbuffer;
  }
  void emptied(int buffer) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      full_[static_cast<std::size_t>(buffer)].store(false, std::memory_order_release);
      wake = fullcount_[workerof(buffer)].fetch_sub(1, std::memory_order_acq_rel) - 1 ==
             perworker - wakeat;
    }
    if (wake) {
      emptied_[workerof(buffer)].notify_one();
    }
  }

 private:
  static std::size_t workerof(int buffer) { return static_cast<std::size_t>(buffer / perworker); }
  static constexpr int perworker = buffersfor(1);
  static constexpr int wakeat = perworker / 2;  // buffers emptied
  // A block's state: not made yet, made with nothing to use, or made in
  // buffer (state - firstbuffer).
  static constexpr int unmade = 0;
  static constexpr int nothing = 1;
  static constexpr int firstbuffer = 2;
  std::mutex mutex_;
  std::unique_ptr<std::atomic<bool>[]> full_;
  std::unique_ptr<std::atomic<int>[]> fullcount_;  // one a worker
  std::unique_ptr<std::atomic<int>[]> states_;     // one a block
  std::vector<std::condition_variable> emptied_;   // one a worker
  std::condition_variable filled_;                 // the calling thread's
};

}  // namespace

void inorderblocks(int count, int blocks, const blocktasks& tasks) {
  blockbuffers buffers(count, blocks);
  const auto work = [&](int worker) {
    int turn = 0;  // how many of its blocks have held something
    for (int block = worker; block < blocks; block += count) {
      const int buffer = blockbuffers::bufferof(worker, turn);
      buffers.waitforroom(buffer);
      const bool full = tasks.make(block, buffer);
      turn += full ? 1 : 0;
      buffers.made(block, full ? buffer : -1);
    }
  };
  // The calling thread writes, so every worker gets a thread: worker k of
  // the run is worker k - 1 of the blocks.
  const std::function<void(int)> runworker = [&](int worker) { work(worker - 1); };
  // Fewer blocks than 16 a worker are blocks of a record or two, made here
  // in less time than a thread takes to see its task: they wake no thread
  // that sleeps, and wait for none that has not begun.
  const bool tiny = blocks < 16 * count;
  poolrun run(std::min(count, blocks) + 1, runworker, !tiny);
  const int started = run.started() - 1;
  // The workers whose blocks are made here, in their turn: those without a
  // thread, and in a tiny pass those whose thread has not taken its task by
  // their first block's turn. Each block made here is used at once, so its
  // worker's first buffer is always empty for it.
  std::vector<char> here(static_cast<std::size_t>(count), 0);
  for (int block = 0; block < blocks; ++block) {
    const int worker = block % count;
    char& madehere = here[static_cast<std::size_t>(worker)];
    if (worker >= started) {
      madehere = 1;
    } else if (tiny && block < count) {
      madehere = run.takeback(worker + 1) ? 1 : 0;
    }
    if (madehere != 0) {
      const int buffer = blockbuffers::bufferof(worker, 0);
      if (tasks.make(block, buffer)) {
        tasks.use(block, buffer);
      }
      continue;
    }
    const int buffer = buffers.waitforblock(block);
    if (buffer >= 0) {
      tasks.use(block, buffer);
      buffers.emptied(buffer);
    }
  }
  run.finish();
}

}  // namespace telquin

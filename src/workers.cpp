// The worker rule, the TELQUIN_THREADS value, and the threads of a task.
// The count of cores comes from the platform's side (workers_posix.cpp,
// workers_windows.cpp).
#include "workers.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace telquin {

int workersfor(std::int64_t records) { return records < smalllist ? 1 : availablecores(); }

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
  std::vector<std::thread> threads;
  threads.reserve(count > 1 ? static_cast<std::size_t>(count - 1) : 0);
  int started = 1;
  // std::thread reports a thread the system will not start by throwing; the
  // program uses no exceptions otherwise, so it is caught right here.
  try {
    for (; started < count; ++started) {
      threads.emplace_back(task, started);
    }
  } catch (const std::system_error&) {
  }
  task(0);
  for (int worker = started; worker < count; ++worker) {
    task(worker);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

namespace {

// The slots of inorderblocks and who may touch each: a slot is made by its
// worker while it is not full, and used by the calling thread once it is.
// At most one thread waits for a slot at a time (its worker for it to be
// emptied, or the calling thread for it to be filled), so each slot has a
// condition of its own, and a change wakes only the one who waits for it.
class blockslots {
 public:
  explicit blockslots(int count)
      : full_(static_cast<std::size_t>(slotsfor(count)), false),
        changed_(static_cast<std::size_t>(slotsfor(count))) {}
  // The slot of block on count workers: its worker's first or second, in
  // turn.
  static int slotof(int block, int count) { return 2 * (block % count) + (block / count) % 2; }
  void waituntil(int slot, bool full) {
    const auto at = static_cast<std::size_t>(slot);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_[at].wait(lock, [&] { return full_[at] == full; });
  }
  void set(int slot, bool full) {
    const auto at = static_cast<std::size_t>(slot);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      full_[at] = full;
    }
    changed_[at].notify_one();
  }

 private:
  std::mutex mutex_;
  std::vector<bool> full_;
  std::vector<std::condition_variable> changed_;
};

}  // namespace

void inorderblocks(int count, int blocks, const blocktasks& tasks) {
  blockslots slots(count);
  const auto work = [&](int worker) {
    for (int block = worker; block < blocks; block += count) {
      const int slot = blockslots::slotof(block, count);
      slots.waituntil(slot, false);
      tasks.make(block, slot);
      slots.set(slot, true);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(count));
  int started = 0;
  try {
    for (; started < count && started < blocks; ++started) {
      threads.emplace_back(work, started);
    }
  } catch (const std::system_error&) {
  }
  for (int block = 0; block < blocks; ++block) {
    const int slot = blockslots::slotof(block, count);
    if (block % count >= started) {
      // No thread for this block's worker: made here, in its turn.
      tasks.make(block, slot);
    } else {
      slots.waituntil(slot, true);
    }
    tasks.use(block, slot);
    slots.set(slot, false);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace telquin

// The threads the workers run on, kept from one task to the next: starting a
// thread costs tens of microseconds (several times that on a virtual
// machine), which a search on every core would otherwise pay for each
// worker in each of its passes. Between tasks the kept threads sleep. Only
// the workers module uses this, and the row writer its thread starts.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace telquin {

// One task on threads: task(worker) runs for the workers from 1 to count - 1
// on threads of their own, from when it is made until finish, while the
// caller runs worker 0 and those not started. The threads are the kept
// ones; a task that runs while they are in use (one started inside another)
// gets threads started for it alone.
class poolrun {
 public:
  // With wake false, kept threads that sleep are not woken: only those
  // still awake from their last task take theirs, and the caller takes the
  // others back, for work too small to pay for a wake-up.
  poolrun(int count, const std::function<void(int worker)>& task, bool wake = true);
  ~poolrun() { finish(); }
  poolrun(const poolrun&) = delete;
  poolrun& operator=(const poolrun&) = delete;

  // The workers started, 1 to started() - 1; the system may give fewer
  // threads than were asked for.
  int started() const { return started_; }
  // Whether the thread of worker (1 to started() - 1) has taken its task.
  bool begun(int worker) const;
  // Takes worker's task back from its thread when the thread has not taken
  // it yet: true when it was, and the caller must then run it itself. A
  // kept thread that sleeps takes tens of microseconds to wake, more than a
  // small task takes on the caller.
  bool takeback(int worker) const;
  // Runs the tasks that no thread has taken yet, and waits until the others
  // have ended.
  void finish();

 private:
  bool pooled_ = false;  // on the kept threads, which this run holds
  int started_ = 1;
  std::vector<std::thread> own_;  // the threads of a run not pooled
};

// The stack of a kept thread. A worker's deepest calls hold a few KiB of
// locals, so this is ample, and it costs the process little address space:
// the system's default, 8 MiB a thread, took more than the tables of a
// million people for a worker on every core.
inline constexpr std::size_t workerstack = std::size_t{512} << 10;

// Starts a thread of workerstack bytes of stack that runs body and is never
// joined; false when the system gives none.
bool startthread(std::function<void()> body);

// The process's id, which changes in the child of a fork, where the kept
// threads of the parent do not exist.
long processid();

// Runs start with the process's signals held back on the calling thread, so
// that a thread it starts begins with them held too: they then go to the
// main thread, whose handlers (a stop, a continue, a resize of the terminal)
// expect them there, and not to a worker's thread that happens to run. The
// signals of a fault and of abort() are not held: they belong to the thread
// that raised them, and their handler may run on any thread. With writes,
// neither are those that a write raises on its own thread (SIGPIPE for a
// reader that has gone, SIGXFSZ for a file past its limit), so that a
// thread that writes the output ends the process by them as the main
// thread would.
void withsignalsheld(const std::function<void()>& start, bool writes = false);

}  // namespace telquin

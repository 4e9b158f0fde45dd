// The workers of the program: how many cores the process may use, how many
// workers a task over a list of a given size gets, the worker count of
// TELQUIN_THREADS, and running a task on that many threads at once. The
// load and the search share out their records through here. Every task
// has ended when the call that started it returns, but its threads stay:
// they are the pool's kept ones (workerpool.h), which sleep between tasks
// and last until the process ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace telquin {

// The largest worker count that may be asked for.
inline constexpr int workerlimit = 256;

// Lists of fewer records than this are worked on by the calling thread
// alone: starting the threads costs more than sharing out the work saves
// (bench/README.md has the figures).
inline constexpr std::int64_t smalllist = 200000;

// The cores the process may run on, as nproc reports them (the affinity
// mask); at least 1.
int availablecores();

// How many workers a task over records records gets when no count is
// given (a count given, 1 or more, wins whatever the list's size, and its
// caller takes it first): 1 for a small list, else the available cores.
int workersfor(std::int64_t records);

// The worker count of a task: given when it is 1 or more, else the rule's.
inline int workersfor(std::int64_t records, int given) {
  return given >= 1 ? given : workersfor(records);
}

// A search looks at a record in a few nanoseconds, far less than the load
// spends on it, so waking a worker pays only for a share of this many
// records (bench/README.md has the figures).
inline constexpr std::int64_t searchshare = 100000;

// How many workers a search over records records gets when no count is
// given: the worker rule's, but no more than the shares of searchshare
// records it holds, and at least 1.
int searchworkersfor(std::int64_t records);

// The worker count of a search: given when it is 1 or more, else the rule's.
inline int searchworkersfor(std::int64_t records, int given) {
  return given >= 1 ? given : searchworkersfor(records);
}

// A worker count as TELQUIN_THREADS gives it. count is 0 (decide by the
// rule) for no value or an empty one; problem is empty unless the text is
// no whole number from 0 to workerlimit, and then says what is wrong.
struct workerchoice {
  int count = 0;
  std::string problem;
};
workerchoice parseworkercount(const char* text);

// Runs task(worker) for every worker from 0 to count - 1 at once, worker 0
// on the calling thread, and returns when all have ended. A thread that
// cannot be started leaves its share, and those after it, to the calling
// thread: the work is done either way. When a task throws, the others
// still run to their end, and the first exception is thrown again here.
void runonworkers(int count, const std::function<void(int worker)>& task);

// Has every thread of the process allocate from the one arena of the
// main thread. The C library of GNU systems gives each thread that
// allocates an arena of its own, and reserves 64 MiB of address space for
// each: under an address-space limit the workers on every core then took
// several times what the list's tables need. The workers allocate seldom
// (a buffer a stretch, a block's room as it grows), so sharing one arena
// costs them nothing to speak of. For the start of main, before any thread
// is started; on other systems it does nothing.
void shareonemallocarena();

// For tests, which make the system refuse a thread this way: of the threads
// that the pool is to start from now on, the first given are started and
// the next refused are refused, as the system refuses a thread it has no
// room for; then every start is tried again. (0, 0) refuses none.
void refusethreadstarts(int given, int refused);

// For tests: how many threads the pool keeps now, started by the tasks
// before; a task of more workers starts the threads it lacks.
int keptthreadcount();

// The first of items items that worker of count workers works on; its range
// ends where the next worker's begins. The ranges follow each other in
// worker order and differ in size by one item at most.
inline int sharestart(int worker, int count, int items) {
  return static_cast<int>(static_cast<std::int64_t>(items) * worker / count);
}

// The items [from, to) that one worker looks at.
struct workrange {
  int from;
  int to;
};

// Makes blocks blocks in parallel and uses them in order: make(block,
// buffer) runs on one of count threads for every block and says whether
// the block holds anything to use, and use(block, buffer) runs on the
// calling thread, in increasing block order, for every block that does,
// each after its block's make has ended. buffer, below buffersfor(count),
// names the buffer the block is made in: one that holds something is not
// given to another block until use has ended, and a worker has four, so it
// makes its next blocks while those before wait for their turn; one that
// holds nothing is its worker's again at once, so that a pass that finds
// few never waits for the calling thread. A thread that cannot be started
// leaves its blocks to the calling thread. count is 2 or more.
inline constexpr int buffersfor(int count) { return 4 * count; }
struct blocktasks {
  std::function<bool(int block, int buffer)> make;
  std::function<void(int block, int buffer)> use;
};
void inorderblocks(int count, int blocks, const blocktasks& tasks);

}  // namespace telquin

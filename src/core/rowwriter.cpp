// The sheets of the rows, the queue of those handed over, and the thread that
// writes them.
#include "rowwriter.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>

#include "flushed.h"
#include "workerpool.h"

namespace telquin {
namespace {

// Two sheets: the search fills one while the other is written. Once the
// search is a sheet ahead, the reader sets the pace, so more sheets would
// only take memory (each is touched, and counts in the peak).
constexpr int sheetcount = 2;
char sheets[sheetcount][rowwriter::sheetsize];

// What the search and the writing thread share, under lock. The thread is
// started by the first search that fills a sheet and stays, waiting for the
// next search's sheets, until the process ends: a thread that ended after
// each search would still be going away while the next prompt waits, and a
// thread starts once. The state is made once and never destroyed, so that
// the thread may wait on it while the process exits.
struct handoff {
  std::mutex lock;
  std::condition_variable handed;   // the thread's: a sheet, or the end
  std::condition_variable written;  // the search's: a sheet written, or the thread's end
  int first = 0;                    // the sheet to write next
  int queued = 0;                   // the sheets handed over and not yet written
  std::size_t sizes[sheetcount] = {};
  bool closing = false;         // no sheet of this search comes after those queued
  bool running = false;         // this search's sheets are not all written
  bool started = false;         // the thread is there
  rowwriter* writer = nullptr;  // whose sheets the thread writes now
};
handoff& sharedstate() {
  static handoff* const state = new handoff;
  return *state;
}

}  // namespace

rowwriter::rowwriter(std::FILE* out) : out_(out), sheet_(sheets[0]) {}

bool rowwriter::write(const char* bytes, std::size_t size) {
  if (writeerror() != 0) {
    return false;
  }
  errno = 0;
  // A stream may take the bytes and fail all the same (a cookie stream of
  // glibc does): its error flag tells.
  if (std::fwrite(bytes, 1, size, out_) != size || std::ferror(out_) != 0) {
    writeerror_.store(telquin::writeerror(), std::memory_order_release);
    return false;
  }
  return true;
}

bool rowwriter::startthread() {
  handoff& shared = sharedstate();
  if (unthreaded_) {
    return false;
  }
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.first = 0;
    shared.queued = 0;
    shared.closing = false;
    shared.running = true;
    shared.writer = this;
    if (shared.started) {
      threaded_ = true;
      return true;
    }
  }
  bool started = false;
  // The thread writes, so a reader that has gone ends the process by
  // SIGPIPE on it as it would on the main thread; the other signals stay
  // the main thread's.
  withsignalsheld(
      [&] {
        try {
          started = telquin::startthread([] { serve(); });
        } catch (const std::bad_alloc&) {
        }
      },
      true);
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.started = started;
    if (!started) {
      // The system gives no thread: every sheet is written as it is
      // handed over, as if the search were the writer.
      shared.running = false;
      unthreaded_ = true;
    }
  }
  threaded_ = started;
  return started;
}

void rowwriter::serve() {
  handoff& shared = sharedstate();
  std::unique_lock<std::mutex> hold(shared.lock);
  for (;;) {
    shared.handed.wait(hold, [&shared] { return shared.queued > 0 || shared.closing; });
    if (shared.queued == 0) {
      // This search's sheets are written: it may go on, and the thread
      // waits for the next search's.
      shared.closing = false;
      shared.running = false;
      shared.written.notify_one();
      continue;
    }
    rowwriter* const writer = shared.writer;
    const int index = shared.first;
    const std::size_t size = shared.sizes[index];
    hold.unlock();
    writer->write(sheets[index], size);  // dropped after a write that failed
    hold.lock();
    shared.first = (index + 1) % sheetcount;
    --shared.queued;
    shared.written.notify_one();
  }
}

bool rowwriter::handover(std::size_t size) {
  handoff& shared = sharedstate();
  if (size == 0 || writeerror() != 0) {
    return writeerror() == 0;
  }
  if (!threaded_ && !startthread()) {
    return write(sheet_, size);
  }
  std::unique_lock<std::mutex> hold(shared.lock);
  shared.sizes[sheetindex_] = size;
  ++shared.queued;
  shared.handed.notify_one();
  // The sheets are handed over in turn, so the next is free once fewer
  // than all are queued.
  sheetindex_ = (sheetindex_ + 1) % sheetcount;
  shared.written.wait(hold, [&shared] { return shared.queued < sheetcount; });
  sheet_ = sheets[sheetindex_];
  return writeerror() == 0;
}

bool rowwriter::writehere(std::size_t size) {
  const char* const filled = sheet_;
  // The sheets handed over go first; then the thread, which stays, waits
  // for the next search's, and every sheet is free.
  if (!finish()) {
    return false;
  }
  return size == 0 || write(filled, size);
}

bool rowwriter::finish() {
  handoff& shared = sharedstate();
  if (threaded_) {
    std::unique_lock<std::mutex> hold(shared.lock);
    shared.closing = true;
    shared.handed.notify_one();
    shared.written.wait(hold, [&shared] { return !shared.running; });
    threaded_ = false;
    sheetindex_ = 0;
    sheet_ = sheets[0];
  }
  return writeerror() == 0;
}

}  // namespace telquin

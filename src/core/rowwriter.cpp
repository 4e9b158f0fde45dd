// The pieces of the rows, the queue of those handed over, and the thread that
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

// Two pieces: the search fills one while the other is written. Once the
// search is a piece ahead, the reader sets the pace, so more pieces would
// only take memory (each is touched, and counts in the peak).
constexpr int piececount = 2;
char pieces[piececount][rowwriter::piecesize];

// What the search and the writing thread share, under lock. It is static
// as the pieces are: the thread touches it, and nothing of the rowwriter,
// after it has said that it ends, so it may end after the rowwriter has
// gone.
struct handoff {
  std::mutex lock;
  std::condition_variable handed;   // the thread's: a piece, or the end
  std::condition_variable written;  // the search's: a piece written, or the thread's end
  int first = 0;                    // the piece to write next
  int queued = 0;                   // the pieces handed over and not yet written
  std::size_t sizes[piececount] = {};
  bool closing = false;  // no piece comes after those queued
  bool running = false;  // the thread has not ended
};
handoff shared;

}  // namespace

rowwriter::rowwriter(std::FILE* out) : out_(out), piece_(pieces[0]) {}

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
  if (unthreaded_) {
    return false;
  }
  {
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.first = 0;
    shared.queued = 0;
    shared.closing = false;
    shared.running = true;
  }
  bool started = false;
  // The thread writes, so a reader that has gone ends the process by
  // SIGPIPE on it as it would on the main thread; the other signals stay
  // the main thread's.
  withsignalsheld(
      [&] {
        try {
          started = telquin::startthread([this] { serve(); });
        } catch (const std::bad_alloc&) {
        }
      },
      true);
  if (!started) {
    // The system gives no thread: every piece is written as it is handed
    // over, as if the search were the writer.
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.running = false;
    unthreaded_ = true;
  }
  threaded_ = started;
  return started;
}

void rowwriter::serve() {
  std::unique_lock<std::mutex> hold(shared.lock);
  for (;;) {
    shared.handed.wait(hold, [] { return shared.queued > 0 || shared.closing; });
    if (shared.queued == 0) {
      break;
    }
    const int index = shared.first;
    const std::size_t size = shared.sizes[index];
    hold.unlock();
    write(pieces[index], size);  // dropped after a write that failed
    hold.lock();
    shared.first = (index + 1) % piececount;
    --shared.queued;
    shared.written.notify_one();
  }
  shared.running = false;
  shared.written.notify_one();
}

bool rowwriter::handover(std::size_t size) {
  if (size == 0 || writeerror() != 0) {
    return writeerror() == 0;
  }
  if (!threaded_ && !startthread()) {
    return write(piece_, size);
  }
  std::unique_lock<std::mutex> hold(shared.lock);
  shared.sizes[pieceindex_] = size;
  ++shared.queued;
  shared.handed.notify_one();
  // The pieces are handed over in turn, so the next is free once fewer
  // than all are queued.
  pieceindex_ = (pieceindex_ + 1) % piececount;
  shared.written.wait(hold, [] { return shared.queued < piececount; });
  piece_ = pieces[pieceindex_];
  return writeerror() == 0;
}

bool rowwriter::finish() {
  if (threaded_) {
    std::unique_lock<std::mutex> hold(shared.lock);
    shared.closing = true;
    shared.handed.notify_one();
    shared.written.wait(hold, [] { return !shared.running; });
    threaded_ = false;
    pieceindex_ = 0;
    piece_ = pieces[0];
  }
  return writeerror() == 0;
}

}  // namespace telquin

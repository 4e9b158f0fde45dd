// The writing of a search's rows beside the laying out of the next ones. The
// rows are laid out into one of a few fixed sheets; a full sheet is handed
// over, and a thread of the writer's own writes the sheets in the order they
// came while the search fills the next, so that a search whose rows go to a
// slow reader (a pipe, a terminal) waits for it only when every sheet is
// full. An output that ends within one sheet needs no thread; the first that
// fills one starts it, and it stays for the searches after. A search whose
// rows workers lay out writes its sheets itself instead, as the workers lay
// out the next rows meanwhile. A write that fails is the last: the sheets
// after it are dropped, and the next handover says so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>

namespace telquin {

class rowwriter {
 public:
  // The bytes a sheet holds. Into a file every write costs the system a
  // fixed amount besides the copy, and sheets of 256 KiB (which still stay
  // in the cache between being filled and being written) take about a tenth
  // off the writing of a million people compared with 64 KiB.
  static constexpr std::size_t sheetsize = std::size_t{1} << 18;

  // Writes to out. One writer at a time: the sheets are the program's own,
  // static rather than on the stack, where one would take a quarter of a
  // Windows thread's stack.
  explicit rowwriter(std::FILE* out);
  ~rowwriter() { finish(); }
  rowwriter(const rowwriter&) = delete;
  rowwriter& operator=(const rowwriter&) = delete;

  // The sheet to fill, of sheetsize bytes.
  char* sheet() const { return sheet_; }

  // Hands the first size bytes of sheet() over to be written after those
  // before, and makes sheet() an empty one, waiting for one while every
  // other is still to be written. False once a write has failed, now or
  // before.
  bool handover(std::size_t size);

  // Writes the first size bytes of sheet() on the calling thread, after
  // every sheet handed over before, and makes sheet() an empty one. For a
  // search whose workers lay out the rows, so that the calling thread only
  // puts their lines in order and is free to write while they lay out the
  // next: the bytes it has just copied are in its own core's cache, where
  // the thread's copy into the output would fetch them from another's. False
  // as handover.
  bool writehere(std::size_t size);

  // Waits until every sheet handed over is written or dropped; false when a
  // write has failed.
  bool finish();

  // The system's reason of the write that failed, or 0.
  int writeerror() const { return writeerror_.load(std::memory_order_acquire); }

 private:
  bool write(const char* bytes, std::size_t size);
  bool startthread();
  static void serve();  // the thread: writes the sheets handed over, search after search

  std::FILE* out_;
  char* sheet_;
  int sheetindex_ = 0;
  bool threaded_ = false;    // the thread runs, and writes what is handed over
  bool unthreaded_ = false;  // the system gave no thread: the handovers write
  std::atomic<int> writeerror_{0};
};

}  // namespace telquin

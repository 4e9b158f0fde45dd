// A search whose output fails: the rows' writer tells the search, which
// stops there and hands the system's reason back, and the dialogue's round
// ends as output gone with that reason. The output is a stream that takes a
// given number of bytes and then fails as a full disk (or a pipe whose
// reader has gone, or a broken device) does. The rows are written by a
// thread of their own while the search lays out the next: to a slow stream
// they still all come, in their order, and all of them have been taken
// when the search returns, before anything after them is written.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "capture.h"
#include "dialogue.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"
#include "streamconsole.h"

namespace {

using telquin::testing::capture;

// A stream that takes room bytes, then fails every write with reason, and
// counts the bytes it was offered; the bytes taken are kept when keep. Each
// write waits pause microseconds first, as a slow reader would make it.
struct fullstream {
  std::size_t room;
  int reason = ENOSPC;
  bool keep = false;
  useconds_t pause = 0;
  std::size_t taken = 0;
  std::size_t offered = 0;
  std::string kept;
  std::FILE* stream = nullptr;

  explicit fullstream(std::size_t limit, int why = ENOSPC, bool keeping = false,
                      useconds_t wait = 0)
      : room(limit), reason(why), keep(keeping), pause(wait) {
    cookie_io_functions_t calls{};
    calls.write = [](void* cookie, const char* bytes, std::size_t size) -> ssize_t {
      auto* self = static_cast<fullstream*>(cookie);
      if (self->pause > 0) {
        usleep(self->pause);
      }
      self->offered += size;
      if (self->taken + size > self->room) {
        errno = self->reason;
        return 0;  // a cookie's write tells an error by 0, never by a negative count
      }
      self->taken += size;
      if (self->keep) {
        self->kept.append(bytes, size);
      }
      return static_cast<ssize_t>(size);
    };
    stream = fopencookie(this, "w", calls);
    std::setvbuf(stream, nullptr, _IONBF, 0);  // every write of the rows reaches the cookie
  }
  ~fullstream() { std::fclose(stream); }
  fullstream(const fullstream&) = delete;
  fullstream& operator=(const fullstream&) = delete;
};

class rowoutput : public telquin::testing::listdirectory {
 protected:
  // Many people named Smith and as many Smiths by first name: the rows of
  // both passes take 5 MB, many of the writer's 256 KiB sheets.
  void SetUp() override {
    listdirectory::SetUp();
    std::string bytes;
    for (int person = 0; person < 40000; ++person) {
      bytes += "Smith" + std::to_string(person) + " Doe 555-" + std::to_string(person) + "\n";
      bytes += "Jane Smithson" + std::to_string(person) + " 555-" + std::to_string(person) + "\n";
    }
    capture reports;
    tables = telquin::loadlist(writelist(bytes).c_str(), reports.stream).tables;
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->filled(), 80000) << reports.text();
    marks = std::make_unique<telquin::searchmarks>(tables->numpeople());
  }

  std::unique_ptr<telquin::phonetables> tables;
  std::unique_ptr<telquin::searchmarks> marks;
};

// The rows of "smi" in the list above: every Smith by first name in list
// order, then every Smithson by surname; the phones' '-' show as spaces.
std::string smirows() {
  std::string rows;
  char row[128];
  for (int person = 0; person < 40000; ++person) {
    const std::string first = "Smith" + std::to_string(person);
    const std::string phone = "555 " + std::to_string(person);
    std::snprintf(row, sizeof row, "%-18s %-18s %-24s\n", first.c_str(), "Doe", phone.c_str());
    rows += row;
  }
  for (int person = 0; person < 40000; ++person) {
    const std::string surname = "Smithson" + std::to_string(person);
    const std::string phone = "555 " + std::to_string(person);
    std::snprintf(row, sizeof row, "%-18s %-18s %-24s\n", surname.c_str(), "Jane", phone.c_str());
    rows += row;
  }
  return rows;
}

TEST_F(rowoutput, FailedWriteStopsTheSearchWithItsReason) {
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    // At the first sheet, in the middle of the first pass, and in the
    // second pass, while the next sheets are being laid out.
    for (const std::size_t room : {std::size_t{0}, std::size_t{300000}, std::size_t{3500000}}) {
      SCOPED_TRACE(room);
      for (const int reason : {ENOSPC, EPIPE, EIO}) {
        SCOPED_TRACE(reason);
        fullstream out(room, reason);
        const telquin::searchresult result =
            telquin::findpeople(*tables, *marks, "smi", {out.stream, false}, workers);
        EXPECT_EQ(result.writeerror, reason);
        // The sheet whose write fails is the last the search offers.
        EXPECT_LE(out.offered, room + (std::size_t{1} << 18));
      }
    }
  }
}

// A reader slower than the search: the writer's sheets wait for it, and
// every row comes in its order, on one worker and on several.
TEST_F(rowoutput, SlowStreamTakesEveryRowInOrder) {
  const std::string rows = smirows();
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    fullstream out(100u << 20, ENOSPC, true, 2000);
    const telquin::searchresult result =
        telquin::findpeople(*tables, *marks, "smi", {out.stream, false}, workers);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.writeerror, 0);
    // Compared as a whole only when the sizes agree, so that a failure
    // says where the bytes part rather than printing megabytes.
    ASSERT_EQ(out.kept.size(), rows.size());
    EXPECT_TRUE(out.kept == rows)
        << "the rows differ from byte "
        << std::mismatch(rows.begin(), rows.end(), out.kept.begin()).first - rows.begin();
  }
}

// The dialogue's round returns only when its rows have all been taken: the
// key prompt and the next search's prompt come after every one of them,
// also to a slow stream that is never flushed.
TEST_F(rowoutput, RoundReturnsWithEveryRowWritten) {
  const std::string rows = smirows();
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    std::string line = "smi\n";
    std::FILE* in = fmemopen(line.data(), line.size(), "r");
    fullstream out(100u << 20, ENOSPC, true, 2000);
    telquin::testing::streamconsole console;
    const telquin::roundresult round =
        telquin::mysearch(console, *tables, *marks, in, out.stream, workers);
    std::fclose(in);
    EXPECT_EQ(round.how, telquin::roundend::searched);
    const std::string expected = std::string("Enter a part of the name: \n") + rows;
    ASSERT_EQ(out.kept.size(), expected.size());
    EXPECT_TRUE(out.kept == expected);
  }
}

TEST_F(rowoutput, SearchThatFitsReportsNoFailure) {
  fullstream out(100u << 20);
  const telquin::searchresult result =
      telquin::findpeople(*tables, *marks, "smithson1999", {out.stream, false}, 1);
  EXPECT_TRUE(result.found);
  EXPECT_EQ(result.writeerror, 0);
  EXPECT_EQ(out.taken,
            11 * 63u);  // Smithson1999 and Smithson19990 to 19999, a row of 63 bytes each
}

TEST_F(rowoutput, RoundWhoseRowsFailEndsAsOutputGone) {
  std::string line = "smi\n";
  std::FILE* in = fmemopen(line.data(), line.size(), "r");
  fullstream out(100);  // the prompt fits, the rows do not
  telquin::testing::streamconsole console;
  const telquin::roundresult round = telquin::mysearch(console, *tables, *marks, in, out.stream);
  std::fclose(in);
  EXPECT_EQ(round.how, telquin::roundend::outputgone);
  EXPECT_EQ(round.writeerror, ENOSPC);
}

}  // namespace

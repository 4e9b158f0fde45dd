// A search whose output fails: the rows' writer tells the search, which
// stops there and hands the system's reason back, and the dialogue's round
// ends as output gone with that reason. The output is a stream that takes a
// given number of bytes and then fails as a full disk does.
#include <gtest/gtest.h>
#include <sys/types.h>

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

// A stream that takes room bytes, then fails every write with ENOSPC, and
// counts the bytes it was offered.
struct fullstream {
  std::size_t room;
  std::size_t taken = 0;
  std::size_t offered = 0;
  std::FILE* stream = nullptr;

  explicit fullstream(std::size_t bytes) : room(bytes) {
    cookie_io_functions_t calls{};
    calls.write = [](void* cookie, const char* /*bytes*/, std::size_t size) -> ssize_t {
      auto* self = static_cast<fullstream*>(cookie);
      self->offered += size;
      if (self->taken + size > self->room) {
        errno = ENOSPC;
        return 0;  // a cookie's write tells an error by 0, never by a negative count
      }
      self->taken += size;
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
  // both passes take 5 MB, many of the writer's 256 KiB pieces.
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
    flags = std::make_unique<telquin::listedflags>(tables->numpeople());
  }

  std::unique_ptr<telquin::phonetables> tables;
  std::unique_ptr<telquin::listedflags> flags;
};

TEST_F(rowoutput, FailedWriteStopsTheSearchWithItsReason) {
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    for (const std::size_t room : {std::size_t{0}, std::size_t{300000}}) {
      SCOPED_TRACE(room);
      fullstream out(room);
      const telquin::searchresult result =
          telquin::findpeople(*tables, *flags, "smi", {out.stream, false}, workers);
      EXPECT_EQ(result.writeerror, ENOSPC);
      // The piece whose write fails is the last the search offers.
      EXPECT_LE(out.offered, room + (std::size_t{1} << 18));
    }
  }
}

TEST_F(rowoutput, SearchThatFitsReportsNoFailure) {
  fullstream out(100u << 20);
  const telquin::searchresult result =
      telquin::findpeople(*tables, *flags, "smithson1999", {out.stream, false}, 1);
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
  const telquin::roundresult round = telquin::mysearch(console, *tables, *flags, in, out.stream);
  std::fclose(in);
  EXPECT_EQ(round.how, telquin::roundend::outputgone);
  EXPECT_EQ(round.writeerror, ENOSPC);
}

}  // namespace

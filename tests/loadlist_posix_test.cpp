// The load reads its list from one open file: a list renamed over the path
// between the count and the loading gives the whole old list, with the old
// count and encoding, never a mix of the two files; a list on a FIFO loads
// from memory as the file does; and a small list loads with one free
// descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "repeated.h"
#include "stretchedload.h"

namespace telquin {
namespace {

using telquin::testing::repeated;

struct renamecase {
  const char* name;
  std::string before;  // the list when the load opens it
  std::string after;   // the list renamed over it once it is counted
};

void PrintTo(const renamecase& c, std::ostream* os) { *os << c.name; }

const renamecase renamecases[] = {
    {"longer", "John Smith 555-0142\nAnne Small 555-0199\n",
     repeated("Late Comer 555-0000\n", 40) + "Last One 555-0001\n"},
    {"shorter", repeated("Anne Small 555-0199\n", 30) + "Only Two\n", "Sam Short 1\n"},
    // The old count says UTF-8, the new file is Latin-1 with a line more.
    {"otherencoding", repeated("Zo\xC3\xAB Lindqvist 555-0198\n", 12),
     repeated("Zo\xEB Lindqvist 555-0198\n", 13)},
};

class renamedover : public testing::listdirectory,
                    public ::testing::WithParamInterface<renamecase> {};

TEST_P(renamedover, givesthewholeoldlist) {
  const renamecase& c = GetParam();
  const std::string path = writelist(c.before);
  const testing::loadimage old = testing::loadwith(path.c_str(), 1);
  ASSERT_EQ(old.status, loadstatus::loaded);
  for (const int workers : {1, 3}) {
    writelist(c.before);
    const std::filesystem::path other = dir / "TelquinList.new";
    testing::capture reports;
    const loadedlist loaded =
        loadlist(path.c_str(), reports.stream, nullptr, workers, voice::dialogue, [&] {
          std::ofstream(other, std::ios::binary) << c.after;
          std::filesystem::rename(other, path);
        });
    ASSERT_EQ(loaded.status, loadstatus::loaded) << workers << " workers";
    EXPECT_EQ(testing::describetables(*loaded.tables), old.tables) << workers << " workers";
    EXPECT_EQ(reports.text(), old.reports) << workers << " workers";
    EXPECT_NE(testing::loadwith(path.c_str(), workers).tables, old.tables)
        << "the new list is another";
  }
}

INSTANTIATE_TEST_SUITE_P(lists, renamedover, ::testing::ValuesIn(renamecases),
                         [](const ::testing::TestParamInfo<renamecase>& param) {
                           return std::string(param.param.name);
                         });

// A list on a FIFO is held in memory and loaded from there, over pieces and
// stretches whose borders fall anywhere in it: as the same bytes load from a
// regular file.
using heldlist = testing::listdirectory;

TEST_F(heldlist, loadsasthefiledoes) {
  std::string bytes = "\xEF\xBB\xBF";
  for (int person = 0; bytes.size() < 150000; ++person) {
    bytes += "Person" + std::to_string(person) + " Example 555-" + std::to_string(person) +
             (person % 997 == 0 ? " extra\r\n" : "\n");
  }
  bytes += "Last Line 555";
  const std::string path = writelist(bytes);
  const int workercounts[] = {1, 3};
  testing::loadimage file[2];
  for (int at = 0; at < 2; ++at) {
    file[at] = testing::loadwith(path.c_str(), workercounts[at]);
    ASSERT_EQ(file[at].status, loadstatus::loaded);
  }
  // The FIFO in the file's place, so that the reports name the same list.
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  for (int at = 0; at < 2; ++at) {
    std::thread writer([&] {
      std::FILE* out = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    });
    const testing::loadimage held = testing::loadwith(path.c_str(), workercounts[at]);
    writer.join();
    EXPECT_EQ(held.status, loadstatus::loaded) << workercounts[at] << " workers";
    EXPECT_EQ(held.tables, file[at].tables) << workercounts[at] << " workers";
    EXPECT_EQ(held.reports, file[at].reports) << workercounts[at] << " workers";
  }
}

// Standard input as the list (-f -), a pipe of a few MiB that its writer
// fills a little at a time, as a program that makes the list does: it is
// read to its end, whatever each read of the pipe gives, and loads as the
// same bytes do from a file, on one worker and on several.
TEST_F(heldlist, standardinputpipeloadswhole) {
  std::string bytes;
  for (int person = 0; bytes.size() < (std::size_t{3} << 20); ++person) {
    bytes += "Person" + std::to_string(person) + " Example 555-" + std::to_string(person) + "\n";
  }
  bytes += "Last Line 555";
  const std::string path = writelist(bytes);
  const int savedinput = dup(STDIN_FILENO);
  ASSERT_GE(savedinput, 0);
  const auto savedpipesignal = std::signal(SIGPIPE, SIG_IGN);
  for (const int workers : {1, 3}) {
    const testing::loadimage file = testing::loadwith(path.c_str(), workers);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    close(ends[0]);
    std::thread writer([&bytes, in = ends[1]] {
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t chunk = std::min<std::size_t>(4093, bytes.size() - at);
        const ssize_t wrote = write(in, bytes.data() + at, chunk);
        if (wrote <= 0) {
          break;
        }
        at += static_cast<std::size_t>(wrote);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      close(in);
    });
    testing::capture reports;
    const loadedlist piped = loadlist("-", reports.stream, path.c_str(), workers);
    // A load that stops early leaves the writer to find its reader gone.
    dup2(savedinput, STDIN_FILENO);
    writer.join();
    EXPECT_EQ(piped.status, loadstatus::loaded) << workers << " workers";
    if (!piped.tables) {
      continue;
    }
    EXPECT_TRUE(piped.held);
    EXPECT_EQ(testing::describetables(*piped.tables), file.tables) << workers << " workers";
    EXPECT_EQ(reports.text(), file.reports) << workers << " workers";
  }
  close(savedinput);
  std::signal(SIGPIPE, savedpipesignal);
}

// Fills the descriptor table but for free descriptors, under a limit low
// enough that it takes few; gives them back and the limit as it was.
class descriptorsleft {
 public:
  explicit descriptorsleft(int free) {
    getrlimit(RLIMIT_NOFILE, &before_);
    rlimit low = before_;
    low.rlim_cur = std::min<rlim_t>(before_.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &low);
    const int source = open("/dev/null", O_RDONLY);
    if (source >= 0) {
      taken_.push_back(source);
      for (int copy; (copy = dup(source)) >= 0;) {
        taken_.push_back(copy);
      }
    }
    for (int given = 0; given < free && !taken_.empty(); ++given) {
      close(taken_.back());
      taken_.pop_back();
    }
  }
  ~descriptorsleft() {
    for (const int taken : taken_) {
      close(taken);
    }
    setrlimit(RLIMIT_NOFILE, &before_);
  }
  descriptorsleft(const descriptorsleft&) = delete;
  descriptorsleft& operator=(const descriptorsleft&) = delete;

 private:
  rlimit before_{};
  std::vector<int> taken_;
};

using onedescriptor = testing::listdirectory;

TEST_F(onedescriptor, loadsasmalllist) {
  const std::string path = writelist("John Smith 555-0142\nAnne Small 555-0199\n");
  testing::capture reports;
  {
    const descriptorsleft none(0);
    const loadedlist loaded = loadlist(path.c_str(), reports.stream, nullptr, 1);
    EXPECT_EQ(loaded.status, loadstatus::unreadable) << "no descriptor is free";
    EXPECT_EQ(loaded.reason, EMFILE);
  }
  const descriptorsleft one(1);
  const loadedlist loaded = loadlist(path.c_str(), reports.stream, nullptr, 1);
  ASSERT_EQ(loaded.status, loadstatus::loaded);
  EXPECT_EQ(loaded.tables->filled(), 2);
}

}  // namespace
}  // namespace telquin

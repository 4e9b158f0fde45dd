// The workers module: the worker rule, the TELQUIN_THREADS value, and that
// blocks made on workers are used once each, in order.
#include "workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace telquin {
namespace {

// A count given wins for the load and the search whatever the list's size
// (TELQUIN_THREADS=3 shares even a list of a few people out, which the
// ThreadSanitizer run relies on); with none, a list of a few people gets the
// calling thread alone, and a list of millions every core for its load and
// more than one worker, but no more than the cores, for each search. Where
// the rule turns is the benchmarks' business: the dialogue tests check that
// lists on either side of it print the same rows.
TEST(workersfor, agivencountwinsandsmalllistsgetone) {
  const int cores = availablecores();
  ASSERT_GE(cores, 1);
  struct rulecase {
    int requested;
    std::int64_t records;
    int load;
    int search;
  };
  const rulecase cases[] = {
      {0, 0, 1, 1},
      {0, 12, 1, 1},
      {-1, 12, 1, 1},
      {3, 12, 3, 3},
      {7, 0, 7, 7},
      {1, 10000000, 1, 1},
      {256, 10000000, 256, 256},
  };
  for (const rulecase& c : cases) {
    EXPECT_EQ(workersfor(c.records, c.requested), c.load)
        << c.requested << " asked for, " << c.records << " records";
    EXPECT_EQ(searchworkersfor(c.records, c.requested), c.search)
        << c.requested << " asked for, " << c.records << " records, a search";
  }
  for (const int requested : {0, -1}) {
    EXPECT_EQ(workersfor(10000000, requested), cores) << requested << " asked for";
    const int search = searchworkersfor(10000000, requested);
    EXPECT_GE(search, std::min(cores, 2)) << requested << " asked for, a search";
    EXPECT_LE(search, cores) << requested << " asked for, a search";
  }
}

TEST(parseworkercount, takeswholenumbersuptothelimit) {
  struct valuecase {
    const char* text;
    int count;  // when it is good
    bool good;
  };
  const valuecase cases[] = {
      {nullptr, 0, true}, {"", 0, true},    {"0", 0, true},      {"1", 1, true},
      {"3", 3, true},     {"007", 7, true}, {"256", 256, true},  {"257", 0, false},
      {"1000", 0, false}, {"-1", 0, false}, {"+3", 0, false},    {" 3", 0, false},
      {"3 ", 0, false},   {"3x", 0, false}, {"three", 0, false}, {"99999999999999999999", 0, false},
  };
  for (const valuecase& c : cases) {
    const std::string shown = c.text == nullptr ? "(unset)" : c.text;
    const workerchoice choice = parseworkercount(c.text);
    EXPECT_EQ(choice.problem.empty(), c.good) << shown << ": " << choice.problem;
    if (c.good) {
      EXPECT_EQ(choice.count, c.count) << shown;
    } else {
      // The message names the value as it was given (the end-to-end suite
      // checks the whole line the user sees).
      EXPECT_NE(choice.problem.find("\"" + shown + "\""), std::string::npos) << choice.problem;
    }
  }
}

TEST(runonworkers, runseachworkeroncewiththefirstonthecallingthread) {
  for (const int count : {1, 2, 7, 32}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    std::thread::id first;
    runonworkers(count, [&](int worker) {
      ++runs[static_cast<std::size_t>(worker)];
      if (worker == 0) {
        first = std::this_thread::get_id();
      }
    });
    for (int worker = 0; worker < count; ++worker) {
      EXPECT_EQ(runs[static_cast<std::size_t>(worker)], 1)
          << "worker " << worker << " of " << count;
    }
    EXPECT_EQ(first, std::this_thread::get_id()) << count << " workers";
  }
}

// The threads kept from one task to the next: a task run inside another
// gets threads of its own, and tasks after it find the kept ones again.
TEST(runonworkers, ataskinsideataskrunsonthreadsofitsown) {
  std::vector<std::atomic<int>> runs(4 * 3);
  runonworkers(4, [&](int outer) {
    runonworkers(3, [&](int inner) { ++runs[static_cast<std::size_t>(outer * 3 + inner)]; });
  });
  for (std::size_t run = 0; run < runs.size(); ++run) {
    EXPECT_EQ(runs[run], 1) << "outer " << run / 3 << ", inner " << run % 3;
  }
  std::atomic<int> after{0};
  runonworkers(5, [&](int /*worker*/) { ++after; });
  EXPECT_EQ(after, 5);
}

#if !defined(_WIN32)
// The child of a fork has none of the threads its parent kept, and starts
// its own: a task there ends instead of waiting for threads that are not
// there.
TEST(runonworkers, thechildofaforkstartsthreadsofitsown) {
  runonworkers(4, [](int /*worker*/) {});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> runs{0};
    runonworkers(4, [&](int /*worker*/) { ++runs; });
    _exit(runs == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

// Each block made once, in a buffer no other block holds until it has been
// used, and every block that holds something used, in block order, for
// counts of workers and of blocks on either side of each other; the blocks'
// work takes uneven time, so that later blocks are often made before
// earlier ones are used. Blocks that hold nothing (every one, one in three,
// runs of them) are never used, and leave their buffer to the next block.
TEST(inorderblocks, useseveryblockthatholdssomethingonceinorderfromitsownbuffer) {
  const struct {
    const char* name;
    bool (*holds)(int block);
  } kinds[] = {
      {"every block holds something", [](int) { return true; }},
      {"one in three holds nothing", [](int block) { return block % 3 != 0; }},
      {"runs of blocks hold nothing", [](int block) { return block / 9 % 2 == 0; }},
      {"no block holds anything", [](int) { return false; }},
  };
  for (const auto& kind : kinds) {
    for (const int blocks : {0, 1, 2, 3, 7, 8, 100}) {
      for (const int count : {2, 3, 7, 16}) {
        std::vector<int> inbuffer(static_cast<std::size_t>(buffersfor(count)), -1);
        std::vector<std::atomic<int>> made(static_cast<std::size_t>(blocks));
        std::vector<int> used;
        inorderblocks(count, blocks,
                      {[&](int block, int buffer) {
                         EXPECT_GE(buffer, 0);
                         EXPECT_LT(buffer, buffersfor(count));
                         if (buffer < 0 || buffer >= buffersfor(count)) {
                           return false;
                         }
                         EXPECT_EQ(inbuffer[static_cast<std::size_t>(buffer)], -1)
                             << "buffer " << buffer << " in use";
                         if (block % 5 == 0) {
                           std::this_thread::sleep_for(std::chrono::microseconds(200));
                         }
                         ++made[static_cast<std::size_t>(block)];
                         if (!kind.holds(block)) {
                           return false;
                         }
                         inbuffer[static_cast<std::size_t>(buffer)] = block;
                         return true;
                       },
                       [&](int block, int buffer) {
                         EXPECT_EQ(inbuffer[static_cast<std::size_t>(buffer)], block)
                             << "buffer " << buffer;
                         inbuffer[static_cast<std::size_t>(buffer)] = -1;
                         used.push_back(block);
                       }});
        std::vector<int> expected;
        for (int block = 0; block < blocks; ++block) {
          if (kind.holds(block)) {
            expected.push_back(block);
          }
          EXPECT_EQ(made[static_cast<std::size_t>(block)], 1) << "block " << block;
        }
        EXPECT_EQ(used, expected) << kind.name << ", " << blocks << " blocks, " << count
                                  << " workers";
      }
    }
  }
}

}  // namespace
}  // namespace telquin

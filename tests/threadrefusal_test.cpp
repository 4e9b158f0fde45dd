// When the system refuses a thread, the work is still all done, by fewer
// workers: every worker of a task runs once, every block is used in order,
// and a load over many stretches and a search over many workers give, byte
// for byte, what one worker gives. The pool is made to refuse its thread
// starts by refusethreadstarts; as it keeps its threads from one task to
// the next, each case asks for more workers than it keeps, so that the
// refused start is that of a later, larger task.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"
#include "stretchedload.h"
#include "workers.h"

namespace telquin {
namespace {

// A plan of refusals: of the thread starts to come, given are started, then
// refused are refused.
struct refusal {
  const char* name;
  int given;
  int refused;
};

// The first start refused, one in the middle, and every start after two.
const refusal refusals[] = {{"thefirst", 0, 1}, {"thethird", 2, 1}, {"allaftertwo", 2, 1000}};

// Each test leaves the pool to start every thread again.
class refusedthreads : public testing::listdirectory {
 protected:
  void TearDown() override {
    refusethreadstarts(0, 0);
    listdirectory::TearDown();
  }
};

TEST_F(refusedthreads, everyworkerrunsoncethosewithoutathreadonthecallingthread) {
  for (const refusal& plan : refusals) {
    const int kept = keptthreadcount();
    const int count = kept + 6;  // five threads more to start
    refusethreadstarts(plan.given, plan.refused);
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    std::vector<std::thread::id> ranon(static_cast<std::size_t>(count));
    runonworkers(count, [&](int worker) {
      ++runs[static_cast<std::size_t>(worker)];
      ranon[static_cast<std::size_t>(worker)] = std::this_thread::get_id();
    });
    // A worker whose thread was refused, and those after it, run here. (A
    // worker that has a thread may run here too: the caller takes back a
    // task its thread has not begun by the time the caller is done.)
    const int threaded = kept + 1 + plan.given;
    for (int worker = 0; worker < count; ++worker) {
      EXPECT_EQ(runs[static_cast<std::size_t>(worker)], 1) << plan.name << ", worker " << worker;
      const bool here = ranon[static_cast<std::size_t>(worker)] == std::this_thread::get_id();
      if (worker == 0 || worker >= threaded) {
        EXPECT_TRUE(here) << plan.name << ", worker " << worker;
      }
    }
    EXPECT_EQ(keptthreadcount(), kept + plan.given) << plan.name;
  }
  // With the refusals over, a larger task gets its threads again.
  refusethreadstarts(0, 0);
  const int count = keptthreadcount() + 3;
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
  runonworkers(count, [&](int worker) { ++runs[static_cast<std::size_t>(worker)]; });
  for (int worker = 0; worker < count; ++worker) {
    EXPECT_EQ(runs[static_cast<std::size_t>(worker)], 1) << "worker " << worker;
  }
  EXPECT_EQ(keptthreadcount(), count - 1);
}

TEST_F(refusedthreads, everyblockisusedonceinorder) {
  for (const refusal& plan : refusals) {
    const int count = keptthreadcount() + 4;
    const int blocks = 3 * count + 1;
    refusethreadstarts(plan.given, plan.refused);
    std::vector<int> inbuffer(static_cast<std::size_t>(buffersfor(count)), -1);
    std::vector<std::atomic<int>> made(static_cast<std::size_t>(blocks));
    std::vector<int> used;
    inorderblocks(count, blocks,
                  {[&](int block, int buffer) {
                     inbuffer[static_cast<std::size_t>(buffer)] = block;
                     ++made[static_cast<std::size_t>(block)];
                     return true;
                   },
                   [&](int block, int buffer) {
                     EXPECT_EQ(inbuffer[static_cast<std::size_t>(buffer)], block)
                         << plan.name << ", buffer " << buffer;
                     used.push_back(block);
                   }});
    std::vector<int> inorder;
    for (int block = 0; block < blocks; ++block) {
      inorder.push_back(block);
      EXPECT_EQ(made[static_cast<std::size_t>(block)], 1) << plan.name << ", block " << block;
    }
    EXPECT_EQ(used, inorder) << plan.name;
  }
}

// A few hundred lines, of which some have problems to report, some a word
// too long for a slot, some CR LF ends, so that the stretches' reports,
// long words and records are merged at many borders.
std::string mixedlist() {
  static const char* const lines[] = {
      "Smita Rao 555.0102\n",
      "John Smith 555-0142\r\n",
      "Only Two\n",
      "Anne Small (555)_0199 extra\n",
      "Bartholomew-Maximilian-Fitzgerald-Smythe Okafor 555-0171\n",
      "\n",
      "Grace Okafor +44_20_7946_0958\n",
  };
  std::string list;
  for (int line = 0; line < 420; ++line) {
    list += lines[line % 7];
  }
  return list;
}

// What the searches print with workers workers, one after another.
std::string searchrows(const phonetables& tables, int workers) {
  searchmarks marks(tables.numpeople());
  testing::capture out;
  for (const char* typed : {"", "sm", "oka", "0142"}) {
    findpeople(tables, marks, typed, {out.stream, false}, workers);
  }
  return out.text();
}

TEST_F(refusedthreads, loadsandsearchesgiveeveryrowofoneworker) {
  const std::string path = writelist(mixedlist());
  const testing::loadimage one = testing::loadwith(path.c_str(), 1);
  ASSERT_EQ(one.status, loadstatus::loaded);
  ASSERT_NE(one.reports, "");
  testing::capture reports;
  const loadedlist alone = loadlist(path.c_str(), reports.stream, nullptr, 1);
  ASSERT_EQ(alone.status, loadstatus::loaded);
  const std::string rows = searchrows(*alone.tables, 1);
  ASSERT_NE(rows, "");

  for (const refusal& plan : refusals) {
    // The load: its count and its filling, on more stretches than threads.
    refusethreadstarts(plan.given, plan.refused);
    const int stretches = keptthreadcount() + 12;
    const testing::loadimage many = testing::loadwith(path.c_str(), stretches);
    EXPECT_EQ(many.status, one.status) << plan.name;
    EXPECT_EQ(many.reports, one.reports) << plan.name;
    EXPECT_EQ(many.tables, one.tables) << plan.name;

    // The search, on more workers than the load left threads.
    refusethreadstarts(plan.given, plan.refused);
    EXPECT_EQ(searchrows(*alone.tables, keptthreadcount() + 8), rows) << plan.name;
  }
}

}  // namespace
}  // namespace telquin

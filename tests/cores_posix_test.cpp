// The cores that the process may run on: availablecores counts its
// affinity mask, as nproc and taskset do, and the worker rule gives a list
// of the rule's size one worker a core. Each mask is set in a child of a
// fork, so that the test process keeps its own.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "workers.h"

namespace telquin {
namespace {

// The cores of the test process, lowest first.
std::vector<int> allowedcores() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    for (int core = 0; core < CPU_SETSIZE; ++core) {
      if (CPU_ISSET(core, &mask)) {
        cores.push_back(core);
      }
    }
  }
  return cores;
}

// What a child limited to the first count cores of the test process
// counts, or -1 when it could not be limited.
int countedon(const std::vector<int>& cores, std::size_t count, int (*counted)()) {
  const pid_t child = fork();
  if (child == 0) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (std::size_t i = 0; i < count; ++i) {
      CPU_SET(cores[i], &mask);
    }
    if (sched_setaffinity(0, sizeof mask, &mask) != 0) {
      _exit(255);
    }
    _exit(counted());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

TEST(availablecores, countstheaffinitymask) {
  const std::vector<int> cores = allowedcores();
  ASSERT_FALSE(cores.empty());
  struct countcase {
    const char* name;
    int (*counted)();
  };
  const countcase counts[] = {
      {"availablecores", [] { return availablecores(); }},
      {"workers of a list of the rule's size", [] { return workersfor(smalllist); }},
      {"workers of a search of a share a core",
       [] { return searchworkersfor(searchshare * workerlimit); }},
  };
  // One core as under taskset -c 0, two, and every core the test has (no
  // more than an exit status holds).
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{2}, std::min<std::size_t>(cores.size(), 200)}) {
    if (count > cores.size()) {
      continue;
    }
    for (const countcase& c : counts) {
      EXPECT_EQ(countedon(cores, count, c.counted), static_cast<int>(count))
          << c.name << " on " << count << " cores";
    }
  }
  // A list just below the rule's size gets one worker, however many cores.
  EXPECT_EQ(countedon(cores, cores.size() < 200 ? cores.size() : 200,
                      [] { return workersfor(smalllist - 1); }),
            1);
}

}  // namespace
}  // namespace telquin

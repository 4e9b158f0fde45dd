// The cores of a POSIX process: those of its affinity mask, which taskset,
// cgroups' cpusets and nproc all go by.
#include <sched.h>

#include <thread>

#include "workers.h"

namespace telquin {

int availablecores() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int cores = CPU_COUNT(&mask);
    if (cores > 0) {
      return cores;
    }
  }
  // A machine of more cores than a cpu_set_t holds (1024), or no mask to
  // be had: every core the system has.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace telquin

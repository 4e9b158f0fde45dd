// A set of cores as the benchmarks that drive the built program take it
// on their command line ("0-5,8"), for sched_setaffinity.
#pragma once

#include <sched.h>

#include <cstdlib>

namespace telquin::bench {

// "0-5,8" as a CPU set; false when the text is not such a list.
inline bool parsecpus(const char* text, cpu_set_t* cpus) {
  CPU_ZERO(cpus);
  while (*text != '\0') {
    char* end = nullptr;
    const long first = std::strtol(text, &end, 10);
    long last = first;
    if (end == text || first < 0) {
      return false;
    }
    if (*end == '-') {
      text = end + 1;
      last = std::strtol(text, &end, 10);
      if (end == text || last < first) {
        return false;
      }
    }
    for (long cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu) {
      CPU_SET(static_cast<int>(cpu), cpus);
    }
    text = *end == ',' ? end + 1 : end;
    if (*end != ',' && *end != '\0') {
      return false;
    }
  }
  return CPU_COUNT(cpus) > 0;
}

}  // namespace telquin::bench

// The cores of a Windows process: those of its affinity mask, within its
// processor group of at most 64 (a process starts in one group); and its id.
#include <windows.h>

#include <bitset>

#include "workerpool.h"
#include "workers.h"

namespace telquin {

int availablecores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0 || process == 0) {
    return 1;
  }
  return static_cast<int>(std::bitset<64>(static_cast<unsigned long long>(process)).count());
}

long processid() { return static_cast<long>(GetCurrentProcessId()); }

// Windows has no signals to keep away from a thread: Ctrl+C and Ctrl+Break
// come on a thread of their own.
void withsignalsheld(const std::function<void()>& start) { start(); }

}  // namespace telquin

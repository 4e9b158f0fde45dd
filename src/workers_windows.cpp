// The cores of a Windows process: those of its affinity mask, within its
// processor group of at most 64 (a process starts in one group).
#include <windows.h>

#include <bitset>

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

}  // namespace telquin

// The cores of a Windows process: those of its affinity mask, within its
// processor group of at most 64 (a process starts in one group); its id;
// and the workers' threads, with small stacks.
#include <windows.h>

#include <bitset>
#include <memory>
#include <utility>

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

namespace {

DWORD WINAPI runbody(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

}  // namespace

bool startthread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  // The size is what is reserved, not only what is committed at the start.
  const HANDLE thread = CreateThread(nullptr, workerstack, runbody, owned.get(),
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    return false;
  }
  static_cast<void>(owned.release());  // the thread's now
  CloseHandle(thread);
  return true;
}

// Windows' heap is one for every thread.
void shareonemallocarena() {}

long processid() { return static_cast<long>(GetCurrentProcessId()); }

// Windows has no signals to keep away from a thread: Ctrl+C and Ctrl+Break
// come on a thread of their own.
void withsignalsheld(const std::function<void()>& start, bool /*writes*/) { start(); }

}  // namespace telquin

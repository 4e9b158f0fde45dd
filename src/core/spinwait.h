// A bounded spin, for the caller that waits for its workers' work: being
// woken from a condition variable costs tens of microseconds, far more than
// a small task or block takes, so the caller first watches for what it
// waits for, and sleeps only when it has not come within spinlimit. The
// bound keeps it from holding a core for long.
#pragma once

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

#include <chrono>

namespace telquin {

inline constexpr std::chrono::microseconds spinlimit{50};

// Tells the core that this thread spins, so that it gives the other thread
// of the core its turn and saves power.
inline void spinpause() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Whether done() has become true by until. The clock is read only every
// few dozen tests, as reading it costs more than a test.
template <typename test>
bool spinuntil(const test& done, std::chrono::steady_clock::time_point until) {
  for (;;) {
    for (int turn = 0; turn < 64; ++turn) {
      if (done()) {
        return true;
      }
      spinpause();
    }
    if (std::chrono::steady_clock::now() >= until) {
      return done();
    }
  }
}

// Whether done() has become true within spinlimit of now.
template <typename test>
bool spinuntil(const test& done) {
  return spinuntil(done, std::chrono::steady_clock::now() + spinlimit);
}

}  // namespace telquin

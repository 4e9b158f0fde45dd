// A seeded stream of random numbers for the generated lists of the tests and
// the benchmarks: splitmix64, so the same seed gives the same numbers on
// every platform and compiler, unlike the distributions of <random>.
#pragma once

#include <cstddef>
#include <cstdint>

namespace telquin {

class randomstream {
 public:
  explicit randomstream(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A number from 0 to bound - 1 (bound > 0).
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

  // True with a chance of percent in 100.
  bool chance(unsigned percent) { return next() % 100 < percent; }

 private:
  std::uint64_t state_;
};

}  // namespace telquin

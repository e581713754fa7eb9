// The random source: a PCG generator with unbiased bounded draws.
#pragma once

#include <cstdint>

#include <pcg_random.hpp>

namespace qz {

class Random {
 public:
  Random() : gen_(0x853c49e6748fea9bULL) {}
  explicit Random(uint64_t seed) : gen_(seed) {}

  void Seed(uint64_t seed) { gen_.seed(seed); }

  // Uniform integer in [0, n), n >= 1 (Lemire's multiply-and-reject).
  uint32_t operator()(uint32_t n) {
    uint64_t m = uint64_t(gen_()) * n;
    auto low = uint32_t(m);
    if (low < n) {
      const uint32_t threshold = (0u - n) % n;
      while (low < threshold) {
        m = uint64_t(gen_()) * n;
        low = uint32_t(m);
      }
    }
    return uint32_t(m >> 32);
  }

  uint32_t Next() { return gen_(); }

 private:
  pcg32 gen_;
};

// Seed taken from the clock, as the program does at start-up.
uint64_t ClockSeed();

}  // namespace qz

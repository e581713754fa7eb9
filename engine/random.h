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

  // Two uniform integers in [0, n), n <= 65536, from one 32-bit output: the
  // shuffle's transposition costs one step of the generator, not two. A half
  // that falls in the rejected zone is drawn again from a fresh output.
  void Pair(uint32_t n, uint32_t& p, uint32_t& q) {
    const uint32_t x = gen_();
    uint32_t a = (x & 0xFFFFu) * n;
    uint32_t b = (x >> 16) * n;
    if ((a & 0xFFFFu) < n || (b & 0xFFFFu) < n) {
      const uint32_t threshold = (0x10000u - n) % n;
      while ((a & 0xFFFFu) < threshold) a = (gen_() & 0xFFFFu) * n;
      while ((b & 0xFFFFu) < threshold) b = (gen_() & 0xFFFFu) * n;
    }
    p = a >> 16;
    q = b >> 16;
  }

  uint32_t Next() { return gen_(); }

 private:
  pcg32 gen_;
};

// Seed taken from the clock, as the program does at start-up.
uint64_t ClockSeed();

}  // namespace qz

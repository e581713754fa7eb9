// The random source: a counter-based generator with unbiased bounded draws.
#pragma once

#include <cstdint>

#include "random_core.h"

namespace qz {

// SplitMix64: the i-th word of a stream is a fixed mix of seed + i * gamma, so
// words far ahead cost no more than the next one and many are made at once.
// Bounded draws use Lemire's multiply-and-reject, never a biased shortcut.
class Random {
 public:
  Random() : Random(0x853c49e6748fea9bULL) {}
  explicit Random(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    state_ = seed;
    units_ = 0;
    unitsLeft_ = 0;
  }

  // The next 64-bit word of the stream.
  uint64_t Word() {
    state_ += kGamma;
    return Mix(state_);
  }

  uint32_t Next() { return uint32_t(Word() >> 32); }

  // Uniform integer in [0, n), n >= 1, from one 32-bit output (rejection is
  // drawn again).
  uint32_t operator()(uint32_t n) {
    uint64_t m = uint64_t(Next()) * n;
    auto low = uint32_t(m);
    if (low < n) {
      const uint32_t threshold = (0u - n) % n;
      while (low < threshold) {
        m = uint64_t(Next()) * n;
        low = uint32_t(m);
      }
    }
    return uint32_t(m >> 32);
  }

  // The next 16-bit unit: each word gives four, low bits first. Units are
  // taken from a word already begun before a new one is made; Word() and
  // Next() never take units.
  uint32_t Unit() {
    if (unitsLeft_ == 0) {
      units_ = Word();
      unitsLeft_ = 4;
    }
    const auto u = uint32_t(units_ & 0xFFFFu);
    units_ >>= 16;
    --unitsLeft_;
    return u;
  }

  // The unit rule of random_core.h.
  static constexpr uint32_t UnitThreshold(uint32_t n) { return qz::UnitThreshold(n); }
  static constexpr bool UnitKept(uint32_t product, uint32_t threshold) { return qz::UnitKept(product, threshold); }

  // Uniform position in [0, n), 1 <= n <= 65536, from 16-bit units: the
  // shuffle's draws. A rejected unit (for a deck of 36, 16 units in 65536) is
  // skipped and the next one taken.
  uint32_t Position(uint32_t n) {
    uint32_t m = Unit() * n;
    if ((m & 0xFFFFu) < n) {  // the threshold is below n
      const uint32_t threshold = UnitThreshold(n);
      while (!UnitKept(m, threshold)) m = Unit() * n;
    }
    return m >> 16;
  }

  // `count` positions in [0, n), 1 <= n <= 256, exactly as `count` calls of
  // Position(n) give them and leaving the stream where they leave it; the
  // units of whole words are made and bounded in bulk.
  void Positions(uint32_t n, uint8_t* out, int count);

  static uint64_t Mix(uint64_t z) { return SplitMix(z); }

  static constexpr uint64_t kGamma = kSplitMixGamma;

 private:
  // The accepted draws of the next word's four units, in order, to out[0..4);
  // returns how many.
  int BoundWord(uint32_t n, uint32_t threshold, uint8_t* out) {
    uint64_t word = Word();
    int kept = 0;
    for (int l = 0; l < 4; ++l, word >>= 16) {
      const uint32_t m = uint32_t(word & 0xFFFFu) * n;
      out[kept] = uint8_t(m >> 16);
      kept += int(UnitKept(m, threshold));
    }
    return kept;
  }

  uint64_t state_ = 0;
  uint64_t units_ = 0;  // the units of the word begun, next one lowest
  int unitsLeft_ = 0;
};

// Seed taken from the clock, as the program does at start-up.
uint64_t ClockSeed();

// The streams of a run. Each tick k of a run of seed S draws from a stream of
// its own, so a tick's draws do not depend on which thread drew it nor on the
// ticks drawn before it. The streams are stretches of one SplitMix64 sequence
// (states origin + n * gamma): tick k begins 2^32 words after tick k - 1, a
// jump ahead that costs one multiply. Two ticks of a run therefore never share
// a word while each draws fewer than 2^32 words (16 billion positions; a tick
// of 1000 tries at the default depth of 1000 draws half a million words).
// The origin is a mix of the seed, so nearby seeds lie far apart; after 2^32
// ticks the sequence is used up, and the next 2^32 ticks start from an origin
// mixed anew from the seed and the epoch k / 2^32 rather than repeat.
uint64_t TickStreamState(uint64_t seed, uint64_t tick);

// The stream of the draws a run makes before its first tick (the placement
// picked after the variants are built): away from every tick's stretch by a
// mix of its own.
uint64_t SetupStreamState(uint64_t seed);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The random source: a counter-based generator with unbiased bounded draws.
#pragma once

#include <cstdint>

#include "random_core.h"

namespace qz {

// A stream of a counter-based generator (random_core.h): the i-th word is a
// fixed function of the key and the counter, so words far ahead cost no more
// than the next one and many are made at once. Bounded draws use Lemire's
// multiply-and-reject, never a biased shortcut.
class Random {
 public:
  Random() : Random(0x853c49e6748fea9bULL) {}
  explicit Random(uint64_t seed) { Seed(seed); }

  // The plain stream of a seed (tests and tools); the runs draw from
  // TickStream and SetupStream.
  void Seed(uint64_t seed) { *this = Random(StreamKey{seed, kPlainStream}, 0); }

  // Stream `tick` of the key, from its first word.
  Random(const StreamKey& key, uint64_t tick) : key_(key), tick_(tick) {}

  // The next 64-bit word of the stream.
  uint64_t Word() {
    if (lane_ == 4) {
      StreamBlock(key_, tick_, block_++, words_);
      lane_ = 0;
    }
    return words_[lane_++];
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

  // The kinds of stream a seed keys.
  static constexpr uint64_t kPlainStream = 0, kTickStream = 1, kSetupStream = 2;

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

  StreamKey key_;
  uint64_t tick_ = 0;
  uint64_t block_ = 0;  // the next block to make
  uint64_t words_[4] = {};
  int lane_ = 4;        // the next word of words_; 4 when all are taken
  uint64_t units_ = 0;  // the units of the word begun, next one lowest
  int unitsLeft_ = 0;
};

// Seed taken from the clock, as the program does at start-up.
uint64_t ClockSeed();

// The streams of a run. Each tick k of a run of seed S draws from a stream of
// its own, so a tick's draws do not depend on which thread drew it nor on the
// ticks drawn before it: the generator keyed by S, counter (block, k). No
// depth reaches another tick's words (each tick has 2^66), and streams of
// other seeds are other keys, independent of these.
Random TickStream(uint64_t seed, uint64_t tick);

// The stream of the draws a run makes before its first tick (the placement
// picked after the variants are built): a key of its own, apart from every
// tick's.
Random SetupStream(uint64_t seed);

}  // namespace qz

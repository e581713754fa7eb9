// What the one-at-a-time generator and the bulk kernels share: the SplitMix64
// sequence every stream is a stretch of (the i-th word a fixed mix of origin
// + i * gamma), and the rule that bounds a 16-bit unit.
#pragma once

#include <cstdint>

namespace qz {

inline constexpr uint64_t kSplitMixGamma = 0x9e3779b97f4a7c15ULL;

constexpr uint64_t SplitMix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Lemire's rule on a 16-bit unit u: the draw is the high half of u * n, and
// the unit is rejected when the low half is below 65536 % n, which leaves
// exactly floor(65536 / n) units to each draw in [0, n).
constexpr uint32_t UnitThreshold(uint32_t n) { return 0x10000u % n; }
constexpr bool UnitKept(uint32_t product, uint32_t threshold) { return (product & 0xFFFFu) >= threshold; }

}  // namespace qz

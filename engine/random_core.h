// SPDX-License-Identifier: GPL-3.0-or-later
// What the one-at-a-time generator and the bulk kernels share: the block of
// four words at a counter of a stream, and the rule that bounds a 16-bit unit.
#pragma once

#include <Random123/philox.h>

#include <cstdint>

namespace qz {

// A stream is the Philox4x64-10 generator keyed by (seed, kind of stream), its
// counter (block, tick, 0, 0): block b of the stream holds words 4b .. 4b + 3.
// Distinct keys or counters give independent blocks, so streams of different
// seeds, ticks or kinds share no word, and a tick has 2^66 words of its own.
struct StreamKey {
  uint64_t seed = 0;
  uint64_t kind = 0;
};

inline void StreamBlock(const StreamKey& key, uint64_t tick, uint64_t block, uint64_t out[4]) {
  const r123::Philox4x64::ctr_type counter = {{block, tick, 0, 0}};
  const r123::Philox4x64::key_type k = {{key.seed, key.kind}};
  const r123::Philox4x64::ctr_type words = r123::Philox4x64()(counter, k);
  for (int j = 0; j < 4; ++j) out[j] = words.v[j];
}

// Lemire's rule on a 16-bit unit u: the draw is the high half of u * n, and
// the unit is rejected when the low half is below 65536 % n, which leaves
// exactly floor(65536 / n) units to each draw in [0, n).
constexpr uint32_t UnitThreshold(uint32_t n) { return 0x10000u % n; }
constexpr bool UnitKept(uint32_t product, uint32_t threshold) { return (product & 0xFFFFu) >= threshold; }

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "random.h"

#include <cassert>
#include <chrono>

#include "random_bulk.h"

namespace qz {

namespace {

const BoundChunksFn kBoundChunks = SelectBoundChunks();

}  // namespace

void Random::Positions(uint32_t n, uint8_t* out, int count) {
  assert(n >= 1 && n <= 256);
  // The stream is worked on in a local copy: stores of bytes through `out`
  // could alias *this and would make the compiler reload it after each draw.
  Random r = *this;
  int done = 0;
  // Fewer draws than a chunk go one by one: the threshold's division would
  // cost more than it saves.
  if (count >= kChunkDraws) {
    // The block begun, up to its last unit.
    while (done < count && (r.unitsLeft_ > 0 || r.lane_ < 4)) out[done++] = uint8_t(r.Position(n));
    const uint32_t threshold = UnitThreshold(n);
    while (count - done >= kChunkDraws) {
      const int chunks = (count - done) / kChunkDraws;
      const int clean = kBoundChunks(r.key_, r.tick_, r.block_, n, threshold, out + done, chunks);
      r.block_ += uint64_t(clean) * (kChunkWords / 4);
      done += clean * kChunkDraws;
      if (clean == chunks) break;
      // A chunk with a rejected unit (for a deck of 36, about one in 64), word
      // by word; it lies within `count`.
      for (int j = 0; j < kChunkWords; ++j) done += r.BoundWord(n, threshold, out + done);
    }
  }
  while (done < count) out[done++] = uint8_t(r.Position(n));
  *this = r;
}

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

Random TickStream(uint64_t seed, uint64_t tick) { return Random(StreamKey{seed, Random::kTickStream}, tick); }

Random SetupStream(uint64_t seed) { return Random(StreamKey{seed, Random::kSetupStream}, 0); }

}  // namespace qz

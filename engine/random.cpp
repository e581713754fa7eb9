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
    while (done < count && r.unitsLeft_ > 0) out[done++] = uint8_t(r.Position(n));  // the word begun
    const uint32_t threshold = UnitThreshold(n);
    while (count - done >= kChunkDraws) {
      const int chunks = (count - done) / kChunkDraws;
      const int clean = kBoundChunks(r.state_, n, threshold, out + done, chunks);
      r.state_ += uint64_t(clean) * kChunkWords * kGamma;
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

uint64_t TickStreamState(uint64_t seed, uint64_t tick) {
  // Odd constants of their own, so that the origin is not a word of the
  // seed's plain SplitMix64 sequence.
  constexpr uint64_t kOriginSalt = 0x6a09e667f3bcc909ULL, kEpochSalt = 0xbb67ae8584caa73bULL;
  const uint64_t epoch = tick >> 32;
  uint64_t origin = Random::Mix(seed ^ kOriginSalt);
  if (epoch != 0) origin = Random::Mix(origin ^ Random::Mix(epoch * kEpochSalt));
  return origin + (tick << 32) * Random::kGamma;
}

uint64_t SetupStreamState(uint64_t seed) {
  constexpr uint64_t kSetupSalt = 0x3c6ef372fe94f82bULL;
  return Random::Mix(Random::Mix(seed ^ kSetupSalt) + kSetupSalt);
}

}  // namespace qz

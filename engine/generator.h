// The chain generator: shuffle, fill of the task's tokens, the try loop.
#pragma once

#include <cstdint>

#include "chain.h"

namespace qz {

struct Engine;

// A shuffle deeper than one slice of transpositions lets window events
// through after every slice (a depth of 2^31 takes many seconds), and gives up
// when `endTick` is set: the chain is then half mixed, still a permutation,
// and the caller drops the try.
inline constexpr int32_t kShuffleSlice = 1 << 18;

void Shuffle(Engine& e, Chain& chain);
void FillTask(Engine& e);
int32_t TakenOf(const Engine& e, uint8_t rank, uint8_t suit);

// Up to `maxTries` tries on triedChain (shuffle, fill, fold test), each one
// counted in CN; stops at the first converged chain. Returns the number of
// tries made; Converged(e) tells whether the last one converged. A try whose
// deep shuffle `endTick` cut off is not made: triedChain and foldCopy are
// those of the try before it, or of the chain the tick started from when no
// try was made (Converged then means nothing).
int RunTries(Engine& e, int maxTries);

}  // namespace qz

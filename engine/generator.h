// The chain generator: shuffle and fill of the task's tokens.
#pragma once

#include <cstdint>

#include "chain.h"

namespace qz {

struct Engine;

// A shuffle deeper than one slice of transpositions looks at the tick's stop
// requests after every slice (a depth of 2^31 takes many seconds), and gives
// up when the tick is ended: the chain is then half mixed, still a
// permutation, and the caller drops the try.
inline constexpr int32_t kShuffleSlice = 1 << 18;

void Shuffle(Engine& e, Chain& chain);
void FillTask(Engine& e);
int32_t TakenOf(const Engine& e, uint8_t rank, uint8_t suit);

}  // namespace qz

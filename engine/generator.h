// The chain generator: shuffle, fill of the task's tokens, the try loop.
#pragma once

#include <cstdint>

#include "chain.h"

namespace qz {

struct Engine;

void Shuffle(Engine& e, Chain& chain);
void FillTask(Engine& e);
int32_t TakenOf(const Engine& e, uint8_t rank, uint8_t suit);

// Up to `maxTries` tries on triedChain (shuffle, fill, fold test), each one
// counted in CN; stops at the first converged chain. Returns the number of
// tries made; Converged(e) tells whether the last one converged.
int RunTries(Engine& e, int maxTries);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The random source's positions in bulk: chunks of whole words made and
// bounded at once. One loop serves everywhere; it is also compiled for AVX2
// and AVX-512, where the compiler vectorises the bounding of the units. The
// kernel is chosen once, at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "random_core.h"

namespace qz {

inline constexpr int kChunkWords = 16;
inline constexpr int kChunkDraws = 4 * kChunkWords;  // 16-bit units, four to a word

// Bounds the units of `chunks` chunks of words to [0, n), 1 <= n <= 256, with
// `threshold` = 65536 % n: chunk c holds the words of blocks block + 4c ..
// block + 4c + 3 of stream `tick` of `key`, and its draws go to out[64c ..
// 64c + 64), in stream order. Stops after the first chunk holding a rejected
// unit; returns the number of chunks before it, whose draws are then all valid.
using BoundChunksFn = int (*)(const StreamKey& key, uint64_t tick, uint64_t block, uint32_t n, uint32_t threshold,
                              uint8_t* out, int chunks);

int BoundChunksPortable(const StreamKey& key, uint64_t tick, uint64_t block, uint32_t n, uint32_t threshold,
                        uint8_t* out, int chunks);

// The fastest kernel this processor runs.
BoundChunksFn SelectBoundChunks();

struct BoundChunksKernel {
  const char* name;
  BoundChunksFn fn;
  bool runs;  // on this processor
};

// Every kernel built in, the portable one first, each with whether it runs here.
std::vector<BoundChunksKernel> BoundChunksKernels();

}  // namespace qz

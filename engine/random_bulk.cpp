// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_bulk.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Turns consecutive stream blocks into chunks of 64 bounded draws, stopping at the first chunk
// with a rejected unit. One inlined body serves every kernel, so they differ in instruction set
// and not in results. No state is kept here: the caller passes the block counter, advances it by
// the chunks returned and draws the failed chunk again itself.
#define QZ_HAVE_X86_CHUNK_KERNELS 1
// Inlining is forced so that the body is compiled with the instruction set of the kernel around
// it.
#define QZ_CHUNK_BODY inline __attribute__((always_inline))
#else
#define QZ_CHUNK_BODY inline
#endif

namespace qz {

namespace {

constexpr int kChunkBlocks = kChunkWords / 4;

// One chunk; true when no unit was rejected. The loops have fixed trip counts
// and work on local arrays only: the blocks' multiplies run side by side, and
// the bounding of the units is vectorised whole.
QZ_CHUNK_BODY bool BoundChunk(const StreamKey& key, uint64_t tick, uint64_t block, uint16_t n, uint16_t threshold,
                              uint8_t* out) {
  alignas(64) uint64_t words[kChunkWords];
  for (int b = 0; b < kChunkBlocks; ++b) StreamBlock(key, tick, block + uint64_t(b), words + 4 * b);
  alignas(64) uint16_t units[kChunkDraws];
  // On a little-endian machine a word's low 16 bits come first in memory, so a plain copy already
  // gives the stream's unit order.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(units, words, sizeof units);
  } else {
    for (int j = 0; j < kChunkDraws; ++j) units[j] = uint16_t(words[j / 4] >> (16 * (j % 4)));
  }
  uint16_t rejected = 0;
  for (int j = 0; j < kChunkDraws; ++j) {
    const uint32_t m = uint32_t(units[j]) * n;
    out[j] = uint8_t(m >> 16);
    // Rejections are gathered without leaving the loop. For n = 36 the threshold is 16: unit 0
    // gives product 0 and is rejected; unit 2000 gives 72000, low half 6464, and is kept as draw
    // 1.
    rejected |= uint16_t(!UnitKept(m, threshold));
  }
  return rejected == 0;
}

QZ_CHUNK_BODY int BoundChunksBody(const StreamKey& key, uint64_t tick, uint64_t block, uint32_t n, uint32_t threshold,
                                  uint8_t* out, int chunks) {
  for (int c = 0; c < chunks; ++c) {
    // The failed chunk's bytes are already written to `out`, but they are not counted and must be
    // overwritten.
    if (!BoundChunk(key, tick, block, uint16_t(n), uint16_t(threshold), out + c * kChunkDraws)) return c;
    block += kChunkBlocks;
  }
  return chunks;
}

#ifdef QZ_HAVE_X86_CHUNK_KERNELS

__attribute__((target("avx2"))) int BoundChunksAvx2(const StreamKey& key, uint64_t tick, uint64_t block, uint32_t n,
                                                    uint32_t threshold, uint8_t* out, int chunks) {
  return BoundChunksBody(key, tick, block, n, threshold, out, chunks);
}

__attribute__((target("avx512f,avx512bw"))) int BoundChunksAvx512(const StreamKey& key, uint64_t tick, uint64_t block,
                                                                  uint32_t n, uint32_t threshold, uint8_t* out,
                                                                  int chunks) {
  return BoundChunksBody(key, tick, block, n, threshold, out, chunks);
}

bool HasAvx512() {
  __builtin_cpu_init();
  // Both features are required because the kernel is compiled for both.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

int BoundChunksPortable(const StreamKey& key, uint64_t tick, uint64_t block, uint32_t n, uint32_t threshold,
                        uint8_t* out, int chunks) {
  return BoundChunksBody(key, tick, block, n, threshold, out, chunks);
}

BoundChunksFn SelectBoundChunks() {
#ifdef QZ_HAVE_X86_CHUNK_KERNELS
  // Widest first, since a processor with AVX-512 would pass the AVX2 test too.
  if (HasAvx512()) return BoundChunksAvx512;
  if (HasAvx2()) return BoundChunksAvx2;
#endif
  return BoundChunksPortable;
}

std::vector<BoundChunksKernel> BoundChunksKernels() {
  std::vector<BoundChunksKernel> kernels{{"portable", BoundChunksPortable, true}};
#ifdef QZ_HAVE_X86_CHUNK_KERNELS
  // Listed even where it cannot run: check `runs` before calling `fn`.
  kernels.push_back({"avx2", BoundChunksAvx2, HasAvx2()});
  kernels.push_back({"avx512", BoundChunksAvx512, HasAvx512()});
#endif
  return kernels;
}

}  // namespace qz

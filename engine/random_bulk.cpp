#include "random_bulk.h"

#include <bit>
#include <cstring>

#include "random_core.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QZ_HAVE_X86_CHUNK_KERNELS 1
#define QZ_CHUNK_BODY inline __attribute__((always_inline))
#else
#define QZ_CHUNK_BODY inline
#endif

namespace qz {

namespace {

// One chunk; true when no unit was rejected. The loops have fixed trip counts
// and work on local arrays only, so each is vectorised whole (on x86-64 the
// 64-bit multiplies of the mix need AVX-512 to be cheap).
QZ_CHUNK_BODY bool BoundChunk(uint64_t state, uint16_t n, uint16_t threshold, uint8_t* out) {
  alignas(64) uint64_t words[kChunkWords];
  for (int j = 0; j < kChunkWords; ++j) words[j] = SplitMix(state + uint64_t(j + 1) * kSplitMixGamma);
  alignas(64) uint16_t units[kChunkDraws];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(units, words, sizeof units);
  } else {
    for (int j = 0; j < kChunkDraws; ++j) units[j] = uint16_t(words[j / 4] >> (16 * (j % 4)));
  }
  uint16_t rejected = 0;
  for (int j = 0; j < kChunkDraws; ++j) {
    const uint32_t m = uint32_t(units[j]) * n;
    out[j] = uint8_t(m >> 16);
    rejected |= uint16_t(!UnitKept(m, threshold));
  }
  return rejected == 0;
}

QZ_CHUNK_BODY int BoundChunksBody(uint64_t state, uint32_t n, uint32_t threshold, uint8_t* out, int chunks) {
  for (int c = 0; c < chunks; ++c) {
    if (!BoundChunk(state, uint16_t(n), uint16_t(threshold), out + c * kChunkDraws)) return c;
    state += uint64_t(kChunkWords) * kSplitMixGamma;
  }
  return chunks;
}

#ifdef QZ_HAVE_X86_CHUNK_KERNELS

__attribute__((target("avx2"))) int BoundChunksAvx2(uint64_t state, uint32_t n, uint32_t threshold, uint8_t* out,
                                                    int chunks) {
  return BoundChunksBody(state, n, threshold, out, chunks);
}

// The same chunks by hand: the compilers' own vectorisation of the plain loop
// widens the 16-bit products to 32 bits and reduces the rejection test lane by
// lane, which takes two and a half times as long. Here one chunk is two
// registers of eight words; their 16-bit lanes are the units, in stream order.
#define QZ_AVX512_CHUNKS __attribute__((target("avx512f,avx512dq,avx512bw")))

// z >> k in each word. Here and below the masked forms with every lane set:
// GCC 12 warns of an uninitialised value in the unmasked ones.
QZ_AVX512_CHUNKS inline __m512i ShiftRight(__m512i z, unsigned k) { return _mm512_maskz_srli_epi64(0xFF, z, k); }

QZ_AVX512_CHUNKS inline __m512i MixWords(__m512i z) {
  z = _mm512_xor_si512(z, ShiftRight(z, 30));
  z = _mm512_mullo_epi64(z, _mm512_set1_epi64(int64_t(0xbf58476d1ce4e5b9ULL)));
  z = _mm512_xor_si512(z, ShiftRight(z, 27));
  z = _mm512_mullo_epi64(z, _mm512_set1_epi64(int64_t(0x94d049bb133111ebULL)));
  return _mm512_xor_si512(z, ShiftRight(z, 31));
}

QZ_AVX512_CHUNKS int BoundChunksAvx512(uint64_t state, uint32_t n, uint32_t threshold, uint8_t* out, int chunks) {
  static_assert(kChunkWords == 16);
  constexpr uint64_t g = kSplitMixGamma;
  // States of words 1..8 and 9..16 of the chunk.
  __m512i low = _mm512_add_epi64(_mm512_set1_epi64(int64_t(state)),
                                 _mm512_set_epi64(int64_t(8 * g), int64_t(7 * g), int64_t(6 * g), int64_t(5 * g),
                                                  int64_t(4 * g), int64_t(3 * g), int64_t(2 * g), int64_t(g)));
  __m512i high = _mm512_add_epi64(low, _mm512_set1_epi64(int64_t(8 * g)));
  const __m512i step = _mm512_set1_epi64(int64_t(uint64_t(kChunkWords) * g));
  const __m512i size = _mm512_set1_epi16(int16_t(n));
  const __m512i floor = _mm512_set1_epi16(int16_t(threshold));
  // packus interleaves the 128-bit lanes of its two sources; this puts them back.
  const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
  for (int c = 0; c < chunks; ++c) {
    const __m512i a = MixWords(low), b = MixWords(high);
    const __mmask32 rejected = _mm512_cmplt_epu16_mask(_mm512_mullo_epi16(a, size), floor) |
                               _mm512_cmplt_epu16_mask(_mm512_mullo_epi16(b, size), floor);
    const __m512i draws = _mm512_maskz_permutexvar_epi64(
        0xFF, order, _mm512_packus_epi16(_mm512_mulhi_epu16(a, size), _mm512_mulhi_epu16(b, size)));
    _mm512_storeu_si512(out + c * kChunkDraws, draws);
    if (rejected != 0) return c;
    low = _mm512_add_epi64(low, step);
    high = _mm512_add_epi64(high, step);
  }
  return chunks;
}

bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

int BoundChunksPortable(uint64_t state, uint32_t n, uint32_t threshold, uint8_t* out, int chunks) {
  return BoundChunksBody(state, n, threshold, out, chunks);
}

BoundChunksFn SelectBoundChunks() {
#ifdef QZ_HAVE_X86_CHUNK_KERNELS
  if (HasAvx512()) return BoundChunksAvx512;
  if (HasAvx2()) return BoundChunksAvx2;
#endif
  return BoundChunksPortable;
}

std::vector<BoundChunksKernel> RunnableBoundChunks() {
  std::vector<BoundChunksKernel> kernels{{"portable", BoundChunksPortable}};
#ifdef QZ_HAVE_X86_CHUNK_KERNELS
  if (HasAvx2()) kernels.push_back({"avx2", BoundChunksAvx2});
  if (HasAvx512()) kernels.push_back({"avx512", BoundChunksAvx512});
#endif
  return kernels;
}

}  // namespace qz

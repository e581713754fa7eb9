#include "fold_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QZ_HAVE_AVX512_KERNEL 1
#endif

namespace qz {

int FoldBatchScalar(const uint8_t (*chains)[64], int count, int n) {
  for (int c = 0; c < count; ++c) {
    alignas(64) uint8_t work[64];
    std::memcpy(work, chains[c], 64);
    if (FoldCards(work, n)) return c;
  }
  return -1;
}

#ifdef QZ_HAVE_AVX512_KERNEL

namespace {

// One chain per 512-bit register. Every step tests all triples at once: byte
// j of chain ^ (chain >> 2 bytes) compares the left and right neighbours of
// middle j + 1, and the lowest match is exactly the fold that a scan from the
// left finds. The left card is removed by blending in the chain shifted by one.
// Four chains are stepped together to hide the latency of each step.
#define QZ_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi,bmi2")))

struct Lane {
  __m512i a;
  int n;
  uint64_t triples;  // a bit for each of the n - 2 triples
};

// The step's latency is what the four chains wait for, so it is kept short:
// the triples in the chain are masked within the compares, and the bytes
// from the lowest match up are -(match & -match), with no count of zeros.
QZ_AVX512 inline bool Step(Lane& l, __m512i shift1, __m512i shift2, __m512i lowNibble, __m512i highNibble) {
  const __m512i x = _mm512_xor_si512(l.a, _mm512_maskz_permutexvar_epi8(~__mmask64(0), shift2, l.a));
  const uint64_t match = uint64_t(_mm512_mask_testn_epi8_mask(l.triples, x, lowNibble) |
                                  _mm512_mask_testn_epi8_mask(l.triples, x, highNibble));
  // Without a match (a chain stuck, or down to two cards) nothing changes:
  // no branch to mispredict.
  const uint64_t from = 0 - (match & (0 - match));
  l.a = _mm512_mask_mov_epi8(l.a, __mmask64(from), _mm512_maskz_permutexvar_epi8(~__mmask64(0), shift1, l.a));
  const bool folded = match != 0;
  l.n -= int(folded);
  l.triples >>= int(folded);
  return folded;
}

QZ_AVX512 int FoldBatchAvx512(const uint8_t (*chains)[64], int count, int n) {
  alignas(64) uint8_t idx1[64], idx2[64];
  for (int j = 0; j < 64; ++j) {
    idx1[j] = uint8_t(j + 1 < 64 ? j + 1 : 63);
    idx2[j] = uint8_t(j + 2 < 64 ? j + 2 : 63);
  }
  const __m512i shift1 = _mm512_load_si512(idx1);
  const __m512i shift2 = _mm512_load_si512(idx2);
  const __m512i low = _mm512_set1_epi8(0x0F);
  const __m512i high = _mm512_set1_epi8(char(0xF0));
  for (int base = 0; base < count; base += 4) {
    Lane l[4];
    const int group = std::min(4, count - base);
    for (int k = 0; k < 4; ++k) {
      l[k].a = _mm512_loadu_si512(chains[base + std::min(k, group - 1)]);
      l[k].n = k < group ? n : 0;
      l[k].triples = l[k].n >= 3 ? (uint64_t(1) << (l[k].n - 2)) - 1 : 0;
    }
    for (;;) {
      const bool a0 = Step(l[0], shift1, shift2, low, high);
      const bool a1 = Step(l[1], shift1, shift2, low, high);
      const bool a2 = Step(l[2], shift1, shift2, low, high);
      const bool a3 = Step(l[3], shift1, shift2, low, high);
      if (!(a0 | a1 | a2 | a3)) break;
    }
    for (int k = 0; k < group; ++k)
      if (l[k].n == 2) return base + k;
  }
  return -1;
}

}  // namespace

FoldBatchFn SelectFoldBatch() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
    return FoldBatchAvx512;
  return FoldBatchScalar;
}

#else

FoldBatchFn SelectFoldBatch() { return FoldBatchScalar; }

#endif

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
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

// With AVX2 a chain is two 256-bit registers, bytes 0..31 and 32..63, and
// every step is that of the AVX-512 kernel: the chain shifted by two bytes
// finds all matching triples at once, the lowest is the fold a scan from the
// left makes, and the bytes from it up take the chain shifted by one. AVX2
// shifts bytes within 128-bit lanes only, so a shift across the register
// joins each lane with the next one (permute2x128, alignr); the bytes from
// the fold up are those whose index exceeds the fold's.
#define QZ_AVX2 __attribute__((target("avx2,bmi,bmi2")))

struct Lane2 {
  __m256i lo, hi;
  uint64_t triples;  // a bit for each of the n - 2 triples
  int n;
};

// Bytes j of the 64-byte chain (lo, hi) become bytes j + K; zeros come in.
template <int K>
QZ_AVX2 inline void ShiftDown(__m256i lo, __m256i hi, __m256i& outLo, __m256i& outHi) {
  outLo = _mm256_alignr_epi8(_mm256_permute2x128_si256(lo, hi, 0x21), lo, K);
  outHi = _mm256_alignr_epi8(_mm256_permute2x128_si256(hi, hi, 0x81), hi, K);
}

QZ_AVX2 inline uint32_t Matches(__m256i x, __m256i lowNibble, __m256i highNibble) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i m = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_and_si256(x, lowNibble), zero),
                                    _mm256_cmpeq_epi8(_mm256_and_si256(x, highNibble), zero));
  return uint32_t(_mm256_movemask_epi8(m));
}

QZ_AVX2 inline bool Step2(Lane2& l, __m256i indexLo, __m256i indexHi, __m256i lowNibble, __m256i highNibble) {
  __m256i s2Lo, s2Hi, s1Lo, s1Hi;
  ShiftDown<2>(l.lo, l.hi, s2Lo, s2Hi);
  ShiftDown<1>(l.lo, l.hi, s1Lo, s1Hi);
  const uint64_t match = (uint64_t(Matches(_mm256_xor_si256(l.lo, s2Lo), lowNibble, highNibble)) |
                          uint64_t(Matches(_mm256_xor_si256(l.hi, s2Hi), lowNibble, highNibble)) << 32) &
                         l.triples;
  // The index of the fold, 64 without one: then no byte moves, no branch.
  const __m256i at = _mm256_set1_epi8(char(int(_tzcnt_u64(match)) - 1));
  l.lo = _mm256_blendv_epi8(l.lo, s1Lo, _mm256_cmpgt_epi8(indexLo, at));
  l.hi = _mm256_blendv_epi8(l.hi, s1Hi, _mm256_cmpgt_epi8(indexHi, at));
  const bool folded = match != 0;
  l.n -= int(folded);
  l.triples >>= int(folded);
  return folded;
}

QZ_AVX2 int FoldBatchAvx2(const uint8_t (*chains)[64], int count, int n) {
  alignas(32) uint8_t index[64];
  for (int j = 0; j < 64; ++j) index[j] = uint8_t(j);
  const __m256i indexLo = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
  const __m256i indexHi = _mm256_load_si256(reinterpret_cast<const __m256i*>(index + 32));
  const __m256i low = _mm256_set1_epi8(0x0F);
  const __m256i high = _mm256_set1_epi8(char(0xF0));
  for (int base = 0; base < count; base += 4) {
    Lane2 l[4];
    const int group = std::min(4, count - base);
    for (int k = 0; k < 4; ++k) {
      const uint8_t* chain = chains[base + std::min(k, group - 1)];
      l[k].lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chain));
      l[k].hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chain + 32));
      l[k].n = k < group ? n : 0;
      l[k].triples = l[k].n >= 3 ? (uint64_t(1) << (l[k].n - 2)) - 1 : 0;
    }
    for (;;) {
      const bool a0 = Step2(l[0], indexLo, indexHi, low, high);
      const bool a1 = Step2(l[1], indexLo, indexHi, low, high);
      const bool a2 = Step2(l[2], indexLo, indexHi, low, high);
      const bool a3 = Step2(l[3], indexLo, indexHi, low, high);
      if (!(a0 | a1 | a2 | a3)) break;
    }
    for (int k = 0; k < group; ++k)
      if (l[k].n == 2) return base + k;
  }
  return -1;
}

bool RunsAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
}

bool RunsAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}

}  // namespace

FoldBatchFn SelectFoldBatch() {
  if (RunsAvx512()) return FoldBatchAvx512;
  if (RunsAvx2()) return FoldBatchAvx2;
  return FoldBatchScalar;
}

std::vector<FoldBatchKernel> FoldBatchKernels() {
  return {{"scalar", FoldBatchScalar, true},
          {"avx2", FoldBatchAvx2, RunsAvx2()},
          {"avx512", FoldBatchAvx512, RunsAvx512()}};
}

#else

FoldBatchFn SelectFoldBatch() { return FoldBatchScalar; }

std::vector<FoldBatchKernel> FoldBatchKernels() { return {{"scalar", FoldBatchScalar, true}}; }

#endif

}  // namespace qz

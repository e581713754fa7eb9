// SPDX-License-Identifier: GPL-3.0-or-later
// The fold test on compact cards. A card is one byte, suit index << 4 | rank
// index (both 1-based, so neither nibble is 0); two cards match when their
// bytes agree in either nibble.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qz {

inline bool CardsMatch(uint8_t a, uint8_t b) {
  const unsigned x = unsigned(a ^ b);
  return (x & 0x0F) == 0 || (x & 0xF0) == 0;
}

// Folds a[0..n) in place; true when exactly two cards remain. After a removal
// at i - 1 only the triples from middle i - 2 on can have changed.
inline bool FoldCards(uint8_t* a, int n) {
  int i = 1;
  while (n >= 3 && i <= n - 2) {
    if (!CardsMatch(a[i - 1], a[i + 1])) {
      ++i;
      continue;
    }
    std::memmove(a + i - 1, a + i, size_t(n - i));
    --n;
    i = std::max(1, i - 2);
  }
  return n == 2;
}

// A batch of chains of n cards, each in 64 bytes (bytes from n on are 0).
// Returns the index of the first chain, in order, that converges; -1 if none.
using FoldBatchFn = int (*)(const uint8_t (*chains)[64], int count, int n);

int FoldBatchScalar(const uint8_t (*chains)[64], int count, int n);
// The best kernel this processor runs (AVX-512, else AVX2, else scalar).
FoldBatchFn SelectFoldBatch();

struct FoldBatchKernel {
  const char* name;
  FoldBatchFn fn;
  bool runs;  // on this processor
};

// Every kernel built in, the scalar one first, each with whether it runs here.
std::vector<FoldBatchKernel> FoldBatchKernels();

}  // namespace qz

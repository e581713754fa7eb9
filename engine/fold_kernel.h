// The fold test on cards reduced to masks: one bit for the rank, one for the
// suit, so two cards match when their masks share a bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qz {

// Folds a[0..n) in place; true when exactly two cards remain.
inline bool FoldMasks(uint16_t* a, int n) {
  int i = 1;
  while (n >= 3 && i <= n - 2) {
    if ((a[i - 1] & a[i + 1]) == 0) {
      ++i;
      continue;
    }
    std::memmove(a + i - 1, a + i, sizeof(uint16_t) * size_t(n - i));
    --n;
    i = std::max(1, i - 2);
  }
  return n == 2;
}

}  // namespace qz

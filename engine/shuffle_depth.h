// SPDX-License-Identifier: GPL-3.0-or-later
// The shuffling depth from which a try draws its ordering directly.
#pragma once

#include <cstdint>

namespace qz {

// The smallest depth d at which d exchanges of n cards (two positions drawn
// uniformly each) leave an ordering within 1e-15 of uniform in total
// variation, whatever the ordering before them, by the spectral bound of
// Diaconis and Shahshahani (1981); tools/shuffle_depth.py computes the table.
// From there on a try draws the uniform ordering itself by one Fisher-Yates
// shuffle, n - 1 unbiased draws, instead of making d exchanges: no test and no
// user can tell the two apart. n from 1 to kMaxCards.
int32_t DirectShuffleDepth(int n);

// Depths above one slice of the deep shuffle (tries.h) keep their exchanges:
// such a shuffle is asked for to make a try slow, and lets events through and
// a stop end it between its slices.
inline constexpr int32_t kDirectShuffleMaxDepth = 1 << 18;

// Whether a try at this depth draws the ordering of n cards directly.
inline bool DrawsOrderingDirectly(int n, int32_t depth) {
  return depth >= DirectShuffleDepth(n) && depth <= kDirectShuffleMaxDepth;
}

}  // namespace qz

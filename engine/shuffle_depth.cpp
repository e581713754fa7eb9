// SPDX-License-Identifier: GPL-3.0-or-later
#include "shuffle_depth.h"

#include <cassert>

namespace qz {

namespace {

// `tools/shuffle_depth.py table`: deck sizes 1 to 48.
constexpr int32_t kDirectDepth[48] = {1,   1,   32,  51,  70,  88,  106, 125, 143, 162, 181, 199, 218, 237, 255, 274,
                                      293, 312, 331, 350, 369, 388, 407, 426, 445, 464, 483, 502, 521, 540, 559, 578,
                                      597, 616, 636, 655, 674, 693, 713, 732, 751, 770, 790, 809, 828, 848, 867, 886};

}  // namespace

// The table begins at one card, hence n - 1: 36 cards read entry 35, a depth of 655. The assert is
// compiled out under NDEBUG, so the caller must keep n in range.
int32_t DirectShuffleDepth(int n) {
  assert(n >= 1 && n <= 48);
  return kDirectDepth[n - 1];
}

}  // namespace qz

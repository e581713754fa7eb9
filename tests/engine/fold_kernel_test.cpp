#include "fold_kernel.h"

#include <gtest/gtest.h>

#include <random>

#include "engine.h"

namespace qz {
namespace {

// Random chains of card bytes; a few share many letters so that long folds
// and convergence both occur.
void RandomChain(std::mt19937& gen, uint8_t* out, int n) {
  std::memset(out, 0, 64);
  const int ranks = 1 + int(gen() % 12), suits = 1 + int(gen() % 4);
  for (int i = 0; i < n; ++i) out[i] = uint8_t((1 + gen() % suits) << 4 | (1 + gen() % ranks));
}

// The kernel in use (AVX-512 where the processor has it) and the portable one
// must pick the same first converged chain as the fold of the full record.
TEST(FoldKernel, KernelsAgreeWithTheChainFold) {
  std::mt19937 gen(5);
  const FoldBatchFn best = SelectFoldBatch();
  for (int round = 0; round < 20000; ++round) {
    const int n = 1 + int(gen() % 48);
    const int count = 1 + int(gen() % 8);
    alignas(64) uint8_t batch[8][64];
    int expected = -1;
    for (int c = 0; c < count; ++c) {
      RandomChain(gen, batch[c], n);
      Chain chain;
      chain.last = n - 1;
      for (int i = 0; i < n; ++i)
        chain.cards[i] = {uint8_t(batch[c][i] & 15), uint8_t(batch[c][i] >> 4), uint8_t(i), 0};
      if (FoldChain(chain) && expected < 0) expected = c;
    }
    ASSERT_EQ(FoldBatchScalar(batch, count, n), expected) << round;
    ASSERT_EQ(best(batch, count, n), expected) << round;
  }
}

}  // namespace
}  // namespace qz

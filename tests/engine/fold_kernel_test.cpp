// SPDX-License-Identifier: GPL-3.0-or-later
#include "fold_kernel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

// Every kernel this processor runs picks the same first converged chain as
// the fold of the full record; the test names the kernels it ran and those
// it skipped, and the one in use is among those run.
TEST(FoldKernel, KernelsAgreeWithTheChainFold) {
  std::vector<FoldBatchKernel> run;
  std::string ran, skipped;
  for (const FoldBatchKernel& kernel : FoldBatchKernels()) {
    if (kernel.runs) {
      run.push_back(kernel);
      ran += std::string(" ") + kernel.name;
    } else {
      skipped += std::string(" ") + kernel.name;
    }
  }
  std::printf("fold kernels run:%s; skipped, the processor lacks them:%s\n", ran.c_str(),
              skipped.empty() ? " none" : skipped.c_str());
  ASSERT_FALSE(run.empty());
  EXPECT_STREQ(run.front().name, "scalar");
  bool selectedRun = false;
  for (const FoldBatchKernel& kernel : run) selectedRun |= kernel.fn == SelectFoldBatch();
  EXPECT_TRUE(selectedRun);

  std::mt19937 gen(5);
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
    for (const FoldBatchKernel& kernel : run)
      ASSERT_EQ(kernel.fn(batch, count, n), expected) << kernel.name << ", round " << round;
  }
}

}  // namespace
}  // namespace qz

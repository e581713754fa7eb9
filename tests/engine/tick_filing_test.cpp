// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "drawing_pool.h"
#include "engine.h"
#include "run_control.h"
#include "test_util.h"
#include "tick.h"

namespace qz {
namespace {

using test::R;
using test::TempDir;

constexpr FilingLimits kPatient{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};

struct Filer {
  TempDir dir;
  Engine e;
  explicit Filer(VariantMode mode = VariantMode::kOne) {
    e.paths = Paths::In(dir.path().string());
    e.SeedRun(9);
    e.settings.shuffleDepth = 50;
    e.settings.variantMode = mode;
    e.task = R("6п ** 7ч ** ");
    Status failure;
    failure = e.PrepareDraw();
    EXPECT_TRUE(failure && e.run.variantsReady) << failure.error.message;
  }
};

// Ticks drawn by three workers and filed on a thread of their own (as the
// window's worker thread will own its engine) come out as one engine drawing
// them itself files them: in order, with the same tries and results.
TEST(TickFiling, FilesInTickOrderOnTheThreadThatOwnsTheEngine) {
  constexpr int64_t kTicks = 60;
  Filer alone;
  for (int64_t k = 0; k < kTicks; ++k) ASSERT_TRUE(alone.e.RunGeneratorTick().ran);

  Filer pooled;
  std::vector<int64_t> nextTicks;
  TickOutcome total;
  bool failed = false;
  std::thread owner([&] {
    DrawingPool pool(pooled.e.drawInput, 3, pooled.e.run.nextTick, kTicks);
    const auto goOn = [&] { return int64_t(nextTicks.size()) < kTicks; };
    for (int round = 0; round < 1000 && goOn() && !failed; ++round) {
      const FiledTicks filed = pooled.e.FileDrawnTicks(
          pool, kPatient, goOn, [&](const TickOutcome&) { nextTicks.push_back(pooled.e.run.nextTick); });
      failed = filed.failed;
      total.tries += filed.total.tries;
      total.results += filed.total.results;
    }
    pool.Stop();
  });
  owner.join();
  ASSERT_FALSE(failed);
  ASSERT_EQ(int64_t(nextTicks.size()), kTicks);
  for (int64_t k = 0; k < kTicks; ++k) EXPECT_EQ(nextTicks[size_t(k)], k + 1);
  EXPECT_EQ(pooled.e.run.CN, alone.e.run.CN);
  EXPECT_EQ(pooled.e.run.RN, alone.e.run.RN);
  EXPECT_EQ(total.tries, alone.e.run.CN);
  EXPECT_EQ(total.results, alone.e.run.RN);
  EXPECT_EQ(ChainCards(pooled.e.triedChain), ChainCards(alone.e.triedChain));
}

// A filer is woken when a few ticks are in, or at the end of its wait: with
// fewer ticks than that it waits out kShort, so the calls are repeated, a
// bounded number of times.
constexpr FilingLimits kShort{std::chrono::milliseconds(200), std::chrono::milliseconds(2000)};
constexpr int kRounds = 100;

// Nothing is taken while the caller says stop, and ticks the caller has not
// taken stay queued, in order, for its next calls.
TEST(TickFiling, TakesNothingWhileTheCallerSaysStop) {
  Filer f;
  DrawingPool pool(f.e.drawInput, 2, f.e.run.nextTick, 20);
  const FiledTicks none = f.e.FileDrawnTicks(pool, kPatient, [] { return false; });
  EXPECT_FALSE(none.total.ran);
  EXPECT_EQ(f.e.run.nextTick, 0);
  int taken = 0;
  const auto takeUpTo = [&](int count) {
    for (int round = 0; round < kRounds && taken < count; ++round)
      (void)f.e.FileDrawnTicks(
          pool, kShort, [&] { return taken < count; }, [&](const TickOutcome&) { ++taken; });
  };
  takeUpTo(2);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(f.e.run.nextTick, 2);
  takeUpTo(20);
  EXPECT_EQ(taken, 20);
  EXPECT_EQ(f.e.run.nextTick, 20);
  pool.Stop();
}

// A worker that cannot pick a placement (the placements file cut inside its
// first line under "Many"): filing stops at that tick, and the caller gets
// the file's error.
TEST(TickFiling, AWorkersFailureStopsTheFilingAndIsReturned) {
  Filer f(VariantMode::kMany);
  std::filesystem::resize_file(f.e.paths.variants, 5);
  DrawingPool pool(f.e.drawInput, 2, f.e.run.nextTick, 5);
  FiledTicks filed;
  for (int round = 0; round < kRounds && !filed.failed; ++round)
    filed = f.e.FileDrawnTicks(pool, kShort, [] { return true; });
  EXPECT_TRUE(filed.failed);
  EXPECT_FALSE(filed.total.ran);
  EXPECT_EQ(filed.error.path, f.e.paths.variants);
  EXPECT_EQ(f.e.run.RN, 0);
  pool.Stop();
}

}  // namespace
}  // namespace qz

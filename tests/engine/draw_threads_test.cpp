// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "drawing_pool.h"
#include "engine.h"
#include "platform.h"
#include "run_control.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::ReadFile;
using test::TempDir;

TEST(DrawThreads, ARequestIsKeptWithinTheLimits) {
  const struct {
    int requested, used;
  } cases[] = {{1, 1}, {2, 2}, {7, 7}, {255, 255}, {256, 256}, {257, 256}, {1 << 20, 256}};
  for (const auto& c : cases) EXPECT_EQ(DrawThreadCount(c.requested), c.used) << c.requested;
}

// Nothing asked (0, or a negative number from a careless caller): one per
// CPU the process may use, and at least one where the system does not say.
TEST(DrawThreads, NothingAskedIsOnePerCore) {
  int usable = sys::UsableCpuCount();
  if (usable <= 0) usable = int(std::thread::hardware_concurrency());
  const int cores = std::clamp(usable, kMinDrawThreads, kMaxDrawThreads);
  EXPECT_EQ(DrawThreadCount(0), cores);
  EXPECT_EQ(DrawThreadCount(-5), cores);
  EXPECT_GE(DrawThreadCount(0), 1);
}

// A seeded Run of more than 60 results, drawn by `threads`: the all-results log, and the
// threads that drew it.
struct SeededRun {
  std::string log;
  int poolThreads = 0;  // 0: the engine drew alone
};

SeededRun RunWithThreads(int threads) {
  TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  e.SeedRun(17);
  e.settings.shuffleDepth = 50;
  e.settings.autosaveAll = 1;
  e.settings.autosaveFiltered = 0;
  e.settings.clearAtThreshold = 0;
  e.task = R("** 6п ");
  e.run.variantsReady = false;
  e.UseDrawThreads(threads);
  SeededRun run;
  EXPECT_TRUE(e.StartRun().empty());
  for (int k = 0; k < 100000 && e.run.RN <= 60; ++k) EXPECT_TRUE(e.TimerTick().failures.empty());
  if (e.drawingPool) run.poolThreads = e.drawingPool->threads();
  EXPECT_TRUE(e.StopRun().empty());
  EXPECT_GT(e.run.RN, 60);
  run.log = ReadFile(e.paths.allLog);
  return run;
}

// The threads that draw a Run are those asked for, and share its work
// without changing it: a seeded Run files the same results, in the same
// order, whatever their number.
TEST(DrawThreads, ASeededRunIsTheSameWhateverTheThreads) {
  const SeededRun alone = RunWithThreads(1);
  ASSERT_GT(test::WholeBlocks(alone.log), 60);
  for (const int threads : {2, 3, 5}) {
    const SeededRun shared = RunWithThreads(threads);
    EXPECT_EQ(shared.poolThreads, threads);
    // The Runs stop at different ticks: their first 60 blocks are compared.
    const size_t end = alone.log.find("\r\n61.\r\n");
    ASSERT_NE(end, std::string::npos);
    ASSERT_GE(shared.log.size(), end);
    EXPECT_EQ(shared.log.substr(0, end), alone.log.substr(0, end)) << threads << " threads";
  }
}

}  // namespace
}  // namespace qz

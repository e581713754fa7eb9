// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config.h"
#include "engine.h"
#include "filter.h"
#include "pattern_search.h"
#include "results.h"
#include "run_control.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::ReadFile;
using test::TempDir;

// An engine in a directory of its own, with its settings, task and placements.
struct Side {
  TempDir dir;
  Engine e;
  Side(const Text& task, const std::function<void(Settings&)>& configure) {
    e.paths = Paths::In(dir.path().string());
    e.settings.autosaveAll = 1;
    e.settings.autosaveFiltered = 1;
    configure(e.settings);
    CompactSmPattern(e);
    e.task = task;
    e.run.variantsReady = false;
  }
};

std::vector<std::string> Lines(const ResultList& list) {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < list.size(); ++i) lines.emplace_back(list.line(i));
  return lines;
}

// Drawing on a worker and filing on the numbering engine gives what one
// engine's tick gives: the same outcomes, counters, captions, lists and logs,
// across the clearing of the lists at the RN threshold and with the search.
TEST(TickHalvesTest, WorkerDrawsAndNumberingEngineFilesAsOneEngine) {
  const struct {
    const char* what;
    const char* task;
    int ticks;
    std::function<void(Settings&)> configure;
  } cases[] = {
      {"cleared at RN > 3", "** ", 60, [](Settings& s) { s.clearThreshold = 3; }},
      {"filtered", "** ", 60,
       [](Settings& s) {
         s.transitFilterOn = 1;
         s.transitLimit = 4;
         s.clearAtThreshold = 0;
       }},
      {"Many placements", "** 6п ** 7п ** ", 40, [](Settings& s) { s.variantMode = "Many"; }},
      {"pattern search, cleared", "** ", 12,
       [](Settings& s) {
         s.smFilterOn = 1;
         s.patternSearchOn = 1;
         s.smPattern[0][0] = 1;
         s.smPattern[2][2] = 2;
         s.clearThreshold = 40;
       }},
  };
  for (const auto& c : cases) {
    for (const uint64_t seed : {1u, 7u, 42u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      Side one(R(c.task), c.configure), two(R(c.task), c.configure);
      SeedRun(one.e, seed);
      SeedRun(two.e, seed);
      Status failure;
      ASSERT_TRUE(ReadyToDraw(one.e, failure)) << failure.error.message;
      ASSERT_TRUE(ReadyToDraw(two.e, failure)) << failure.error.message;
      const std::unique_ptr<Engine> worker = MakeWorker(two.e);
      OpenLogs(one.e);
      OpenLogs(two.e);
      int64_t results = 0;
      for (int tick = 0; tick < c.ticks; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const TickOutcome alone = RunGeneratorTick(one.e);
        const DrawnTick drawn = DrawTickOnWorker(*worker, tick);
        ASSERT_EQ(drawn.number, tick);
        ASSERT_FALSE(drawn.failed);
        const TickOutcome filed = FileTick(two.e, drawn);
        FlushLogs(two.e);
        ASSERT_TRUE(alone.ran);
        ASSERT_EQ(filed.tries, alone.tries);
        ASSERT_EQ(filed.converged, alone.converged);
        ASSERT_EQ(filed.results, alone.results);
        ASSERT_EQ(filed.filtered, alone.filtered);
        ASSERT_EQ(two.e.run.RN, one.e.run.RN);
        ASSERT_EQ(two.e.run.CN, one.e.run.CN);
        ASSERT_EQ(two.e.run.filteredCount, one.e.run.filteredCount);
        ASSERT_EQ(ResultsCaption(two.e), ResultsCaption(one.e));
        results += alone.results;
      }
      CloseLogs(one.e);
      CloseLogs(two.e);
      EXPECT_EQ(Lines(two.e.allResults), Lines(one.e.allResults));
      EXPECT_EQ(Lines(two.e.filteredResults), Lines(one.e.filteredResults));
      const std::string all = ReadFile(one.e.paths.allLog);
      EXPECT_EQ(test::CountBlocks(all).whole, results);
      EXPECT_GT(results, 3);
      EXPECT_TRUE(ReadFile(two.e.paths.allLog) == all);
      EXPECT_TRUE(ReadFile(two.e.paths.filteredLog) == ReadFile(one.e.paths.filteredLog));
      EXPECT_EQ(worker->run.RN, 0) << "the worker numbers nothing";
      EXPECT_TRUE(worker->allResults.empty());
    }
  }
}

// A worker carries everything a draw reads, whatever was changed on the
// engine it is made from, and the run's seed.
TEST(TickHalvesTest, WorkerCopiesWhatADrawReads) {
  Side from(R("** 6п ** "), [](Settings& s) {
    s.variantMode = "Many";
    s.shuffleDepth = 77;
    s.smPattern[1][3] = 2;
  });
  SeedRun(from.e, 5);
  Status failure;
  ASSERT_TRUE(ReadyToDraw(from.e, failure)) << failure.error.message;
  const std::unique_ptr<Engine> w = MakeWorker(from.e);
  EXPECT_EQ(ConfigurationText(w->settings, w->deck), ConfigurationText(from.e.settings, from.e.deck));
  EXPECT_EQ(w->task, from.e.task);
  EXPECT_EQ(w->paths.variants, from.e.paths.variants);
  EXPECT_EQ(w->variants.variantCount, from.e.variants.variantCount);
  EXPECT_EQ(w->smColumns.count, from.e.smColumns.count);
  EXPECT_EQ(ChainCards(w->preparedChain), ChainCards(from.e.preparedChain));
  EXPECT_TRUE(w->run.variantsReady);
  EXPECT_EQ(w->run.seed, 5u);
  // Its draws of a tick are those of the engine it is made from, in any order.
  for (const int tick : {3, 0, 4, 1, 2}) {
    const DrawnTick a = DrawTick(from.e, tick), b = DrawTickOnWorker(*w, tick);
    ASSERT_EQ(a.tries, b.tries);
    ASSERT_EQ(a.converged, b.converged);
    EXPECT_EQ(ChainCards(w->triedChain), ChainCards(from.e.triedChain));
    if (b.converged) {
      EXPECT_EQ(ChainCards(b.chain), ChainCards(from.e.triedChain));
    }
  }
}

}  // namespace
}  // namespace qz

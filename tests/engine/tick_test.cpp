// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config.h"
#include "engine.h"
#include "filter.h"
#include "generator.h"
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
    e.smColumns = CompactSmPattern(e.settings, e.deck);
    e.task = task;
    e.run.variantsReady = false;
  }
};

// A drawing thread's generator, as a DrawingPool makes it: over a copy of the
// engine's draw input, with a stop and a silent view of its own.
struct Worker {
  explicit Worker(const Engine& from) : copy(from.drawInput) {}
  DrawInputCopy copy;
  RunState stops;
  EngineView silent;
  EngineView* view = &silent;
  Generator g{copy.input, stops, view};
};

// Copies the lines out, so two lists compare by value and a mismatch prints its text.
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
      {"Many placements", "** 6п ** 7п ** ", 40, [](Settings& s) { s.variantMode = VariantMode::kMany; }},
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
      one.e.SeedRun(seed);
      two.e.SeedRun(seed);
      Status failure;
      failure = one.e.PrepareDraw();
      ASSERT_TRUE(failure && one.e.run.variantsReady) << failure.error.message;
      failure = two.e.PrepareDraw();
      ASSERT_TRUE(failure && two.e.run.variantsReady) << failure.error.message;
      Worker worker(two.e);
      one.e.OpenLogs();
      two.e.OpenLogs();
      int64_t results = 0;
      for (int tick = 0; tick < c.ticks; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const TickOutcome alone = one.e.RunGeneratorTick();
        const int64_t numbered = two.e.run.RN;
        const DrawnTick drawn = DrawTick(worker.g, tick);
        ASSERT_EQ(two.e.run.RN, numbered) << "the worker numbers nothing";
        ASSERT_EQ(drawn.number, tick);
        ASSERT_FALSE(drawn.failed);
        const TickOutcome filed = two.e.FileTick(drawn);
        two.e.FlushLogs();
        ASSERT_TRUE(alone.ran);
        ASSERT_EQ(filed.tries, alone.tries);
        ASSERT_EQ(filed.converged, alone.converged);
        ASSERT_EQ(filed.results, alone.results);
        ASSERT_EQ(filed.filtered, alone.filtered);
        ASSERT_EQ(two.e.run.RN, one.e.run.RN);
        ASSERT_EQ(two.e.run.CN, one.e.run.CN);
        ASSERT_EQ(two.e.run.filteredCount, one.e.run.filteredCount);
        results += alone.results;
      }
      one.e.CloseLogs();
      two.e.CloseLogs();
      EXPECT_EQ(Lines(two.e.allResults), Lines(one.e.allResults));
      EXPECT_EQ(Lines(two.e.filteredResults), Lines(one.e.filteredResults));
      const std::string all = ReadFile(one.e.paths.allLog);
      EXPECT_EQ(test::CountBlocks(all).whole, results);
      EXPECT_GT(results, 3);
      EXPECT_TRUE(ReadFile(two.e.paths.allLog) == all);
      EXPECT_TRUE(ReadFile(two.e.paths.filteredLog) == ReadFile(one.e.paths.filteredLog));
    }
  }
}

// A worker carries everything a draw reads, whatever was changed on the
// engine it is made from, and the run's seed.
TEST(TickHalvesTest, WorkerCopiesWhatADrawReads) {
  Side from(R("** 6п ** "), [](Settings& s) {
    s.variantMode = VariantMode::kMany;
    s.shuffleDepth = 77;
    s.smPattern[1][3] = 2;
  });
  from.e.SeedRun(5);
  Status failure;
  failure = from.e.PrepareDraw();
  ASSERT_TRUE(failure && from.e.run.variantsReady) << failure.error.message;
  Worker w(from.e);
  const DrawInput& in = w.g.input;
  EXPECT_TRUE(in.settings == from.e.settings);
  EXPECT_EQ(in.deck.deckText, from.e.deck.deckText);
  EXPECT_EQ(in.variantsPath, from.e.paths.variants);
  EXPECT_EQ(in.variants.variantCount, from.e.variants.variantCount);
  EXPECT_EQ(in.variants.inFile, from.e.variants.inFile);
  EXPECT_EQ(ChainCards(in.preparedChain), ChainCards(from.e.preparedChain));
  EXPECT_EQ(in.taskTemplate.tokenCount, from.e.taskTemplate.tokenCount);
  EXPECT_EQ(in.seed, 5u);
  // Its draws of a tick are those of the engine it is made from, in any order.
  for (const int tick : {3, 0, 4, 1, 2}) {
    const DrawnTick a = from.e.DrawOwnTick(tick), b = DrawTick(w.g, tick);
    ASSERT_EQ(a.tries, b.tries);
    ASSERT_EQ(a.converged, b.converged);
    EXPECT_EQ(ChainCards(w.g.tried), ChainCards(from.e.generator.tried));
    EXPECT_EQ(w.g.chosenVariant, from.e.variants.chosenVariant);
    if (b.converged) {
      EXPECT_EQ(ChainCards(b.chain), ChainCards(a.chain));
      EXPECT_EQ(ChainCards(b.chain), ChainCards(w.g.tried));
    }
  }
}

}  // namespace
}  // namespace qz

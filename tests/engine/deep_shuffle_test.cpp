// SPDX-License-Identifier: GPL-3.0-or-later
// Shuffles deep enough to take seconds look at the stop requests between
// slices and give up when the tick is ended; the pattern search's long dead
// ends do the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "deck_checks.h"
#include "engine.h"
#include "filter.h"
#include "pattern_search.h"
#include "reference_tries.h"
#include "result_list.h"
#include "run_control.h"
#include "test_util.h"
#include "tries.h"
#include "variants.h"

namespace qz {
namespace {

using test::R;
using test::Shuffle;
using test::TempDir;

class SliceView : public EngineView {
 public:
  int looks = 0;
  std::function<void(int)> onProgress;  // with the number of this look
  void WorkProgressed() override {
    ++looks;
    if (onProgress) onProgress(looks);
  }
};

// Three slices and a few transpositions: two looks in every try.
constexpr int32_t kDeep = 2 * kShuffleSlice + 5;

struct TryEngine {
  Engine e;
  SliceView view;
  explicit TryEngine(int endAt, uint64_t seed) {
    e.SetView(&view);
    e.settings.shuffleDepth = kDeep;
    e.random.Seed(seed);
    // Card, rank and suit tokens at fixed places, so the fill draws numbers too.
    EXPECT_FALSE(ParseTaskTemplate(R("6п 7? ?б ** "), e.taskTemplate));
    for (int k = 1; k <= e.taskTemplate.tokenCount; ++k) e.taskTemplate.tokenPosition[k] = 3 * k;
    e.triedChain = e.preparedChain;
    view.onProgress = [this, endAt](int n) {
      if (n == endAt) e.run.Request(StopScope::kTick);
    };
  }
};

// Cut or not, the fast loop makes the plain loop's tries: the same count, the
// same chain (the last try made, never the half-shuffled one) and the same
// random numbers drawn.
TEST(DeepShuffle, TriesCutOrNotEqualThePlainLoop) {
  // With this seed the third try converges.
  struct Case {
    int endAt;  // look that ends the tick; 0 never
    int tries;
    bool converged;
  };
  for (const Case c : {Case{0, 3, true}, Case{1, 0, false}, Case{2, 0, false}, Case{3, 1, false}, Case{6, 2, false},
                       Case{9, 3, true}}) {
    SCOPED_TRACE(c.endAt);
    TryEngine fast(c.endAt, 334), plain(c.endAt, 334);
    const int tries = test::TriesOnEngine(fast.e, 5);
    const int plainTries = test::ReferenceTries(plain.e, 5);  // cut as a tick at its endAt-th delivery
    ASSERT_EQ(tries, plainTries);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(fast.e.run.CN, tries);
    if (tries > 0) {
      EXPECT_EQ(Converged(fast.e.foldCopy), c.converged);
    }
    EXPECT_EQ(fast.view.looks, plain.view.looks);
    EXPECT_EQ(fast.view.looks, c.converged ? 2 * tries : c.endAt);
    EXPECT_EQ(ChainCards(fast.e.triedChain), ChainCards(plain.e.triedChain));
    EXPECT_EQ(fast.e.foldCopy.last, plain.e.foldCopy.last);
    EXPECT_EQ(fast.e.random(1u << 30), plain.e.random(1u << 30));
    EXPECT_EQ(test::DeckPermutationFault(fast.e, fast.e.triedChain), "");
  }
}

TEST(DeepShuffle, NormalDepthsLetNoEventsThrough) {
  for (const int32_t depth : {1000, kShuffleSlice}) {
    TryEngine t(1, 5);
    t.e.settings.shuffleDepth = depth;
    EXPECT_EQ(test::TriesOnEngine(t.e, 3), 3);
    Shuffle(t.e, t.e.triedChain);
    EXPECT_EQ(t.view.looks, 0) << depth;
  }
}

struct TickFixture {
  TempDir dir;
  Engine e;
  SliceView view;
  TickFixture() {
    e.paths = Paths::In(dir.path().string());
    e.SetView(&view);
    e.settings.autosaveFiltered = 0;
    e.random.Seed(3);
    e.task = R("** ");
    EXPECT_TRUE(e.BuildVariants());
  }
};

// "Stop" inside a tick whose every try is 2^31 transpositions: the tick ends
// at the next slice with nothing counted, and the Run's logs close after it.
// The prepared chain converges here, so a stale fold would be filed as a result.
TEST(DeepShuffle, StopInsideAHugeShuffleEndsTheTickWithNothingCounted) {
  TickFixture f;
  f.e.settings.shuffleDepth = INT32_MAX;
  f.e.settings.autosaveAll = 1;
  do {
    f.e.triedChain = f.e.preparedChain;
    f.e.settings.shuffleDepth = 1000;
    test::TriesOnEngine(f.e, 1000000);
  } while (!Converged(f.e.foldCopy));
  f.e.preparedChain = f.e.triedChain;
  f.e.settings.shuffleDepth = INT32_MAX;
  f.e.run.CN = 0;

  f.e.StartRun();
  ASSERT_TRUE(f.e.allLog.isOpen());
  f.view.onProgress = [&](int n) {
    EXPECT_TRUE(f.e.run.InTick());
    if (n == 3) f.e.StopRun();
  };
  const TickOutcome outcome = f.e.RunGeneratorTick();
  EXPECT_EQ(f.view.looks, 3);
  EXPECT_EQ(outcome.tries, 0);
  EXPECT_FALSE(outcome.converged);
  EXPECT_EQ(f.e.run.CN, 0);
  EXPECT_EQ(f.e.run.RN, 0);
  EXPECT_TRUE(f.e.allResults.empty());
  EXPECT_FALSE(f.e.run.RunOn() || f.e.run.InTick() || f.e.run.TickEnded());
  EXPECT_FALSE(f.e.allLog.isOpen());
  EXPECT_EQ(test::DeckPermutationFault(f.e, f.e.triedChain), "");
}

// "stop" of a step (the window calls EndTickEarly) ends that tick only.
TEST(DeepShuffle, EndTickEarlyLastsOneTick) {
  TickFixture f;
  f.e.settings.shuffleDepth = kDeep;
  f.e.EndTickEarly();  // outside a tick: nothing
  EXPECT_FALSE(f.e.run.TickEnded());
  for (const int endAt : {5, 3}) {
    f.view.looks = 0;
    f.view.onProgress = [&](int n) {
      if (n == endAt) f.e.EndTickEarly();
    };
    const TickOutcome outcome = f.e.RunGeneratorTick();
    EXPECT_EQ(outcome.tries, (endAt - 1) / 2) << endAt;
    EXPECT_FALSE(f.e.run.TickEnded());
  }
  EXPECT_EQ(f.e.run.CN, 3);
}

// Ten columns of which the last two can be served by one rank only: every
// assignment of the first eight to nine ranks is a dead end.
struct DeadEnds {
  Engine e;
  SliceView view;
  DeadEnds() {
    e.SetView(&view);
    e.deck.rankCount = 12;
    e.smColumns.count = 10;
    e.search.allowedCount = 1;
    for (int k = 1; k <= 10; ++k)
      for (int r = 1; r <= 12; ++r) e.search.matchTable[1][k][r] = k <= 8 ? r <= 9 : r == 12;
  }
};

TEST(DeepShuffle, DeadEndsOfThePatternSearchLetEventsThroughAndCanBeBroken) {
  DeadEnds all;
  int level = 0;
  EXPECT_FALSE(
      NextAssignment(all.e.search, all.e.smColumns.count, all.e.deck.rankCount, all.e.run, *all.e.view, 1, level));
  EXPECT_GT(all.view.looks, 2);

  DeadEnds broken;
  broken.view.onProgress = [&](int) { broken.e.run.Request(StopScope::kSearch); };
  level = 0;
  EXPECT_FALSE(NextAssignment(broken.e.search, broken.e.smColumns.count, broken.e.deck.rankCount, broken.e.run,
                              *broken.e.view, 1, level));
  EXPECT_EQ(broken.view.looks, 1);
}

}  // namespace
}  // namespace qz

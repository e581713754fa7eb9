// SPDX-License-Identifier: GPL-3.0-or-later
// Directed ticks on the engine: every hit is a chain of the task that the
// engine's own fold and filter pass, and filing the hits finds no fault.
#include "directed_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "filter.h"
#include "hexagram.h"
#include "pattern_search.h"
#include "test_util.h"
#include "tick.h"

namespace qz {
namespace {

using test::R;
using test::TempDir;

// Sorting drops the order of the chain, so two chains compare equal when they hold the same cards
// with the same multiplicity. `c.last` is the index of the last card, not a count, hence the
// inclusive bound.
std::vector<std::pair<uint8_t, uint8_t>> Cards(const Chain& c) {
  std::vector<std::pair<uint8_t, uint8_t>> cards;
  for (int i = 0; i <= c.last; ++i) cards.emplace_back(c.cards[i].rank, c.cards[i].suit);
  std::sort(cards.begin(), cards.end());
  return cards;
}

// The whole task and filter tested on a hit with the engine's fold.
void ExpectValid(Engine& e, const Chain& hit) {
  // A failed ASSERT in this helper returns from the helper alone; the calling loop goes on to its
  // next hit.
  ASSERT_EQ(Cards(hit), Cards(e.preparedChain)) << "not a permutation of the deck";
  const TaskTemplate& tt = e.taskTemplate;
  for (int k = 1; k <= tt.tokenCount; ++k) {
    // A token is a rank character followed by a suit character, and '?' leaves that half free:
    // "7?" demands rank 7 in any suit. Tokens are numbered from 1.
    const char* tok = tt.tokens[k];
    const Entry& at = hit.cards[tt.tokenPosition[k]];
    ASSERT_TRUE(tok[0] == '?' || at.rank == uint8_t(tok[0])) << "token " << k;
    ASSERT_TRUE(tok[1] == '?' || at.suit == uint8_t(tok[1])) << "token " << k;
  }
  // Works on a copy in the engine, so the drawn hit stays as it was for `FileTick`. This
  // overwrites `triedChain` and `foldCopy`.
  e.triedChain = hit;
  TraceFold(e.triedChain, e.foldCopy);
  ASSERT_TRUE(Converged(e.foldCopy));
  const HexagramSet first = ComputeHexagramSet(e.settings.lineAssignment, e.deck, e.triedChain);
  const std::optional<HexagramSet> second = RebalanceHexagramSet(first);
  // When rebalancing yields no second set, the balanced lines come from the first. A result of 0
  // means that no filter condition rejects the chain.
  ASSERT_EQ(RejectingConditions(e.settings, e.deck, e.triedChain, BalancedLines(second ? *second : first)), 0);
}

TEST(DirectedRun, EveryHitFitsTheTaskAndPassesTheFilter) {
  const struct {
    const char* what;
    const char* task;
    std::function<void(Settings&)> configure;
  } cases[] = {
      {"L(F) <= 4", "** ", [](Settings& s) { s.transitLimit = 4; }},
      {"cards fixed, static and mobile cells", "6п ** Кч ** ",
       [](Settings& s) {
         s.transitLimit = 6;
         s.smFilterOn = 1;
         s.smPattern[0][1] = 1;
         s.smPattern[3][4] = 2;
       }},
      {"rank and suit tokens, Many placements", "** 7? ** ?б ** ",
       [](Settings& s) {
         s.transitLimit = 6;
         s.variantMode = VariantMode::kMany;
       }},
      {"hex balance", "** ",
       [](Settings& s) {
         s.transitLimit = 7;
         s.hexBalanceFilterOn = 1;
         s.hexBalanceLines[0] = 1;
         s.hexBalanceLines[3] = 1;
       }},
  };
  // Each case gets its own engine and directory, so the run counters start afresh and can be
  // compared with totals at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Engine e;
    e.paths = Paths::In(dir.path().string());
    e.settings.generatorMethod = GeneratorMethod::kDirected;
    e.settings.transitFilterOn = 1;
    e.settings.autosaveFiltered = 0;
    c.configure(e.settings);
    // Derived from the settings, so it has to come after `configure` has set the pattern.
    e.smColumns = CompactSmPattern(e.settings, e.deck);
    e.task = R(c.task);
    // Cleared so that the check after `PrepareDraw` shows that this call made the variants for the
    // task just set.
    e.run.variantsReady = false;
    ASSERT_TRUE(DrawsDirected(e.settings, e.deck));
    e.SeedRun(3);
    Status failure;
    failure = e.PrepareDraw();
    // Despite its name, `failure` tests true when the preparation succeeded.
    ASSERT_TRUE(failure && e.run.variantsReady) << failure.error.message;
    int64_t hits = 0;
    // Whole ticks are taken, so the total may pass 40: 35 hits followed by a tick of 10 ends the
    // loop at 45.
    for (int tick = 0; tick < 12 && hits < 40; ++tick) {
      const DrawnTick drawn = e.DrawOwnTick(tick);
      ASSERT_TRUE(drawn.directed);
      ASSERT_EQ(drawn.tries, kDirectedTrialsPerTick);
      ASSERT_LE(drawn.clusters, int(drawn.hits.size()));
      for (const Chain& hit : drawn.hits) ExpectValid(e, hit);
      // The filtered count runs on over the ticks, so only its growth can be compared with this
      // tick's hits.
      const int64_t before = e.run.filteredCount;
      const TickOutcome filed = e.FileTick(drawn);
      EXPECT_EQ(filed.results, int64_t(drawn.hits.size()));
      EXPECT_EQ(e.run.filteredCount - before, int64_t(drawn.hits.size()));
      hits += int64_t(drawn.hits.size());
    }
    // Without a hit the checks inside the loop would have proved nothing.
    EXPECT_GT(hits, 0);
    EXPECT_EQ(e.run.directedFaults, 0);
    EXPECT_EQ(e.run.RN, hits);
  }
}

// A hit that the filter then rejects is filed as any result is, and counted
// as a fault of the directed draw.
TEST(DirectedRun, AHitTheFilterRejectsIsCountedAsAFault) {
  TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  e.settings.generatorMethod = GeneratorMethod::kDirected;
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 5;
  e.settings.autosaveFiltered = 0;
  e.task = R("** ");
  e.run.variantsReady = false;
  e.SeedRun(8);
  Status failure;
  failure = e.PrepareDraw();
  ASSERT_TRUE(failure && e.run.variantsReady) << failure.error.message;
  DrawnTick drawn = e.DrawOwnTick(0);
  // Tick 0 is already drawn; the loop goes on with ticks 1 to 199 at most and stops at the first
  // one with hits.
  int tick = 1;
  while (drawn.hits.empty() && tick < 200) drawn = e.DrawOwnTick(tick++);
  ASSERT_FALSE(drawn.hits.empty());
  // The same chains under a limit that the first of them exceeds.
  e.triedChain = drawn.hits[0];
  // The fold must be traced before the limit is set, because the transit count is read from the
  // traced chain.
  TraceFold(e.triedChain, e.foldCopy);
  // One below the first hit's own count: a hit with 4 transits gets limit 3 and must fail. Other
  // hits of the tick with fewer transits may still pass.
  e.settings.transitLimit = uint8_t(e.triedChain.transitCount - 1);
  const TickOutcome filed = e.FileTick(drawn);
  EXPECT_EQ(filed.results, int64_t(drawn.hits.size()));
  EXPECT_GE(e.run.directedFaults, 1);
  // Each filed result either passes the filter or counts as a fault: 6 results with 4 filtered
  // leave 2 faults.
  EXPECT_EQ(e.run.directedFaults, filed.results - filed.filtered);
}

// `DirectedChosen` follows the chosen method, while `DrawsDirected` also needs a filter that is
// switched on and has something selected. The steps build on one engine, so their order matters.
TEST(DirectedRun, ModeDrawsDirectedOnlyWithAConditionToCutOn) {
  Engine e;
  e.settings.smFilterOn = 0;
  EXPECT_FALSE(DrawsDirected(e.settings, e.deck));
  e.settings.generatorMethod = GeneratorMethod::kDirected;
  EXPECT_TRUE(DirectedChosen(e.settings));
  EXPECT_FALSE(DrawsDirected(e.settings, e.deck));
  e.settings.smFilterOn = 1;  // on, with an empty pattern: nothing to cut on
  EXPECT_FALSE(DrawsDirected(e.settings, e.deck));
  e.settings.smPattern[2][3] = 2;
  EXPECT_TRUE(DrawsDirected(e.settings, e.deck));
  // The pattern cell stays set, but with its filter off it no longer counts, so the checks below
  // rest on the hex balance alone.
  e.settings.smFilterOn = 0;
  e.settings.hexBalanceFilterOn = 1;
  EXPECT_FALSE(DrawsDirected(e.settings, e.deck));  // no line selected
  e.settings.hexBalanceLines[5] = 1;
  EXPECT_TRUE(DrawsDirected(e.settings, e.deck));
}

}  // namespace
}  // namespace qz

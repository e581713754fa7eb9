// SPDX-License-Identifier: GPL-3.0-or-later
// The filter dialog's rules for typed values and its switches.
#include "filter_rules.h"

#include <gtest/gtest.h>

#include "engine.h"

namespace qz {
namespace {

// Runs the filter dialog's setters and queries on a new Engine, so that each check starts from the
// default settings. Typed text goes through a setter into e.settings, and both the setter's result
// and the stored value are checked. The two numeric fields treat bad input differently: the
// transit limit clamps, the shuffle depth refuses. Later tests cover switches that act on one
// another, and questions answered from the settings and deck together.
TEST(FilterRules, TransitLimitIsOneByte) {
  const struct {
    const char* typed;
    int limit;
  } cases[] = {{"0", 0},
               {"8", 8},
               {"+7", 7},
               {"007", 7},
               {"-3", 0},
               {"-0", 0},
               {"-99999999999999999999", 0},
               {"254", 254},
               {"255", 255},
               {"256", 255},
               {"99999999999999999999", 255},
               {" 12 ", 12}};
  for (const auto& c : cases) {
    Engine e;
    // Every row is accepted, and out-of-range numbers clamp: "256" stores 255 and "-3" stores 0.
    // The twenty-digit rows are too long for 64 bits, so they would show a wrapped conversion.
    EXPECT_TRUE(SetTransitLimit(e.settings, c.typed)) << c.typed;
    EXPECT_EQ(e.settings.transitLimit, c.limit) << c.typed;
  }
}

TEST(FilterRules, ShuffleDepthTakesDigitsThatFit) {
  const struct {
    const char* typed;
    bool taken;
    int32_t depth;
  } cases[] = {{"250", true, 250},
               {"0", true, 0},
               {"0005", true, 5},
               {"2147483647", true, 2147483647},
               {"2147483648", false, kDefaultShuffleDepth},
               {"99999999999999999999", false, kDefaultShuffleDepth},
               {"", false, kDefaultShuffleDepth},
               {"-5", false, kDefaultShuffleDepth},
               {"+5", false, kDefaultShuffleDepth},
               {" 5", false, kDefaultShuffleDepth},
               {"12a", false, kDefaultShuffleDepth}};
  for (const auto& c : cases) {
    Engine e;
    // No accepted row expects 77, so those rows pass only if the setter stores the number. Refused
    // text such as "-5" must put back the default, not keep the 77.
    e.settings.shuffleDepth = 77;
    EXPECT_EQ(SetShuffleDepth(e.settings, c.typed), c.taken) << c.typed;
    EXPECT_EQ(e.settings.shuffleDepth, c.depth) << c.typed;
  }
}

// The search in the pattern goes off with the pattern test, and never comes
// on with it.
TEST(FilterRules, SmFilterOffStopsTheSearch) {
  Engine e;
  SetPatternSearch(e.settings, true);
  SetSmFilter(e.settings, true);
  EXPECT_EQ(e.settings.patternSearchOn, 1);
  SetSmFilter(e.settings, false);
  EXPECT_EQ(e.settings.smFilterOn, 0);
  EXPECT_EQ(e.settings.patternSearchOn, 0);
  SetSmFilter(e.settings, true);
  EXPECT_EQ(e.settings.patternSearchOn, 0);
  SetBalanceLine(e.settings, 6, true);
  EXPECT_EQ(e.settings.hexBalanceLines[5], 1);
  SetBalanceLine(e.settings, 6, false);
  EXPECT_EQ(e.settings.hexBalanceLines[5], 0);
}

TEST(FilterRules, PatternCellCycles) {
  Engine e;
  // The cell starts at 0, and the fourth step shows the wrap back to 1. Suit 4 and rank 12 count
  // from 1, hence [3][11] below.
  const int expected[] = {1, 2, 0, 1};
  for (int value : expected) {
    EXPECT_EQ(CyclePatternCell(e.settings, 4, 12), value);
    EXPECT_EQ(e.settings.smPattern[3][11], value);
  }
  EXPECT_EQ(e.settings.smPattern[3][10], 0);
}

// Rank places 1..9 of the default deck are valencies 4..12.
TEST(FilterRules, TargetOfRankFirstTargetsFirst) {
  Engine e;
  const RankPlace expected[] = {{2, 1}, {1, 2}, {2, 2}, {1, 1}, {3, 1}, {4, 2}, {4, 1}, {5, 1}, {6, 1}};
  for (int rank = 1; rank <= 9; ++rank) EXPECT_EQ(TargetOfRank(e.settings, e.deck, rank), expected[rank - 1]) << rank;
  EXPECT_TRUE(TargetOfRank(e.settings, e.deck, 10).home());
  EXPECT_TRUE(TargetOfRank(e.settings, e.deck, 255).home());
  // On a second target and on a later line's first target: the first target is found.
  e.settings.lineAssignment[2][0] = 5;
  EXPECT_EQ(TargetOfRank(e.settings, e.deck, 2), (RankPlace{3, 1}));
  // Off every target.
  e.settings.lineAssignment[0][1] = 0;
  e.settings.lineAssignment[2][0] = 0;
  EXPECT_TRUE(TargetOfRank(e.settings, e.deck, 2).home());
}

TEST(FilterRules, PatternSearchNeedsACompleteAssignmentAndTheSmTest) {
  const struct {
    bool complete, sm, lineTests, search;
  } cases[] = {
      {true, true, true, true}, {true, false, true, false}, {false, true, false, false}, {false, false, false, false}};
  for (const auto& c : cases) {
    Engine e;
    if (!c.complete) e.settings.lineAssignment[5][0] = 0;
    // LineTestsPossible sees only the deck, so this must run after the assignment is changed to
    // carry the result there.
    CheckLineAssignment(e.settings, e.deck);
    SetSmFilter(e.settings, c.sm);
    EXPECT_EQ(LineTestsPossible(e.deck), c.lineTests) << c.complete << c.sm;
    EXPECT_EQ(PatternSearchPossible(e.settings, e.deck), c.search) << c.complete << c.sm;
  }
}

}  // namespace
}  // namespace qz

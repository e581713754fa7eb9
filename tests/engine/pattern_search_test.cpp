// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "filter.h"
#include "random.h"
#include "run_control.h"
#include "test_util.h"

namespace qz {
namespace {

using test::kExampleChain;
using test::SetUpExample;

// Rank indices of the En letters 6789XJQKA, suit indices of s d c h.
enum Rank { k6 = 1, k7, k8, k9, kX, kJ, kQ, kK, kA };
// Both enums start at 1, so index 0 stays unused in the tables they address. `smPattern` counts
// from 0, which is why the tests write `smPattern[0][kQ - 1]` for the first suit's Q.
enum Suit { kS = 1, kD, kC, kH };

// Lets a test run its own code in the middle of a search, on the search's own call path, to count
// results or ask for a stop at a known moment.
class CallbackView : public EngineView {
 public:
  std::function<void()> onProgress;
  void WorkProgressed() override {
    // An empty `std::function` throws when called, so a view without a callback must pass through
    // quietly.
    if (onProgress) onProgress();
  }
};

// The example chain as a tick leaves it: traced, with the task's marks.
struct SearchFixture {
  Engine e;
  // `mark` runs after the example is in place, since it edits the cards of that chain. By default
  // it is empty and the chain stays free of task marks. It is used only within the constructor, so
  // a temporary lambda is fine.
  explicit SearchFixture(const std::function<void(Chain&)>& mark = {}) {
    SetUpExample(e);
    e.settings.clearAtThreshold = 0;
    if (mark) {
      mark(e.triedChain);
    }
  }
  // Call this after the pattern and the marks are set: the columns come from the settings, and the
  // search tables come from both the columns and the chain. The closing copy gives `RelabelChain`
  // a source that stays whole while it overwrites `triedChain`.
  void Prepare() {
    e.smColumns = CompactSmPattern(e.settings, e.deck);
    PrepareSearch(e.settings, e.deck, e.smColumns, e.triedChain, e.search);
    e.preparedChain = e.triedChain;
  }
  int Position(const char* card) const {
    for (int i = 0; i <= e.triedChain.last; ++i)
      if (e.triedChain.cards[i].rank == uint8_t(card[0]) && e.triedChain.cards[i].suit == uint8_t(card[1])) return i;
    return -1;
  }
};

// Every injective assignment that matchTable allows, in lexicographic order.
std::vector<std::vector<int>> BruteForce(const Engine& e, int p) {
  std::vector<std::vector<int>> all;
  const int columns = e.smColumns.count, ranks = e.deck.rankCount;
  std::vector<int> current;
  std::function<void()> extend = [&] {
    // Columns count from 1, as in `matchTable`, so an assignment of two ranks is extended at
    // column 3.
    const int k = int(current.size()) + 1;
    if (k > columns) {
      all.push_back(current);
      return;
    }
    // Trying ranks in ascending order at each depth is what makes the result lexicographic. With
    // two columns that both allow ranks 1 and 2, the list is {1,2}, {2,1}.
    for (int r = 1; r <= ranks; ++r) {
      if (!e.search.matchTable[p][k][r]) continue;
      bool used = false;
      for (int x : current) used = used || x == r;
      if (used) continue;
      // The rank is taken back after the recursion, so the next candidate for this column starts
      // from the same prefix.
      current.push_back(r);
      extend();
      current.pop_back();
    }
  };
  extend();
  return all;
}

// Collects what `NextAssignment` yields for permutation `p`, in its order, so that the list can be
// compared directly with `BruteForce`.
std::vector<std::vector<int>> Enumerate(Engine& e, int p) {
  std::vector<std::vector<int>> all;
  // `NextAssignment` carries on from the assignment and level it left behind. A fresh enumeration
  // therefore needs zeros and level 0, or it would resume in the middle of an earlier one.
  std::fill(std::begin(e.search.assignment), std::end(e.search.assignment), uint8_t(0));
  int level = 0;
  while (NextAssignment(e.search, e.smColumns.count, e.deck.rankCount, e.run, *e.view, p, level)) {
    std::vector<int> a;
    // Copied out at once, because the next call changes the same array in place. Entry 0 is not
    // part of the assignment.
    for (int k = 1; k <= e.smColumns.count; ++k) a.push_back(e.search.assignment[k]);
    all.push_back(a);
  }
  return all;
}

std::vector<std::string> HeadLines(const ResultList& list) {
  std::vector<std::string> heads;
  for (int64_t i = 0; i < list.size(); ++i) {
    const auto line = list.line(i);
    // A result's head line is recognised by its leading digit, the running number; the other lines
    // of a result are dropped.
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') heads.emplace_back(line);
  }
  return heads;
}

// Ranks 2 and 5 hold the only conditions, so they become columns 1 and 2 in ascending order, and
// each keeps its four suit cells. Clearing the cells must bring the count back to 0, with nothing
// left from the earlier call.
TEST(CompactSmPatternTest, PacksTheColumnsWithConditions) {
  Engine e;
  e.settings.smPattern[1][1] = 1;  // second rank, second suit
  e.settings.smPattern[3][1] = 2;
  e.settings.smPattern[0][4] = 2;  // fifth rank
  e.smColumns = CompactSmPattern(e.settings, e.deck);
  ASSERT_EQ(e.smColumns.count, 2);
  EXPECT_EQ(e.smColumns.ranks[1], 2);
  EXPECT_EQ(e.smColumns.ranks[2], 5);
  const uint8_t first[4] = {0, 1, 0, 2}, second[4] = {2, 0, 0, 0};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(e.smColumns.columns[s][1], first[s]) << "row " << s + 1;
    EXPECT_EQ(e.smColumns.columns[s][2], second[s]) << "row " << s + 1;
  }
  e.settings.smPattern[1][1] = e.settings.smPattern[3][1] = e.settings.smPattern[0][4] = 0;
  e.smColumns = CompactSmPattern(e.settings, e.deck);
  EXPECT_EQ(e.smColumns.count, 0);
}

TEST(CompactSmPatternTest, IgnoresCellsBeyondTheRanksInUse) {
  Engine e;
  e.settings.smPattern[2][10] = 1;  // an eleventh rank, not in use with nine
  e.smColumns = CompactSmPattern(e.settings, e.deck);
  EXPECT_EQ(e.smColumns.count, 0);
}

TEST(PrepareSearchTest, FreeChainAllowsEveryPermutation) {
  SearchFixture f;
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  // With no suit fixed, all 4! = 24 suit permutations remain. The list counts from 1 while the
  // permutations it holds count from 0, hence `allowed[p]` is `p - 1`, and entry 1 is the
  // identity.
  EXPECT_EQ(f.e.search.allowedCount, 24);
  for (int p = 1; p <= 24; ++p) EXPECT_EQ(f.e.search.allowed[p], p - 1);
  for (int r = 1; r <= 9; ++r) EXPECT_TRUE(f.e.search.rankFree[r]);
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(f.e.search.suitFree[s]);
  // Static elements of the worked example: 7d Ah Kd Kh Jd 6c Jh Qd Qc 8h Qs Ac 7s 9h 9d Xc 9c.
  const std::set<std::pair<int, int>> statics = {{kD, k7}, {kH, kA}, {kD, kK}, {kH, kK}, {kD, kJ}, {kC, k6},
                                                 {kH, kJ}, {kD, kQ}, {kC, kQ}, {kH, k8}, {kS, kQ}, {kC, kA},
                                                 {kS, k7}, {kH, k9}, {kD, k9}, {kC, kX}, {kC, k9}};
  // In `smTable` 1 stands for a static card and 2 for a mobile one, the same values a pattern cell
  // uses to ask for them.
  for (int s = 1; s <= 4; ++s)
    for (int r = 1; r <= 9; ++r)
      EXPECT_EQ(f.e.search.smTable[s][r], statics.count({s, r}) ? 1 : 2) << "suit " << s << " rank " << r;
}

TEST(PrepareSearchTest, CardTokenOfEachSuitAllowsOnlyTheIdentity) {
  SearchFixture f([](Chain& c) {
    // These four positions cover d, c, h and s once each, so a permutation that moved any suit
    // would change a fixed card. Their ranks are only 7 and J, which is why Q stays free below.
    for (int i : {0, 1, 2, 4}) c.cards[i].fixedMask = kCardFixed;  // 7d Jc 7h Js
  });
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  ASSERT_EQ(f.e.search.allowedCount, 1);
  EXPECT_EQ(f.e.search.allowed[1], 0);
  for (int s = 1; s <= 4; ++s) EXPECT_FALSE(f.e.search.suitFree[s]);
  EXPECT_FALSE(f.e.search.rankFree[k7]);
  EXPECT_FALSE(f.e.search.rankFree[kJ]);
  EXPECT_TRUE(f.e.search.rankFree[kQ]);
}

TEST(PrepareSearchTest, FixedRankServesOnlyItsOwnColumn) {
  // Rank tokens placed the queens; the columns ask for a static spade of Q and of 7.
  SearchFixture f([](Chain& c) {
    for (int i = 0; i <= c.last; ++i)
      if (c.cards[i].rank == 'Q') c.cards[i].fixedMask = kRankFixed;
  });
  f.e.settings.smPattern[0][k7 - 1] = 1;
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  ASSERT_EQ(f.e.smColumns.count, 2);
  // The columns are packed by rank, so column 1 is 7 and column 2 is Q. The table is read as
  // permutation, column, rank.
  const auto& match = f.e.search.matchTable[1];  // the identity
  EXPECT_FALSE(f.e.search.rankFree[kQ]);
  EXPECT_FALSE(match[1][kQ]) << "Q may not serve the column of 7";
  EXPECT_TRUE(match[2][kQ]) << "Qs is static: Q serves its own column";
  EXPECT_TRUE(match[1][k7]) << "7s is static";
  EXPECT_FALSE(match[2][k7]) << "the column of a fixed rank is served by that rank alone";
  EXPECT_FALSE(match[1][kK]) << "Ks is mobile";
}

// Fills `matchTable` directly, without a chain or `PrepareSearch`, so that `NextAssignment` is
// checked alone. The sparse tables bring dead ends and clashes between columns, which make it step
// back.
TEST(NextAssignmentTest, EnumeratesTheInjectiveAssignmentsInOrder) {
  Engine e;
  Random random(99);
  for (int ranks : {9, 12}) {
    e.deck.rankCount = ranks;
    for (int columns = 1; columns <= 5; ++columns)
      for (int round = 0; round < 20; ++round) {
        e.smColumns.count = uint8_t(columns);
        // Each cell is allowed for 45 of the 100 values drawn. The seed is fixed, so a failing
        // round can be repeated.
        for (int k = 1; k <= columns; ++k)
          for (int r = 1; r <= ranks; ++r) e.search.matchTable[3][k][r] = random(100) < 45;
        const auto expected = BruteForce(e, 3);
        ASSERT_EQ(Enumerate(e, 3), expected) << ranks << " ranks, " << columns << " columns, round " << round;
      }
  }
}

TEST(NextAssignmentTest, ColumnThatNoRankServesEndsAtOnce) {
  Engine e;
  e.smColumns.count = 3;
  // Columns 1 and 3 accept all nine ranks and column 2 none. A choice for column 1 exists, yet no
  // complete assignment does.
  for (int r = 1; r <= 9; ++r) e.search.matchTable[1][1][r] = e.search.matchTable[1][3][r] = 1;
  EXPECT_TRUE(Enumerate(e, 1).empty());
}

TEST(RelabelChainTest, PermutesTheSuitsAndExchangesFreeRanks) {
  SearchFixture f;
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  const Chain& from = f.e.preparedChain;
  // Set by hand instead of by `NextAssignment`, so the expected exchange is known beforehand.
  f.e.search.assignment[1] = k7;  // column Q served by 7
  RelabelChain(f.e.preparedChain, f.e.search, f.e.smColumns, f.e.settings, f.e.deck, 7, f.e.triedChain);  // π = 2 3 4 1
  const Chain& to = f.e.triedChain;
  const char* suits = "sdch";
  // Entry 0 is padding. Spades become diamonds, diamonds clubs, clubs hearts, and hearts spades.
  const int pi[5] = {0, 2, 3, 4, 1};
  for (int i = 0; i <= from.last; ++i) {
    const int s = from.suitIndex[i];
    EXPECT_EQ(to.suitIndex[i], pi[s]);
    EXPECT_EQ(to.cards[i].suit, suits[pi[s] - 1]);
    const int r = from.rankIndex[i];
    // The 7 that serves column Q becomes Q, and the old Q takes the freed 7, so the ranks stay
    // distinct. Other ranks keep their value.
    const int expected = r == kQ ? k7 : r == k7 ? kQ : r;
    EXPECT_EQ(to.rankIndex[i], expected);
    EXPECT_EQ(to.cards[i].rank, uint8_t("6789XJQKA"[expected - 1]));
    EXPECT_EQ(to.cards[i].slot, from.cards[i].slot);
  }
  // The fold only compares letters: the relabelled chain folds the same way.
  ClearTrace(f.e.triedChain);
  TraceFold(f.e.triedChain, f.e.foldCopy);
  EXPECT_TRUE(Converged(f.e.foldCopy));
  // The counts must agree position by position, not just in the final convergence.
  for (int i = 0; i <= from.last; ++i) {
    EXPECT_EQ(to.foldCount[i], from.foldCount[i]) << i;
    EXPECT_EQ(to.transit[i], from.transit[i]) << i;
  }
}

TEST(RelabelChainTest, FixedRankOnItsColumnChangesNothing) {
  SearchFixture f([](Chain& c) {
    for (int i = 0; i <= c.last; ++i)
      if (c.cards[i].rank == 'Q') c.cards[i].fixedMask = kRankFixed;
  });
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  // A column of a fixed rank is served by that rank alone, so the identity permutation has the
  // single assignment Q to Q.
  ASSERT_EQ(Enumerate(f.e, 1), std::vector<std::vector<int>>{{kQ}});
  RelabelChain(f.e.preparedChain, f.e.search, f.e.smColumns, f.e.settings, f.e.deck, 1, f.e.triedChain);
  EXPECT_EQ(ChainCards(f.e.triedChain), ChainCards(f.e.preparedChain));
}

TEST(RelabelChainTest, ColumnsServedByEachOthersRanksExchangeThem) {
  // Columns 7 and Q served by Q and 7: one exchange, not two that undo it.
  SearchFixture f;
  f.e.settings.smPattern[0][k7 - 1] = 2;
  f.e.settings.smPattern[0][kQ - 1] = 2;
  f.Prepare();
  // Column 1 is 7 and column 2 is Q. Carrying out the exchange once for each column would swap 7
  // and Q twice and return the original chain.
  f.e.search.assignment[1] = kQ;
  f.e.search.assignment[2] = k7;
  RelabelChain(f.e.preparedChain, f.e.search, f.e.smColumns, f.e.settings, f.e.deck, 1, f.e.triedChain);
  const Chain& from = f.e.preparedChain;
  const Chain& to = f.e.triedChain;
  for (int i = 0; i <= from.last; ++i) {
    const int r = from.rankIndex[i];
    EXPECT_EQ(to.rankIndex[i], r == kQ ? k7 : r == k7 ? kQ : r) << i;
  }
}

TEST(RelabelChainTest, ChainedAssignmentsMoveEachRankOnce) {
  // Columns 6, 7, 8 served by 7, 8, 6: the rank 7 becomes 6, 8 becomes 7, 6 becomes 8.
  SearchFixture f;
  for (int r : {k6, k7, k8}) f.e.settings.smPattern[1][r - 1] = 1;
  f.Prepare();
  f.e.search.assignment[1] = k7;
  f.e.search.assignment[2] = k8;
  f.e.search.assignment[3] = k6;
  RelabelChain(f.e.preparedChain, f.e.search, f.e.smColumns, f.e.settings, f.e.deck, 1, f.e.triedChain);
  // Indexed by the old rank: entry 1 says that 6 becomes 8, entry 2 that 7 becomes 6, entry 3 that
  // 8 becomes 7. Ranks outside the cycle map to themselves.
  const int image[10] = {0, k8, k6, k7, k9, kX, kJ, kQ, kK, kA};
  for (int i = 0; i <= f.e.preparedChain.last; ++i)
    EXPECT_EQ(f.e.triedChain.rankIndex[i], image[f.e.preparedChain.rankIndex[i]]) << i;
}

// Converged chains drawn by the generator for random tasks with card, rank and
// suit tokens, each searched against random sparse patterns: every result of
// every allowed permutation fits the pattern, and every card the task fixed
// keeps its rank or suit.
TEST(RunPatternSearchTest, EveryResultFitsThePatternAndKeepsTheTask) {
  test::TempDir dir;
  Random pick(20261215);
  int64_t checked = 0;
  int permutationsSeen = 0;
  for (int round = 0; round < 48; ++round) {
    Engine e;
    e.paths = Paths::In(dir.path().string());
    e.SeedRun(uint64_t(round) + 1);
    e.settings.shuffleDepth = 40;
    e.settings.autosaveAll = e.settings.autosaveFiltered = 0;
    // The test goes through the search steps itself below, so the tick is only asked for a
    // converged chain.
    e.settings.patternSearchOn = 0;
    const Text& ranks = e.settings.rankLetters;
    const Text& suits = e.deck.suitsInUse;
    const auto rank = [&] { return ranks[size_t(pick(uint32_t(ranks.size())))]; };
    const auto suit = [&] { return suits[size_t(pick(uint32_t(suits.size())))]; };
    // Two different cards, then rank and suit tokens, in one segment at the start.
    Text task;
    const Text first{rank(), suit()};
    Text second{rank(), suit()};
    while (second == first) second = Text{rank(), suit()};
    task += first + " " + second + " ";
    // `pick(3)` gives 0 to 2 and the loop includes 0, so one to three rank tokens are added; the
    // suit tokens below follow the same count.
    for (int k = int(pick(3)); k >= 0; --k) task += Text{rank(), '?', ' '};
    for (int k = int(pick(3)); k >= 0; --k) task += Text{'?', suit(), ' '};
    task += "** ";
    e.task = task;
    e.run.variantsReady = false;
    bool converged = false;
    for (int tick = 0; tick < 200 && !converged; ++tick) converged = e.RunGeneratorTick().converged;
    ASSERT_TRUE(converged) << test::U(task);
    e.preparedChain = e.triedChain;  // converged, traced, with the task's marks
    // Kept aside because each relabelling overwrites `triedChain`. It restores the start for every
    // pattern and is the reference for the fixed cards.
    const Chain chain = e.triedChain;

    for (int pattern = 0; pattern < 4; ++pattern) {
      for (auto& row : e.settings.smPattern) std::fill(std::begin(row), std::end(row), uint8_t(0));
      // Draws one to four cells. Two draws may hit the same cell, in which case the later value
      // stands and the pattern has fewer conditions.
      for (int cells = 1 + int(pick(4)); cells > 0; --cells)
        e.settings.smPattern[pick(4)][pick(uint32_t(ranks.size()))] = uint8_t(1 + pick(2));
      e.smColumns = CompactSmPattern(e.settings, e.deck);
      e.triedChain = chain;
      PrepareSearch(e.settings, e.deck, e.smColumns, e.triedChain, e.search);
      for (int p = 1; p <= e.search.allowedCount; ++p) {
        // Each permutation is a separate enumeration and needs its own clean start.
        std::fill(std::begin(e.search.assignment), std::end(e.search.assignment), uint8_t(0));
        int level = 0;
        for (int n = 0;
             n < 30 && NextAssignment(e.search, e.smColumns.count, e.deck.rankCount, e.run, *e.view, p, level); ++n) {
          // Counts a permutation once, and only if it gave at least one assignment.
          if (n == 0) ++permutationsSeen;
          RelabelChain(e.preparedChain, e.search, e.smColumns, e.settings, e.deck, p, e.triedChain);
          // The relabelled chain is traced afresh, so the pattern test judges its own fold and not
          // marks left from the previous candidate.
          ClearTrace(e.triedChain);
          TraceFold(e.triedChain, e.foldCopy);
          ++checked;
          ASSERT_TRUE(TestSmPattern(e.settings, e.deck, e.triedChain))
              << test::U(task) << " permutation " << p << ": " << test::U(ChainCards(e.triedChain));
          for (int i = 0; i <= chain.last; ++i) {
            const Entry& was = chain.cards[i];
            const Entry& now = e.triedChain.cards[i];
            if (was.fixedMask & kRankFixed) {
              ASSERT_EQ(now.rank, was.rank) << i;
            }
            if (was.fixedMask & kSuitFixed) {
              ASSERT_EQ(now.suit, was.suit) << i;
            }
          }
        }
      }
    }
  }
  // The checks above sit inside loops that may run zero times; these lower bounds keep the test
  // from passing with hardly anything checked.
  EXPECT_GT(checked, 500);
  EXPECT_GT(permutationsSeen, 100) << "results came from few permutations";
}

// Counted, numbered and filed like ordinary results, one per assignment.
TEST(RunPatternSearchTest, WritesOneResultPerAssignment) {
  SearchFixture f;
  f.e.settings.smPattern[0][kQ - 1] = 1;  // Q of the first suit static
  f.e.settings.smPattern[3][k9 - 1] = 1;  // 9 of the fourth suit static
  f.e.run.searchCount = 4;
  f.Prepare();
  int64_t expected = 0;
  std::vector<std::string> heads;
  for (int p = 1; p <= f.e.search.allowedCount; ++p)
    for (size_t n = BruteForce(f.e, p).size(); n > 0; --n) {
      ++expected;
      // The head is the running number, then search, permutation and result within the search. The
      // running number starts from 1 and this is the fifth search, so the first result under
      // permutation 1 reads "2 (5-1-1).". The last number does not restart with a new permutation.
      heads.push_back(Decimal(1 + expected) + " (5-" + Decimal(p) + "-" + Decimal(expected) + ").");
    }
  // More results than the 24 permutations means that at least one permutation gave several
  // assignments, so the numbering is tested within a permutation too.
  ASSERT_GT(expected, 24);
  f.e.RunPatternSearch();
  EXPECT_EQ(f.e.run.RN, 1 + expected);
  EXPECT_EQ(f.e.run.searchCount, 5);
  EXPECT_EQ(f.e.search.results, expected);
  EXPECT_FALSE(f.e.run.Searching());
  EXPECT_FALSE(f.e.run.IsBusy());
  auto listed = HeadLines(f.e.allResults);
  std::reverse(listed.begin(), listed.end());  // newest on top
  EXPECT_EQ(listed, heads);
  // smFilterOn is on and the relabelling keeps the fold: the results that fit the
  // pattern are the filtered ones.
  EXPECT_EQ(f.e.search.filtered, f.e.run.filteredCount);
  EXPECT_GT(f.e.run.filteredCount, 0);
}

TEST(RunPatternSearchTest, EveryCardFixedGivesTheChainItself) {
  // With everything fixed, only the unchanged chain can come out. Cell 1 asks for a static Qs,
  // which it has, giving one result; cell 2 asks for a mobile one, giving none and leaving the
  // running number at 1.
  for (int cell : {1, 2}) {  // Qs is a static element of the example
    SearchFixture f([](Chain& c) {
      for (int i = 0; i <= c.last; ++i) c.cards[i].fixedMask = kCardFixed;
    });
    f.e.settings.smPattern[0][kQ - 1] = uint8_t(cell);
    f.Prepare();
    const Text chain = ChainCards(f.e.preparedChain);
    f.e.RunPatternSearch();
    if (cell == 1) {
      ASSERT_EQ(f.e.search.results, 1);
      EXPECT_EQ(ChainCards(f.e.triedChain), chain);
      EXPECT_EQ(HeadLines(f.e.allResults), std::vector<std::string>{"2 (1-1-1)."});
    } else {
      EXPECT_EQ(f.e.search.results, 0);
      EXPECT_EQ(f.e.run.RN, 1);
      EXPECT_TRUE(f.e.allResults.empty());
    }
  }
}

TEST(RunPatternSearchTest, ColumnThatNoRankServesGivesNoResult) {
  SearchFixture f;
  // Q and 9 come closest, each static in three suits. Permuting the suits cannot add a fourth, so
  // every permutation fails.
  for (int s = 0; s < 4; ++s) f.e.settings.smPattern[s][kQ - 1] = 1;  // no rank is static in all four suits
  f.Prepare();
  f.e.RunPatternSearch();
  EXPECT_EQ(f.e.search.results, 0);
  EXPECT_EQ(f.e.run.RN, 1);
  // A search without results still counts as a search.
  EXPECT_EQ(f.e.run.searchCount, 1);
}

TEST(RunPatternSearchTest, BreakAfterTheThirdResultKeepsThree) {
  SearchFixture f;
  CallbackView view;
  int looks = 0;
  view.onProgress = [&] {
    // The request comes from inside the third progress call, when the third result is already
    // recorded. The search must keep it and stop before a fourth, so the running number goes from
    // 1 to 4.
    if (++looks == 3) f.e.run.Request(StopScope::kSearch);
  };
  f.e.SetView(&view);
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  f.e.RunPatternSearch();
  EXPECT_EQ(f.e.search.results, 3);
  EXPECT_EQ(f.e.run.RN, 4);
  EXPECT_EQ(HeadLines(f.e.allResults).size(), 3u);
  EXPECT_FALSE(f.e.run.Searching());
}

TEST(RunPatternSearchTest, FlushesTheLogsWhileItRuns) {
  test::TempDir dir;
  SearchFixture f;
  f.e.paths = Paths::In(dir.path().string());
  f.e.settings.autosaveAll = 1;
  CallbackView view;
  int looks = 0;
  uintmax_t sizeAtSecond = 0;
  view.onProgress = [&] {
    ++looks;
    // The pause at the first result pushes the second past 100 ms, when a flush is due.
    if (looks == 1) std::this_thread::sleep_for(std::chrono::milliseconds(120));
    if (looks == 2) {
      // The size is read while the search is running and the log is still open, so the bytes found
      // there cannot come from closing the file.
      sizeAtSecond = std::filesystem::file_size(f.e.paths.allLog);
      f.e.run.Request(StopScope::kSearch);
    }
  };
  f.e.SetView(&view);
  f.e.settings.smPattern[0][kQ - 1] = 1;
  f.Prepare();
  // The logs open only after the path and the autosave setting are in place, and before the search
  // that writes to them.
  f.e.OpenLogs();
  f.e.RunPatternSearch();
  EXPECT_GT(sizeAtSecond, 0u) << "the second result came more than 100 ms into the search";
  f.e.CloseLogs();
}

}  // namespace
}  // namespace qz

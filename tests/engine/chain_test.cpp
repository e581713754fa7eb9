// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine.h"
#include "notation.h"
#include "test_util.h"

namespace qz {
namespace {

// The fold rule read literally: rescan from the left end after every removal.
struct Reference {
  std::vector<uint8_t> foldCount, transit;
  int transitCount = 0;
  int left = 0;
  std::vector<int> removed;  // slots of the removed cards, in order
};

Reference ReferenceFold(const Chain& chain) {
  Reference ref;
  ref.foldCount.assign(size_t(chain.last + 1), 0);
  ref.transit.assign(size_t(chain.last + 1), 0);
  std::vector<Entry> c(chain.cards, chain.cards + chain.last + 1);
  int m = 0;
  for (bool folded = true; folded && c.size() >= 3;) {
    folded = false;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
      if (c[i - 1].suit != c[i + 1].suit && c[i - 1].rank != c[i + 1].rank) continue;
      if (c[i + 1].slot > m) {
        m = c[i + 1].slot;
        ++ref.transit[size_t(m)];
        ++ref.transitCount;
      }
      ++ref.foldCount[c[i].slot];
      ref.removed.push_back(c[i - 1].slot);
      c.erase(c.begin() + long(i) - 1);
      folded = true;
      break;
    }
  }
  if (!ref.foldCount.empty()) ref.foldCount.back() = 1;
  ref.left = int(c.size());
  return ref;
}

Engine& EnEngine(Engine& e) {
  UseNotation(e.settings, e.deck, Notation::kEn);
  UseDefaultDeck(e.settings, e.deck);
  return e;
}

TEST(Fold, WorkedExampleTracesStaticElementsAndTransits) {
  Engine e;
  EnEngine(e);
  ParseCards(e.settings, e.deck, e.triedChain, "XsAs7hKhJh6s6h");
  ASSERT_EQ(e.triedChain.last, 6);
  TraceFold(e.triedChain, e.foldCopy);
  EXPECT_TRUE(Converged(e.foldCopy));
  EXPECT_EQ(ChainCards(e.foldCopy), "6s 6h ");
  const uint8_t folds[] = {0, 0, 0, 3, 0, 2, 1};
  const uint8_t transits[] = {0, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(0, std::memcmp(e.triedChain.foldCount, folds, 7));
  EXPECT_EQ(0, std::memcmp(e.triedChain.transit, transits, 7));
  EXPECT_EQ(e.triedChain.transitCount, 2);
  // The fold never touches the cards of triedChain.
  EXPECT_EQ(ChainCards(e.triedChain), "Xs As 7h Kh Jh 6s 6h ");
}

TEST(Fold, ShortChains) {
  Engine e;
  EnEngine(e);
  struct Case {
    const char* cards;
    bool converges;
  } cases[] = {
      {"6s7h", true},     // two cards: converged at once
      {"6s7h8s", true},   // first and third share the suit
      {"6s7h6d", true},   // ... or the rank
      {"6s7h8d", false},  // neither
      {"6s", false},      // one card stops at one
  };
  for (const auto& c : cases) {
    ParseCards(e.settings, e.deck, e.triedChain, c.cards);
    FoldTest(e.triedChain, e.foldCopy);
    EXPECT_EQ(Converged(e.foldCopy), c.converges) << c.cards;
  }
}

TEST(Fold, ParseCardsIgnoresATrailingCharacterAndKeepsIndicesOfUnknownLetters) {
  Engine e;
  EnEngine(e);
  ParseCards(e.settings, e.deck, e.triedChain, "");
  EXPECT_EQ(e.triedChain.last, -1);
  ParseCards(e.settings, e.deck, e.triedChain, "6s7");
  EXPECT_EQ(e.triedChain.last, 0);
  EXPECT_EQ(e.triedChain.rankIndex[0], 1);
  EXPECT_EQ(e.triedChain.suitIndex[0], 1);
  ParseCards(e.settings, e.deck, e.triedChain, "Zz");  // letters not in use: index bytes left as they were
  EXPECT_EQ(e.triedChain.rankIndex[0], 1);
  EXPECT_EQ(e.triedChain.suitIndex[0], 1);
}

TEST(Fold, TraceAddsToUnclearedCountsAndForcesTheLastSlot) {
  Engine e;
  EnEngine(e);
  ParseCards(e.settings, e.deck, e.triedChain, "XsAs7hKhJh6s6h");
  TraceFold(e.triedChain, e.foldCopy);
  TraceFold(e.triedChain, e.foldCopy);  // not cleared: counts add up
  EXPECT_EQ(e.triedChain.foldCount[3], 6);
  EXPECT_EQ(e.triedChain.transit[4], 2);
  EXPECT_EQ(e.triedChain.foldCount[6], 1);
  EXPECT_EQ(e.triedChain.transitCount, 2);  // zeroed at every trace
  ClearTrace(e.triedChain);
  TraceFold(e.triedChain, e.foldCopy);
  EXPECT_EQ(e.triedChain.foldCount[3], 3);
}

// The fast fold resumes two places back instead of at the left end; it must
// fold the same cards in the same order as the literal rule.
TEST(Fold, MatchesTheLiteralRuleOnRandomChains) {
  Engine e;
  EnEngine(e);
  std::mt19937 gen(7);
  const char ranks[] = "3456789XJQKA";
  const char suits[] = "sdch";
  for (int round = 0; round < 20000; ++round) {
    // Random letters (repeats allowed) over a random number of ranks and suits,
    // so both matching kinds and long folds occur.
    const int n = 1 + int(gen() % 48);
    const int rankKinds = 1 + int(gen() % 12), suitKinds = 1 + int(gen() % 4);
    Chain& c = e.triedChain;
    c.last = n - 1;
    for (int i = 0; i < n; ++i) {
      c.cards[i] = {uint8_t(ranks[gen() % rankKinds]), uint8_t(suits[gen() % suitKinds]), uint8_t(i), 0};
    }
    ClearTrace(c);
    const Reference ref = ReferenceFold(c);
    TraceFold(e.triedChain, e.foldCopy);
    ASSERT_EQ(e.foldCopy.last + 1, ref.left) << ChainCards(c);
    ASSERT_EQ(e.triedChain.transitCount, ref.transitCount) << ChainCards(c);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(e.triedChain.foldCount[i], ref.foldCount[size_t(i)]) << ChainCards(c) << " slot " << i;
      ASSERT_EQ(e.triedChain.transit[i], ref.transit[size_t(i)]) << ChainCards(c) << " slot " << i;
    }
    Chain copy = c;
    EXPECT_EQ(FoldChain(copy), ref.left == 2);
  }
}

// The recorded steps against the traced fold of the same chain and the
// literal rule: the same removals in the same order, middles adding up to the
// fold counts, transit steps to the transits; each step a real triple of
// neighbours whose outer cards match.
TEST(Fold, RecordedStepsAgreeWithTheTrace) {
  Engine e;
  EnEngine(e);
  std::mt19937 gen(11);
  const char ranks[] = "3456789XJQKA";
  const char suits[] = "sdch";
  for (int round = 0; round < 5000; ++round) {
    const int n = 1 + int(gen() % 48);
    const int rankKinds = 1 + int(gen() % 12), suitKinds = 1 + int(gen() % 4);
    Chain& c = e.triedChain;
    c.last = n - 1;
    for (int i = 0; i < n; ++i)
      c.cards[i] = {uint8_t(ranks[gen() % rankKinds]), uint8_t(suits[gen() % suitKinds]), uint8_t(i), 0};
    ClearTrace(c);
    const Reference ref = ReferenceFold(c);
    FoldStep steps[kMaxEntries];
    const int count = RecordFold(c, steps);
    TraceFold(e.triedChain, e.foldCopy);
    ASSERT_EQ(count, int(ref.removed.size())) << ChainCards(c);

    std::vector<int> middles(size_t(n), 0), transits(size_t(n), 0), alive;
    for (int i = 0; i < n; ++i) alive.push_back(i);
    int transitSteps = 0;
    for (int k = 0; k < count; ++k) {
      const FoldStep& s = steps[k];
      ASSERT_EQ(s.left, ref.removed[size_t(k)]) << ChainCards(c) << " step " << k;
      const auto at = std::find(alive.begin(), alive.end(), int(s.left));
      ASSERT_TRUE(at != alive.end() && at + 2 < alive.end()) << ChainCards(c) << " step " << k;
      ASSERT_EQ(at[1], s.middle);
      ASSERT_EQ(at[2], s.right);
      const Entry& l = c.cards[s.left];
      const Entry& r = c.cards[s.right];
      ASSERT_TRUE(l.suit == r.suit || l.rank == r.rank) << ChainCards(c) << " step " << k;
      ++middles[s.middle];
      if (s.transit) {
        ++transits[s.right];
        ++transitSteps;
      }
      alive.erase(at);
    }
    ASSERT_EQ(int(alive.size()), e.foldCopy.last + 1) << ChainCards(c);
    ASSERT_EQ(transitSteps, e.triedChain.transitCount) << ChainCards(c);
    for (int i = 0; i < n; ++i) {
      // The last card counts as mobile without being a middle card.
      const int expected = i == n - 1 ? e.triedChain.foldCount[i] - 1 : e.triedChain.foldCount[i];
      ASSERT_EQ(middles[size_t(i)], expected) << ChainCards(c) << " slot " << i;
      ASSERT_EQ(transits[size_t(i)], e.triedChain.transit[i]) << ChainCards(c) << " slot " << i;
    }
  }
}

// The example of the user guide, step by step.
TEST(Fold, RecordsTheGuideExampleStepByStep) {
  Engine e;
  EnEngine(e);
  ParseCards(e.settings, e.deck, e.triedChain, "XsAs7hKhJh6s6h");
  FoldStep steps[kMaxEntries];
  ASSERT_EQ(RecordFold(e.triedChain, steps), 5);
  struct Expected {
    int left, middle, right;
    bool transit;
  };
  // Xs0 As1 7h2 Kh3 Jh4 6s5 6h6
  const Expected expected[] = {{2, 3, 4, true}, {4, 5, 6, true}, {1, 3, 5, false}, {0, 3, 5, false}, {3, 5, 6, false}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(steps[k].left, expected[k].left);
    EXPECT_EQ(steps[k].middle, expected[k].middle);
    EXPECT_EQ(steps[k].right, expected[k].right);
    EXPECT_EQ(steps[k].transit, expected[k].transit);
  }
}

}  // namespace
}  // namespace qz

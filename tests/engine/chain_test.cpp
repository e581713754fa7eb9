#include <gtest/gtest.h>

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
  UseNotation(e, Notation::kEn);
  UseDefaultDeck(e);
  return e;
}

TEST(Fold, WorkedExampleTracesStaticElementsAndTransits) {
  Engine e;
  EnEngine(e);
  ParseCards(e, e.triedChain, "XsAs7hKhJh6s6h");
  ASSERT_EQ(e.triedChain.last, 6);
  TracedFold(e);
  EXPECT_TRUE(Converged(e));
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
    ParseCards(e, e.triedChain, c.cards);
    FoldTest(e);
    EXPECT_EQ(Converged(e), c.converges) << c.cards;
  }
}

TEST(Fold, ParseCardsIgnoresATrailingCharacterAndKeepsIndicesOfUnknownLetters) {
  Engine e;
  EnEngine(e);
  ParseCards(e, e.triedChain, "");
  EXPECT_EQ(e.triedChain.last, -1);
  ParseCards(e, e.triedChain, "6s7");
  EXPECT_EQ(e.triedChain.last, 0);
  EXPECT_EQ(e.triedChain.rankIndex[0], 1);
  EXPECT_EQ(e.triedChain.suitIndex[0], 1);
  ParseCards(e, e.triedChain, "Zz");  // letters not in use: index bytes left as they were
  EXPECT_EQ(e.triedChain.rankIndex[0], 1);
  EXPECT_EQ(e.triedChain.suitIndex[0], 1);
}

TEST(Fold, TraceAddsToUnclearedCountsAndForcesTheLastSlot) {
  Engine e;
  EnEngine(e);
  ParseCards(e, e.triedChain, "XsAs7hKhJh6s6h");
  TracedFold(e);
  TracedFold(e);  // not cleared: counts add up
  EXPECT_EQ(e.triedChain.foldCount[3], 6);
  EXPECT_EQ(e.triedChain.transit[4], 2);
  EXPECT_EQ(e.triedChain.foldCount[6], 1);
  EXPECT_EQ(e.triedChain.transitCount, 2);  // zeroed at every trace
  ClearTrace(e.triedChain);
  TracedFold(e);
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
    TracedFold(e);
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

}  // namespace
}  // namespace qz

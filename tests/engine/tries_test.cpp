// SPDX-License-Identifier: GPL-3.0-or-later
#include "tries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "deck_checks.h"
#include "engine.h"
#include "reference_tries.h"
#include "settings.h"
#include "task.h"
#include "test_util.h"

namespace qz {
namespace {

using test::FillTask;
using test::R;
using test::Shuffle;
using test::TakenOf;
using test::U;

// Parses the task and places its tokens: segment g starts at starts[g].
void PlaceTask(Engine& e, const Text& task, const std::vector<int>& starts) {
  ASSERT_FALSE(ParseTaskTemplate(task, e.taskTemplate));
  TaskTemplate& t = e.taskTemplate;
  for (int k = 1; k <= t.tokenCount; ++k) t.tokenPosition[k] = starts[size_t(t.tokenSegment[k])] + t.tokenOffset[k];
}

// Every placed token sits where the template says with the right mark.
void ExpectTokensPlaced(const Engine& e) {
  const Chain& c = e.triedChain;
  const TaskTemplate& t = e.taskTemplate;
  for (int k = 1; k <= t.tokenCount; ++k) {
    const char* tok = t.tokens[k];
    const Entry& at = c.cards[t.tokenPosition[k]];
    if (tok[0] != '?' && tok[1] != '?') {
      EXPECT_EQ(at.rank, uint8_t(tok[0]));
      EXPECT_EQ(at.suit, uint8_t(tok[1]));
      EXPECT_EQ(at.fixedMask, kCardFixed);
    } else if (tok[0] != '?') {
      // A rank token may find no free card left; then its place is unmarked.
      if (at.fixedMask != 0) {
        EXPECT_EQ(at.fixedMask, kRankFixed);
        EXPECT_EQ(at.rank, uint8_t(tok[0]));
      }
    } else if (tok[1] != '?') {
      if (at.fixedMask != 0) {
        EXPECT_EQ(at.fixedMask, kSuitFixed);
        EXPECT_EQ(at.suit, uint8_t(tok[1]));
      }
    } else {
      EXPECT_EQ(at.fixedMask, 0);
    }
  }
  // The fill marks only the places of the tokens.
  for (int i = 0; i <= c.last; ++i) {
    if (c.cards[i].fixedMask == 0) continue;
    bool target = false;
    for (int k = 1; k <= t.tokenCount; ++k) target = target || t.tokenPosition[k] == i;
    EXPECT_TRUE(target) << "position " << i << " marked";
  }
}

// The marks of the chain's places, one letter per card: what the fill placed.
std::string Marks(const Chain& c) {
  std::string marks;
  for (int i = 0; i <= c.last; ++i) marks += char('0' + c.cards[i].fixedMask);
  return marks;
}

// A random task of card, rank, suit and any-card tokens at random distinct positions.
// A random task; without `drawingTokens`, of whole cards and "??" only (its
// fill draws nothing).
void RandomTask(Engine& e, std::mt19937& gen, bool drawingTokens = true) {
  const Text& deck = e.deck.deckText;
  std::vector<Text> cards;
  for (size_t i = 0; i + 1 < deck.size(); i += 3) cards.push_back(deck.substr(i, 2));
  std::shuffle(cards.begin(), cards.end(), gen);
  const int count = std::min(int(gen() % 30), int(cards.size()));  // a deck of 20 has fewer
  Text task;
  for (int k = 0; k < count; ++k) {
    const Text& card = cards[size_t(k)];
    switch (drawingTokens ? gen() % 4 : 3 * (gen() % 2)) {
      case 0:
        task += card;
        break;
      case 1:
        task += Text{card[0], '?'};
        break;
      case 2:
        task += Text{'?', card[1]};
        break;
      default:
        task += "??";
        break;
    }
    task += ' ';
  }
  task += "** ";
  ASSERT_FALSE(ParseTaskTemplate(task, e.taskTemplate));
  std::vector<int> positions(size_t(e.deck.deckSize));
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = int(i);
  std::shuffle(positions.begin(), positions.end(), gen);
  for (int k = 1; k <= e.taskTemplate.tokenCount; ++k) e.taskTemplate.tokenPosition[k] = positions[size_t(k - 1)];
}

TEST(Generator, EveryTryIsAPermutationWithTheTaskInPlace) {
  Engine e;
  std::mt19937 gen(3);
  for (int round = 0; round < 300; ++round) {
    RandomTask(e, gen);
    e.settings.shuffleDepth = int(gen() % 50);
    e.random.Seed(gen());
    e.triedChain = e.preparedChain;
    for (int tryNo = 0; tryNo < 5; ++tryNo) {
      Shuffle(e, e.triedChain);
      FillTask(e);
      ASSERT_EQ(test::DeckPermutationFault(e, e.triedChain), "");
      ExpectTokensPlaced(e);
      if (HasFatalFailure()) return;
    }
  }
}

// Rounds of the fast try loop against the reference loop, each on a random task (with `drawingTokens` as RandomTask
// takes it), seed, depth below `depthBound` and try limit up to `triesBound`: the same tries, chains and draws. Returns
// how many rounds converged.
int CompareFastAndPlainLoops(std::mt19937& gen, int rounds, bool drawingTokens, int depthBound, int triesBound) {
  int converged = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    Engine fast, plain;
    RandomTask(fast, gen, drawingTokens);
    plain.taskTemplate = fast.taskTemplate;
    const uint64_t seed = gen();
    fast.random.Seed(seed);
    plain.random.Seed(seed);
    fast.settings.shuffleDepth = plain.settings.shuffleDepth = int(gen() % uint32_t(depthBound));
    fast.triedChain = fast.preparedChain;
    plain.triedChain = plain.preparedChain;
    const int maxTries = 1 + int(gen() % uint32_t(triesBound));
    const int tries = test::TriesOnEngine(fast, maxTries);
    EXPECT_EQ(tries, test::ReferenceTries(plain, maxTries));
    EXPECT_EQ(fast.run.CN, tries);
    EXPECT_EQ(Converged(fast.foldCopy), Converged(plain.foldCopy));
    converged += Converged(fast.foldCopy) ? 1 : 0;
    // The chains with their marks: the same cards placed by the fill.
    EXPECT_TRUE(fast.triedChain == plain.triedChain) << U(ChainCards(fast.triedChain));
    EXPECT_EQ(Marks(fast.triedChain), Marks(plain.triedChain));
    EXPECT_EQ(fast.random.Next(), plain.random.Next());
  }
  return converged;
}

TEST(Generator, FastTriesEqualThePlainLoop) {
  std::mt19937 gen(11);
  CompareFastAndPlainLoops(gen, 200, true, 40, 300);
}

// Tasks whose fill draws nothing, at the depths where the fast loop draws a
// group's positions at once: also when a try before the group's last
// converges, which most rounds do.
TEST(Generator, FastTriesEqualThePlainLoopWhenTheFillDrawsNothing) {
  std::mt19937 gen(29);
  EXPECT_GT(CompareFastAndPlainLoops(gen, 300, false, 33, 1000), 100);
}

// Shuffle swaps the cards, with their indices, at the positions drawn two by
// two; from the direct depth on (36 cards: 655) it makes one Fisher-Yates
// shuffle instead, unless told to keep the exchanges. The same draws applied
// to a plain list give the same order.
TEST(Generator, ShuffleSwapsTheDrawnPositions) {
  struct Case {
    int depth;
    bool literal;
    bool direct;
  };
  for (const Case c : {Case{1, false, false}, Case{7, false, false}, Case{654, false, false}, Case{655, false, true},
                       Case{1000, false, true}, Case{1000, true, false}, Case{kShuffleSlice, false, true},
                       Case{kShuffleSlice + 1, false, false}}) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << (c.literal ? ", literal" : ""));
    Engine e;
    e.settings.shuffleDepth = c.depth;
    PlaceTask(e, "** ", {0, 0});
    e.random.Seed(uint64_t(c.depth));
    e.triedChain = e.preparedChain;
    Random draws = e.random;
    std::vector<Text> cards;
    for (int i = 0; i <= e.triedChain.last; ++i)
      cards.push_back({char(e.triedChain.cards[i].rank), char(e.triedChain.cards[i].suit)});
    const auto n = uint32_t(cards.size());
    ASSERT_EQ(n, 36u);
    if (c.direct) {
      for (uint32_t i = n - 1; i >= 1; --i) std::swap(cards[i], cards[draws.Position(i + 1)]);
    } else {
      for (int k = 0; k < c.depth; ++k) {
        const uint32_t p = draws.Position(n);
        const uint32_t q = draws.Position(n);
        std::swap(cards[p], cards[q]);
      }
    }
    Shuffle(e, e.triedChain, c.literal);
    Text expected;
    for (const Text& card : cards) expected += card + ' ';
    EXPECT_EQ(ChainCards(e.triedChain), expected);
    EXPECT_EQ(e.random.Word(), draws.Word());
    for (int i = 0; i <= e.triedChain.last; ++i) e.triedChain.cards[i].slot = uint8_t(i);
    EXPECT_EQ(test::DeckPermutationFault(e, e.triedChain), "");
  }
}

// At depths where the fast loop draws its positions in bulk (over whole and
// partial chunks and blocks), on decks of 20, 36 and 48 cards, with tokens
// that draw between the shuffles: still the plain loop's tries and draws,
// whether the deep ones draw the ordering directly or keep their exchanges.
TEST(Generator, FastTriesEqualThePlainLoopAtBulkDepths) {
  std::mt19937 gen(23);
  for (const char* ranks : {"XJQKA", "6789XJQKA", "3456789XJQKA"}) {
    for (const int depth : {31, 32, 33, 64, 1000, 1023, 1024, 1025, 4000}) {
      for (const bool literal : {false, true}) {
        SCOPED_TRACE(testing::Message() << ranks << ", depth " << depth << (literal ? ", literal" : ""));
        Engine fast, plain;
        fast.settings.rankLetters = ranks;
        RecountDeck(fast.settings, fast.deck);
        BuildDeckText(fast.settings, fast.deck);
        ParseCards(fast.settings, fast.deck, fast.preparedChain, StripBlanks(fast.deck.deckText));
        RandomTask(fast, gen);
        ASSERT_EQ(test::DeckPermutationFault(fast, fast.preparedChain), "");
        static_cast<DrawState&>(plain) = static_cast<const DrawState&>(fast);
        fast.settings.shuffleDepth = plain.settings.shuffleDepth = depth;
        const uint64_t seed = gen();
        fast.random.Seed(seed);
        plain.random.Seed(seed);
        fast.triedChain = plain.triedChain = fast.preparedChain;
        const int maxTries = 1 + int(gen() % 40);
        const int tries = test::TriesOnEngine(fast, maxTries, literal);
        const int plainTries = test::ReferenceTries(plain, maxTries, literal);
        ASSERT_EQ(tries, plainTries);
        EXPECT_EQ(Converged(fast.foldCopy), Converged(plain.foldCopy));
        EXPECT_TRUE(fast.triedChain == plain.triedChain) << U(ChainCards(fast.triedChain));
        EXPECT_EQ(Marks(fast.triedChain), Marks(plain.triedChain));
        EXPECT_EQ(fast.random.Word(), plain.random.Word());
        EXPECT_EQ(test::DeckPermutationFault(fast, fast.triedChain), "");
      }
    }
  }
}

TEST(Generator, ZeroDepthLeavesTheOrderToTheFill) {
  Engine e;
  e.settings.shuffleDepth = 0;
  PlaceTask(e, "** ", {0, 0});
  e.triedChain = e.preparedChain;
  e.triedChain.cards[3].fixedMask = 17;
  e.triedChain.foldCount[3] = 5;
  Shuffle(e, e.triedChain);
  EXPECT_EQ(ChainCards(e.triedChain), e.deck.deckText);
  EXPECT_EQ(e.triedChain.cards[3].fixedMask, 0);
  EXPECT_EQ(e.triedChain.foldCount[3], 0);
}

TEST(Generator, AFullTaskGivesExactlyTheTask) {
  Engine e;
  Text task;
  for (int s = 3; s >= 0; --s)
    for (int r = 8; r >= 0; --r) task += Text{e.settings.rankLetters[size_t(r)], e.deck.suitsInUse[size_t(s)], ' '};
  PlaceTask(e, task, {0});
  e.triedChain = e.preparedChain;
  for (int k = 0; k < 3; ++k) {
    test::TriesOnEngine(e, 1);
    EXPECT_EQ(ChainCards(e.triedChain), task);
  }
}

TEST(Generator, RankTokenTakesTheLastFreeCardAndAnEmptyRankChangesNothing) {
  Engine e;
  // Three sixes are placed by card tokens; the rank token must take the fourth.
  PlaceTask(e, R("6п 6б 6к 6? ** "), {0, 4});
  for (uint64_t seed = 1; seed < 20; ++seed) {
    e.random.Seed(seed);
    e.triedChain = e.preparedChain;
    Shuffle(e, e.triedChain);
    FillTask(e);
    EXPECT_EQ(e.triedChain.cards[3].rank, uint8_t('6'));
    EXPECT_EQ(e.triedChain.cards[3].suit, uint8_t(R("ч")[0]));
  }
  // A fifth six has no card left: its position keeps what the shuffle left.
  PlaceTask(e, R("6? 6? 6? 6? 6? ** "), {0, 5});
  e.triedChain = e.preparedChain;
  Shuffle(e, e.triedChain);
  FillTask(e);
  EXPECT_EQ(e.triedChain.cards[4].fixedMask, 0);
  ASSERT_EQ(test::DeckPermutationFault(e, e.triedChain), "");
}

TEST(Generator, TriesOfATickStartFromThePreviousTry) {
  Engine e;
  e.settings.shuffleDepth = 1;
  PlaceTask(e, "** ", {0, 0});
  e.random.Seed(5);
  e.triedChain = e.preparedChain;
  Shuffle(e, e.triedChain);
  const Chain first = e.triedChain;
  Shuffle(e, e.triedChain);
  // One transposition away from the first try, not from the deck.
  int differ = 0;
  for (int i = 0; i <= first.last; ++i)
    differ += first.cards[i].rank != e.triedChain.cards[i].rank || first.cards[i].suit != e.triedChain.cards[i].suit;
  EXPECT_TRUE(differ == 0 || differ == 2);
}

TEST(Generator, TakenOf) {
  Engine e;
  PlaceTask(e, R("Тч ** "), {5, 0});
  e.triedChain = e.preparedChain;
  FillTask(e);
  EXPECT_EQ(TakenOf(e, uint8_t(R("Т")[0]), uint8_t(R("ч")[0])), 1);
  EXPECT_EQ(TakenOf(e, '6', uint8_t(R("п")[0])), 0);
  EXPECT_EQ(TakenOf(e, '3', uint8_t(R("п")[0])), -1);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Both positions of a transposition are uniform and independent: chi-square
// of the joint counts over a deck's positions stays near its degrees of freedom.
TEST(Random, PairsAreUniformAndIndependent) {
  for (uint32_t n : {1u, 2u, 20u, 36u, 48u}) {
    Random random(99);
    std::vector<double> joint(size_t(n * n), 0);
    const int draws = 400 * int(n * n);
    for (int k = 0; k < draws; ++k) {
      const uint32_t p = random.Position(n);
      const uint32_t q = random.Position(n);
      ASSERT_LT(p, n);
      ASSERT_LT(q, n);
      ++joint[size_t(p * n + q)];
    }
    const double expected = double(draws) / double(n * n);
    double chi2 = 0;
    for (double c : joint) chi2 += (c - expected) * (c - expected) / expected;
    const double dof = double(n * n) - 1;
    EXPECT_LT(chi2, dof + 6 * std::sqrt(2 * dof) + 1) << "n = " << n;
  }
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The left-to-right fold and the pruned ending search of directed drawing,
// against the plain fold and a search of every ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "directed_fold.h"
#include "directed_sampler.h"
#include "directed_test_deck.h"
#include "random.h"

namespace qz {
namespace {

using test::CardByte;
using test::Key;

std::vector<uint8_t> Shuffled(const DirectedTask& t, std::mt19937_64& g) {
  std::vector<uint8_t> free(t.freeCards, t.freeCards + t.freeCount);
  std::shuffle(free.begin(), free.end(), g);
  std::vector<uint8_t> chain(size_t(t.n));
  size_t k = 0;
  for (int p = 0; p < t.n; ++p) chain[size_t(p)] = t.fixedCard[p] != 0 ? t.fixedCard[p] : free[k++];
  return chain;
}

TEST(DirectedFold, LaidCardByCardFoldsAsThePlainFold) {
  std::mt19937_64 g(11);
  const PrefixFilter none;
  for (const auto& [suits, ranks] : {std::pair{4, 9}, {4, 12}, {3, 3}, {4, 3}, {2, 5}}) {
    const DirectedTask t = test::SmallDeckTask(suits, ranks);
    for (int k = 0; k < 4000; ++k) {
      const std::vector<uint8_t> chain = Shuffled(t, g);
      FoldState s(t.n);
      Cut cut = Cut::kNone;
      for (uint8_t c : chain) cut = Lay(s, c, none);
      const test::PlainFold plain = test::FoldPlainly(chain.data(), t.n);
      ASSERT_EQ(cut == Cut::kNone, plain.left == 2);
      ASSERT_EQ(s.left, plain.left);
      ASSERT_EQ(s.transits, plain.transits);
      ASSERT_EQ(s.transitSlots, plain.transitSlots);
      ASSERT_EQ(s.firstTransit, plain.firstTransit);
      if (plain.left == 2) {  // the last card's count is forced at the end only
        ASSERT_TRUE(std::equal(plain.foldCount.begin(), plain.foldCount.end(), s.foldCount));
      }
    }
  }
}

// The filters whose cuts are compared: each kind of cut, alone and together.
struct SearchCase {
  const char* name;
  int transitLimit;
  std::vector<std::pair<uint8_t, Want>> wants;
  bool endCondition;
  std::vector<std::pair<int, uint8_t>> fixed;  // task cards: position, card
  std::vector<std::pair<int, int>> needRank;   // position, rank index
};

PrefixFilter FilterOf(const SearchCase& c, const EndCondition* end) {
  PrefixFilter f;
  f.transitLimit = c.transitLimit;
  for (const auto& [card, w] : c.wants) f.want[card] = uint8_t(w);
  if (c.endCondition) f.end = end;
  return f;
}

const std::vector<SearchCase>& SearchCases() {
  static const std::vector<SearchCase> cases = {
      {"transits", 5, {}, false, {}, {}},
      {"static", 255, {{CardByte(1, 2), Want::kStatic}, {CardByte(3, 7), Want::kStatic}}, false, {}, {}},
      {"mobile", 255, {{CardByte(2, 2), Want::kMobile}, {CardByte(4, 9), Want::kMobile}}, false, {}, {}},
      {"end", 255, {}, true, {}, {}},
      {"all",
       7,
       {{CardByte(1, 1), Want::kStatic}, {CardByte(2, 5), Want::kMobile}},
       true,
       {{0, CardByte(3, 3)}, {33, CardByte(4, 4)}},
       {{30, 6}}},
      {"fixed in the ending",
       6,
       {{CardByte(1, 4), Want::kMobile}},
       false,
       {{31, CardByte(2, 1)}, {35, CardByte(1, 9)}},
       {}},
  };
  return cases;
}

// Every ending of the drawn first cards, folded plainly: the chains that pass.
std::set<std::string> BruteForceEndings(const DirectedTask& t, const PrefixFilter& f, std::vector<uint8_t> chain,
                                        int from) {
  std::vector<int> freePos;
  std::vector<uint8_t> cards;
  for (int p = from; p < t.n; ++p)
    if (t.fixedCard[p] == 0) {
      freePos.push_back(p);
      cards.push_back(chain[size_t(p)]);
    }
  std::sort(cards.begin(), cards.end());
  std::set<std::string> out;
  do {
    for (size_t k = 0; k < freePos.size(); ++k) chain[size_t(freePos[k])] = cards[k];
    if (test::PassesPlainly(t, f, chain.data())) out.insert(Key(chain.data(), t.n));
  } while (std::next_permutation(cards.begin(), cards.end()));
  return out;
}

// For random first cards that no cut drops, the pruned search and the search
// of all d! endings; returns the number of prefixes where they differ.
int CompareWithBruteForce(const SearchCase& c, bool unsound, int prefixes, int d, uint64_t seed) {
  DirectedTask t = test::SmallDeckTask(4, 9, c.fixed);
  for (const auto& [p, r] : c.needRank) t.needRank[p] = uint8_t(r);
  const test::EvenStatic even;
  PrefixFilter f = FilterOf(c, &even);
  f.unsoundCutForTests = unsound;
  std::mt19937_64 g(seed);
  // Random first cards rarely have an ending that passes: every other prefix
  // is taken from a chain that passes (found by a sound trial).
  std::vector<std::string> passing;
  {
    PrefixFilter sound = f;
    sound.unsoundCutForTests = false;
    Random random(seed);
    DirectedDraws draws(random);
    test::CollectHits sink;
    for (int k = 0; k < 200000 && int(sink.hits.size()) < prefixes; ++k) {
      const size_t before = sink.hits.size();
      DirectedTrial(t, sound, 4, draws, sink);
      sink.hits.resize(std::min(sink.hits.size(), before + 1));
    }
    passing = sink.hits;
  }
  int differing = 0, compared = 0, withHits = 0;
  for (int attempt = 0; compared < prefixes && attempt < 200 * prefixes; ++attempt) {
    std::vector<uint8_t> chain = Shuffled(t, g);
    if (attempt % 2 == 1 && !passing.empty()) {
      const std::string& p = passing[size_t(attempt / 2) % passing.size()];
      chain.assign(p.begin(), p.end());
    }
    // The ending begins after the (free - d)-th free position.
    int from = 0;
    for (int free = 0; free < t.freeCount - d; ++from) free += t.fixedCard[from] == 0;
    FoldState s(t.n);
    bool cut = false;
    for (int p = 0; p < from && !cut; ++p) cut = LayInTask(t, f, s, chain[size_t(p)]) != Cut::kNone;
    if (cut) continue;
    ++compared;
    std::vector<uint8_t> pool;
    for (int p = from; p < t.n; ++p)
      if (t.fixedCard[p] == 0) pool.push_back(chain[size_t(p)]);
    test::CollectHits hits;
    const int64_t found = SearchEndings(t, f, s, pool.data(), int(pool.size()), hits);
    EXPECT_EQ(found, int64_t(hits.hits.size()));
    const std::set<std::string> pruned(hits.hits.begin(), hits.hits.end());
    EXPECT_EQ(pruned.size(), hits.hits.size()) << "a chain found twice";
    const std::set<std::string> all = BruteForceEndings(t, f, chain, from);
    withHits += !all.empty();
    differing += pruned != all;
  }
  EXPECT_EQ(compared, prefixes) << c.name << ": too few prefixes survive";
  // A comparison of empty sets alone would prove little.
  EXPECT_GT(withHits, prefixes / 4) << c.name;
  return differing;
}

TEST(DirectedSearch, PrunedEndingsAreEveryEndingThatPasses) {
  for (const SearchCase& c : SearchCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareWithBruteForce(c, false, 100, 7, 5), 0);
  }
}

TEST(DirectedSearch, AnUnsoundCutIsCaught) {
  const SearchCase& transits = SearchCases()[0];
  EXPECT_GT(CompareWithBruteForce(transits, true, 150, 7, 5), 0);
}

// Whole trials on the 36-card deck: every hit refolded plainly passes the
// task and the filter, and every hit of a trial shares the trial's first cards.
TEST(DirectedSearch, EveryHitOfATrialPassesTheTaskAndTheFilter) {
  for (const SearchCase& c : SearchCases()) {
    SCOPED_TRACE(c.name);
    DirectedTask t = test::SmallDeckTask(4, 9, c.fixed);
    for (const auto& [p, r] : c.needRank) t.needRank[p] = uint8_t(r);
    const test::EvenStatic even;
    const PrefixFilter f = FilterOf(c, &even);
    Random random(77);
    DirectedDraws draws(random);
    // 3000 trials, and more where they found few hits: hits are rare
    // under some filters, and a check of no hit proves nothing.
    int64_t hits = 0;
    for (int k = 0; k < 3000 || (hits < 20 && k < 300000); ++k) {
      test::CollectHits sink;
      const TrialOutcome out = DirectedTrial(t, f, 6, draws, sink);
      ASSERT_EQ(out.hits, int64_t(sink.hits.size()));
      for (const std::string& h : sink.hits) {
        const auto* cards = reinterpret_cast<const uint8_t*>(h.data());
        std::vector<uint8_t> sorted(cards, cards + t.n), deck;
        for (int s = 1; s <= 4; ++s)
          for (int r = 1; r <= 9; ++r) deck.push_back(CardByte(s, r));
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, deck) << "not a permutation of the deck";
        ASSERT_TRUE(test::PassesPlainly(t, f, cards));
        ASSERT_EQ(h.substr(0, size_t(out.laid)), sink.hits[0].substr(0, size_t(out.laid)));
      }
      hits += out.hits;
    }
    EXPECT_GE(hits, 20);
  }
}

TEST(DirectedSearch, EndingSizeGrowsWithTheFilterAndFitsTheFreeCards) {
  PrefixFilter loose, tight;
  tight.transitLimit = 3;
  loose.transitLimit = 12;
  EXPECT_GT(EndingSize(tight, 36), EndingSize(loose, 36));
  EXPECT_EQ(EndingSize(tight, 4), 4);
}

}  // namespace
}  // namespace qz

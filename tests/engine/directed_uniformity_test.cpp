// SPDX-License-Identifier: GPL-3.0-or-later
// Directed drawing is exact: on decks small enough to fold every ordering,
// each chain that passes comes out as often as its chance says, none is
// missing and none comes out that does not pass; a sampler known to be
// biased fails the same test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "directed_fold.h"
#include "directed_sampler.h"
#include "directed_test_deck.h"
#include "random.h"

namespace qz {
namespace {

using test::CardByte;
using test::Key;

// Whether a finished fold passes the filter, read from the fold alone (no
// cut involved): two cards left, the transits, the wanted kinds, the end
// condition (the last card's count already forced to 1).
bool FinishedFoldPasses(const FoldState& s, const PrefixFilter& f) {
  if (s.left != 2 || s.transits > f.transitLimit) return false;
  for (int p = 0; p < s.n; ++p) {
    const bool isStatic = p != s.n - 1 && s.foldCount[p] == 0;
    const uint8_t want = f.want[s.card[p]];
    if (want == uint8_t(Want::kStatic) && !isStatic) return false;
    if (want == uint8_t(Want::kMobile) && isStatic) return false;
  }
  return f.end == nullptr || f.end->Passes(s);
}

// Every ordering of the free cards, folded as it is laid with no filter: the
// chains that pass `f`.
void EnumeratePassing(const DirectedTask& t, const PrefixFilter& f, const FoldState& s, std::vector<uint8_t>& pool,
                      std::vector<std::string>& out) {
  static const PrefixFilter kNone;
  if (s.finished()) {
    FoldState end = s;
    end.foldCount[s.n - 1] = 1;
    if (FinishedFoldPasses(end, f)) out.push_back(Key(s.card, s.n));
    return;
  }
  if (t.fixedCard[s.laid] != 0) {
    FoldState next = s;
    Lay(next, t.fixedCard[s.laid], kNone);
    EnumeratePassing(t, f, next, pool, out);
    return;
  }
  for (size_t j = 0; j < pool.size(); ++j) {
    if (pool[j] == 0) continue;
    const uint8_t c = pool[j];
    pool[j] = 0;
    FoldState next = s;
    Lay(next, c, kNone);
    EnumeratePassing(t, f, next, pool, out);
    pool[j] = c;
  }
}

// Pearson's statistic against equal chances for `counts` categories; a
// bound six standard deviations above its mean, so a sound sampler never
// fails it while a biased one far exceeds it.
struct ChiSquare {
  double statistic = 0;
  double bound = 0;
};
ChiSquare AgainstEqualChances(const std::vector<int64_t>& counts, double expected) {
  ChiSquare c;
  for (int64_t n : counts) c.statistic += (double(n) - expected) * (double(n) - expected) / expected;
  const double df = double(counts.size()) - 1;
  c.bound = df + 6 * std::sqrt(2 * df) + 10;
  return c;
}

struct UniformityCase {
  const char* name;
  int suits, ranks;
  std::vector<std::pair<int, uint8_t>> fixed;
  int transitLimit;
  std::vector<std::pair<uint8_t, Want>> wants;
  bool endCondition;
  int d;
  int trialsPerPrefix;  // trials = this x the number of distinct prefixes
};

int64_t Falling(int m, int d) {  // m! / d!
  int64_t r = 1;
  for (int k = d + 1; k <= m; ++k) r *= k;
  return r;
}

TEST(DirectedUniformity, EveryPassingChainComesOutAsOftenAsItsChance) {
  const std::vector<UniformityCase> cases = {
      {"9 cards, L(F) <= 2", 3, 3, {}, 2, {}, false, 4, 25},
      {"9 cards, a static and a mobile card, even statics",
       3,
       3,
       {},
       255,
       {{CardByte(1, 1), Want::kStatic}, {CardByte(2, 3), Want::kMobile}},
       true,
       3,
       15},
      {"12 cards, two fixed, L(F) <= 3, a static card",
       4,
       3,
       {{0, CardByte(2, 2)}, {7, CardByte(4, 1)}},
       3,
       {{CardByte(3, 3), Want::kStatic}},
       false,
       5,
       20},
  };
  for (const UniformityCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectedTask t = test::SmallDeckTask(c.suits, c.ranks, c.fixed);
    const test::EvenStatic even;
    PrefixFilter f;
    f.transitLimit = c.transitLimit;
    for (const auto& [card, w] : c.wants) f.want[card] = uint8_t(w);
    if (c.endCondition) f.end = &even;

    std::vector<uint8_t> pool(t.freeCards, t.freeCards + t.freeCount);
    std::vector<std::string> passing;
    EnumeratePassing(t, f, FoldState(t.n), pool, passing);
    ASSERT_GT(passing.size(), 50u);

    // A chain's cluster: its cards up to the last free position drawn.
    int from = 0;
    for (int free = 0; free < t.freeCount - c.d; ++from) free += t.fixedCard[from] == 0;
    std::map<std::string, int> clusterSize;
    for (const std::string& p : passing) ++clusterSize[p.substr(0, size_t(from))];
    std::unordered_map<std::string, int64_t> chainCount, clusterCount;
    for (const std::string& p : passing) chainCount[p] = 0;

    const int64_t prefixes = Falling(t.freeCount, c.d);
    const int64_t trials = prefixes * c.trialsPerPrefix;
    Random random(2024);
    DirectedDraws draws(random);
    int64_t outside = 0, incomplete = 0;
    for (int64_t k = 0; k < trials; ++k) {
      test::CollectHits sink;
      DirectedTrial(t, f, c.d, draws, sink);
      if (sink.hits.empty()) continue;
      const std::string cluster = sink.hits[0].substr(0, size_t(from));
      ++clusterCount[cluster];
      incomplete += int64_t(sink.hits.size()) != clusterSize[cluster];
      for (const std::string& h : sink.hits) {
        auto it = chainCount.find(h);
        if (it == chainCount.end())
          ++outside;
        else
          ++it->second;
      }
    }
    EXPECT_EQ(outside, 0) << "chains that do not pass";
    EXPECT_EQ(incomplete, 0) << "trials that missed chains of their cluster";
    // The chains of a cluster come out together, so each one's count is its
    // cluster's: the clusters, each drawn with the chance d!/m!, are tested.
    int64_t missing = 0;
    for (const auto& [chain, n] : chainCount) {
      missing += n == 0;
      EXPECT_EQ(n, clusterCount[chain.substr(0, size_t(from))]);
    }
    EXPECT_EQ(missing, 0);
    std::vector<int64_t> counts;
    int64_t inClusters = 0;
    for (const auto& [cluster, size] : clusterSize) {
      counts.push_back(clusterCount[cluster]);
      inClusters += counts.back();
    }
    counts.push_back(trials - inClusters);  // trials without a hit
    const double expected = double(trials) / double(prefixes);
    ChiSquare chi;
    for (size_t k = 0; k + 1 < counts.size(); ++k)
      chi.statistic += (double(counts[k]) - expected) * (double(counts[k]) - expected) / expected;
    const double rest = double(trials) - expected * double(counts.size() - 1);
    chi.statistic += (double(counts.back()) - rest) * (double(counts.back()) - rest) / rest;
    const double df = double(counts.size() - 1);
    chi.bound = df + 6 * std::sqrt(2 * df) + 10;
    EXPECT_LT(chi.statistic, chi.bound) << clusterSize.size() << " clusters, " << passing.size() << " chains";
  }
}

// A randomised depth-first search that gives its first hit and starts again.
void FirstHit(const DirectedTask& t, const PrefixFilter& f, const FoldState& s, std::vector<uint8_t>& pool,
              std::mt19937_64& g, std::string& hit) {
  if (!hit.empty()) return;
  if (s.finished()) {
    hit = Key(s.card, s.n);
    return;
  }
  std::vector<uint8_t> order = pool;
  std::shuffle(order.begin(), order.end(), g);
  for (uint8_t c : order) {
    FoldState next = s;
    if (LayInTask(t, f, next, c) != Cut::kNone) continue;
    std::erase(pool, c);
    FirstHit(t, f, next, pool, g, hit);
    pool.push_back(c);
    if (!hit.empty()) return;
  }
}

TEST(DirectedUniformity, AFirstHitSearchIsRejectedAsBiased) {
  const DirectedTask t = test::SmallDeckTask(3, 3);
  PrefixFilter f;
  f.transitLimit = 2;
  std::vector<uint8_t> pool(t.freeCards, t.freeCards + t.freeCount);
  std::vector<std::string> passing;
  EnumeratePassing(t, f, FoldState(t.n), pool, passing);
  std::unordered_map<std::string, int64_t> count;
  for (const std::string& p : passing) count[p] = 0;
  std::mt19937_64 g(3);
  const int64_t draws = int64_t(passing.size()) * 40;
  for (int64_t k = 0; k < draws; ++k) {
    std::string hit;
    std::vector<uint8_t> free = pool;
    FirstHit(t, f, FoldState(t.n), free, g, hit);
    ASSERT_EQ(count.count(hit), 1u);
    ++count[hit];
  }
  std::vector<int64_t> counts;
  for (const auto& [chain, n] : count) counts.push_back(n);
  const ChiSquare chi = AgainstEqualChances(counts, 40);
  EXPECT_GT(chi.statistic, chi.bound);
}

}  // namespace
}  // namespace qz

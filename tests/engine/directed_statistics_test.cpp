// SPDX-License-Identifier: GPL-3.0-or-later
// Directed hits on the 36-card deck against the hits of random draws under
// the same filter, on statistics that relabelling suits and ranks leaves
// alone and that a sampler favouring some chains would move. The hits of a
// directed trial share their first cards, so its errors are taken over
// trials (clusters), not over hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "directed_fold.h"
#include "directed_sampler.h"
#include "directed_test_deck.h"
#include "fold_kernel.h"
#include "random.h"

namespace qz {
namespace {

constexpr int kStatistics = 4;
const char* const kNames[kStatistics] = {"L(F) at the limit (or L(F))", "last cascade", "first transit",
                                         "static cards"};

// The statistics of one finished fold.
std::array<double, kStatistics> Measure(const FoldState& s, const PrefixFilter& f) {
  int statics = 0;
  for (int p = 0; p < s.n - 1; ++p) statics += s.foldCount[p] == 0;
  const double atLimit = f.transitLimit < 255 ? double(s.transits == f.transitLimit) : double(s.transits);
  return {atLimit, double(s.lastFolds), double(s.firstTransit), double(statics)};
}

struct Estimate {
  double mean = 0, error = 0;
};

// Hits of uniformly shuffled chains that pass `f`.
std::vector<std::array<double, kStatistics>> RandomHits(const DirectedTask& t, const PrefixFilter& f, int wanted) {
  std::mt19937_64 g(99);
  std::vector<uint8_t> chain(t.freeCards, t.freeCards + t.freeCount);
  std::vector<std::array<double, kStatistics>> hits;
  const PrefixFilter none;
  while (int(hits.size()) < wanted) {
    std::shuffle(chain.begin(), chain.end(), g);
    alignas(64) uint8_t work[64] = {};
    std::copy(chain.begin(), chain.end(), work);
    if (!FoldCards(work, t.n)) continue;
    FoldState s(t.n);
    for (uint8_t c : chain) Lay(s, c, none);
    s.foldCount[t.n - 1] = 1;
    if (test::PassesPlainly(t, f, chain.data())) hits.push_back(Measure(s, f));
  }
  return hits;
}

class Clusters : public HitSink {
 public:
  explicit Clusters(const PrefixFilter& f) : f_(f) {}
  void Hit(const FoldState& s) override {
    const auto m = Measure(s, f_);
    for (int k = 0; k < kStatistics; ++k) sums.back()[k] += m[k];
    ++sizes.back();
  }
  void NewTrial() {
    sums.emplace_back();
    sizes.push_back(0);
  }
  std::vector<std::array<double, kStatistics>> sums;
  std::vector<int> sizes;

 private:
  const PrefixFilter& f_;
};

TEST(DirectedStatistics, HitsAgreeWithRandomDrawsOnTheFullDeck) {
  const struct {
    const char* name;
    int limit;
    std::vector<std::pair<uint8_t, Want>> wants;
  } cases[] = {
      {"L(F) <= 10", 10, {}},
      {"two static cards, one mobile",
       255,
       {{test::CardByte(1, 1), Want::kStatic},
        {test::CardByte(2, 5), Want::kStatic},
        {test::CardByte(3, 9), Want::kMobile}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectedTask t = test::SmallDeckTask(4, 9);
    PrefixFilter f;
    f.transitLimit = c.limit;
    for (const auto& [card, w] : c.wants) f.want[card] = uint8_t(w);

    const auto random = RandomHits(t, f, 1200);
    Random source(5);
    DirectedDraws draws(source);
    Clusters clusters(f);
    int64_t hits = 0, found = 0;
    while (found < 400) {
      clusters.NewTrial();
      const TrialOutcome out = DirectedTrial(t, f, 6, draws, clusters);
      hits += out.hits;
      found += out.hits > 0;
    }
    for (int k = 0; k < kStatistics; ++k) {
      SCOPED_TRACE(kNames[k]);
      Estimate r, d;
      for (const auto& h : random) r.mean += h[size_t(k)];
      r.mean /= double(random.size());
      for (const auto& h : random) r.error += (h[size_t(k)] - r.mean) * (h[size_t(k)] - r.mean);
      r.error = std::sqrt(r.error / double(random.size() - 1) / double(random.size()));
      for (size_t j = 0; j < clusters.sums.size(); ++j) d.mean += clusters.sums[j][size_t(k)];
      d.mean /= double(hits);
      // The ratio estimator's error, each trial's hits taken together.
      for (size_t j = 0; j < clusters.sums.size(); ++j) {
        const double r0 = clusters.sums[j][size_t(k)] - d.mean * clusters.sizes[j];
        d.error += r0 * r0;
      }
      d.error = std::sqrt(d.error) / double(hits);
      const double z = (d.mean - r.mean) / std::hypot(d.error, r.error);
      EXPECT_LT(std::abs(z), 5.0) << "directed " << d.mean << " +- " << d.error << ", random " << r.mean << " +- "
                                  << r.error;
    }
  }
}

}  // namespace
}  // namespace qz

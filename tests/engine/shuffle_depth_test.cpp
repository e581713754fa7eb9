// SPDX-License-Identifier: GPL-3.0-or-later
// The depth from which a try draws its ordering directly: the table against
// the spectral bound recomputed here, and the direct draw against the literal
// exchanges at a depth just above it, by their statistics at a fixed seed.
#include "shuffle_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "chain.h"
#include "engine.h"
#include "reference_tries.h"
#include "task.h"
#include "tries.h"

namespace qz {
namespace {

// The bound of Diaconis and Shahshahani (1981) on the total variation distance
// of d random transpositions of n cards from uniform: half the square root of
// the sum over partitions lambda != (n) of d_lambda^2 r_lambda^(2d), in the log
// domain (a second implementation beside tools/shuffle_depth.py).
class SpectralBound {
 public:
  explicit SpectralBound(int n) : n_(n) {
    std::vector<int> rows;
    Partitions(n, n, rows);
  }

  double operator()(int d) const {
    if (terms_.empty()) return 0;
    double top = -INFINITY;
    for (const Term& t : terms_) top = std::max(top, t.logDim2 + 2.0 * d * t.logR);
    double sum = 0;
    for (const Term& t : terms_) sum += std::exp(t.logDim2 + 2.0 * d * t.logR - top);
    return 0.5 * std::exp(0.5 * (top + std::log(sum)));
  }

 private:
  struct Term {
    double logDim2, logR;
  };

  void Partitions(int left, int largest, std::vector<int>& rows) {
    if (left == 0) {
      if (rows[0] != n_) Add(rows);
      return;
    }
    for (int first = std::min(left, largest); first >= 1; --first) {
      rows.push_back(first);
      Partitions(left - first, first, rows);
      rows.pop_back();
    }
  }

  void Add(const std::vector<int>& rows) {
    const int n = n_;
    double ratio = 0;  // the character ratio at a transposition
    for (size_t i = 0; i < rows.size(); ++i) ratio += double(rows[i]) * rows[i] - double(2 * i + 1) * rows[i];
    ratio /= double(n) * (n - 1);
    const double r = 1.0 / n + double(n - 1) / n * ratio;
    if (std::fabs(r) < 1e-300) return;
    double logHooks = 0;  // the hook length formula
    for (size_t i = 0; i < rows.size(); ++i)
      for (int j = 0; j < rows[i]; ++j) {
        int below = 0;
        for (size_t k = i + 1; k < rows.size() && rows[k] > j; ++k) ++below;
        logHooks += std::log(double(rows[i] - j + below));
      }
    const double logDim = std::lgamma(n + 1.0) - logHooks;
    terms_.push_back({2 * logDim, std::log(std::fabs(r))});
  }

  int n_;
  std::vector<Term> terms_;
};

// The figures quoted for the default depth and below it.
TEST(ShuffleDepth, TheBoundGivesTheQuotedFigures) {
  const SpectralBound deck36(36), deck48(48);
  EXPECT_LT(deck36(1000), 2.7e-24);
  EXPECT_GT(deck36(1000), 2.5e-24);
  EXPECT_LT(deck48(1000), 7.8e-18);
  EXPECT_GT(deck48(1000), 7.6e-18);
  EXPECT_LT(deck36(500), 6.8e-12);
  EXPECT_GT(deck36(500), 6.7e-12);
  EXPECT_LT(deck36(250), 1.1e-5);
  EXPECT_GT(deck36(250), 1.0e-5);
  // Near the cutoff of 1/2 n ln n exchanges the bound says nothing.
  EXPECT_GT(SpectralBound(36)(40), 1.0);
}

// Each deck size's depth is the first whose bound is below 1e-15, recomputed
// for a few sizes, and the table grows with the deck; at the default depth of
// 1000 every deck of the program draws directly.
TEST(ShuffleDepth, TheTableIsTheFirstDepthBelowTheLimit) {
  for (const int n : {3, 4, 20, 36, 48}) {
    const SpectralBound bound(n);
    const int32_t depth = DirectShuffleDepth(n);
    EXPECT_LT(bound(depth), 1e-15) << n;
    EXPECT_GE(bound(depth - 1), 1e-15) << n;
  }
  EXPECT_EQ(DirectShuffleDepth(20), 350);
  EXPECT_EQ(DirectShuffleDepth(36), 655);
  EXPECT_EQ(DirectShuffleDepth(48), 886);
  for (int n = 2; n <= kMaxCards; ++n) EXPECT_LE(DirectShuffleDepth(n - 1), DirectShuffleDepth(n)) << n;
  EXPECT_LT(DirectShuffleDepth(kMaxCards), 1000);
  EXPECT_TRUE(DrawsOrderingDirectly(36, 655));
  EXPECT_FALSE(DrawsOrderingDirectly(36, 654));
  EXPECT_TRUE(DrawsOrderingDirectly(36, kDirectShuffleMaxDepth));
  EXPECT_FALSE(DrawsOrderingDirectly(36, kDirectShuffleMaxDepth + 1));
}

struct ShuffleStatistics {
  int tries = 0;
  int converged = 0;
  std::map<int, double> lf;                                      // L(F) of the converged chains
  std::vector<double> cardAt = std::vector<double>(36 * 36, 0);  // card c at position p: [36 p + c]
};

// `tries` tries of the task "** " on 36 cards at `depth`, one by one, each from
// the deck in order: the literal exchanges' hardest start.
ShuffleStatistics Sample(bool literal, int32_t depth, int tries, uint64_t seed) {
  Engine e;
  e.settings.shuffleDepth = depth;
  EXPECT_FALSE(ParseTaskTemplate("** ", e.taskTemplate));
  for (int k = 1; k <= e.taskTemplate.tokenCount; ++k) e.taskTemplate.tokenPosition[k] = 0;
  e.random.Seed(seed);
  ShuffleStatistics s;
  for (int t = 0; t < tries; ++t) {
    e.triedChain = e.preparedChain;
    EXPECT_EQ(test::TriesOnEngine(e, 1, literal), 1);
    ++s.tries;
    const Chain& c = e.triedChain;
    for (int p = 0; p < 36; ++p) ++s.cardAt[size_t(36 * p + 9 * (c.suitIndex[p] - 1) + (c.rankIndex[p] - 1))];
    if (Converged(e.foldCopy)) {
      ++s.converged;
      ClearTrace(e.triedChain);
      TraceFold(e.triedChain, e.foldCopy);
      ++s.lf[e.triedChain.transitCount];
    }
  }
  return s;
}

// Chi-square of two samples' counts over the same cells (cells with fewer
// than 20 in both merged into one); returns it with its degrees of freedom.
std::pair<double, double> TwoSampleChiSquare(const std::vector<double>& a, const std::vector<double>& b, double na,
                                             double nb) {
  double chi2 = 0, cells = 0, restA = 0, restB = 0;
  auto add = [&](double x, double y) {
    const double total = x + y, ea = total * na / (na + nb), eb = total * nb / (na + nb);
    chi2 += (x - ea) * (x - ea) / ea + (y - eb) * (y - eb) / eb;
    ++cells;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] + b[i] < 20) {
      restA += a[i];
      restB += b[i];
    } else {
      add(a[i], b[i]);
    }
  }
  if (restA + restB > 0) add(restA, restB);
  return {chi2, cells - 1};
}

// A generous fixed bound for a chi-square of `dof` degrees of freedom: its
// mean plus six standard deviations.
double Generous(double dof) { return dof + 6 * std::sqrt(2 * dof) + 10; }

// Just above the direct depth of 36 cards (655), the literal exchanges and
// the direct draw give the same convergence rate, the same L(F) histogram and
// uniform card-by-position counts, each by a chi-square test with a generous
// bound at a fixed seed; far below it the exchanges are not yet uniform and
// the same test says so.
TEST(ShuffleDepth, DirectDrawAndLiteralExchangesAgree) {
  constexpr int kTries = 150000;
  const ShuffleStatistics literal = Sample(true, 660, kTries, 2027);
  const ShuffleStatistics direct = Sample(false, 660, kTries, 2027);

  // Convergence: two proportions.
  const double p1 = double(literal.converged) / kTries, p2 = double(direct.converged) / kTries;
  const double pooled = (p1 + p2) / 2;
  ASSERT_GT(literal.converged, 200);
  EXPECT_LT(std::fabs(p1 - p2) / std::sqrt(pooled * (1 - pooled) * 2.0 / kTries), 5.0) << p1 << " " << p2;

  // L(F) of the converged chains.
  std::vector<double> a, b;
  for (int lf = 0; lf <= 36; ++lf) {
    a.push_back(literal.lf.count(lf) ? literal.lf.at(lf) : 0);
    b.push_back(direct.lf.count(lf) ? direct.lf.at(lf) : 0);
  }
  const auto [lfChi2, lfDof] = TwoSampleChiSquare(a, b, literal.converged, direct.converged);
  EXPECT_GE(lfDof, 4);
  EXPECT_LT(lfChi2, Generous(lfDof));

  // Cards by position: each uniform (every card 1/36 at every position; the
  // margins are fixed, so 35 * 35 degrees of freedom), and the two alike.
  for (const ShuffleStatistics* s : {&literal, &direct}) {
    const double expected = double(kTries) / 36;
    double chi2 = 0;
    for (const double count : s->cardAt) chi2 += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chi2, Generous(35 * 35)) << (s == &literal ? "literal" : "direct");
  }
  const auto [posChi2, posDof] = TwoSampleChiSquare(literal.cardAt, direct.cardAt, kTries, kTries);
  EXPECT_LT(posChi2, Generous(posDof));
  std::printf("converged %d / %d literal, %d direct; L(F) chi2 %.1f (%g dof); positions chi2 %.1f (%g dof)\n",
              literal.converged, kTries, direct.converged, lfChi2, lfDof, posChi2, posDof);

  // The same test tells a shuffle that is not uniform: ten exchanges leave
  // most cards where they were.
  const ShuffleStatistics shallow = Sample(true, 10, kTries / 10, 2027);
  const double expected = double(shallow.tries) / 36;
  double chi2 = 0;
  for (const double count : shallow.cardAt) chi2 += (count - expected) * (count - expected) / expected;
  EXPECT_GT(chi2, 10 * Generous(35 * 35));
}

}  // namespace
}  // namespace qz

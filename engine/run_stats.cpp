// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_stats.h"

#include <algorithm>
#include <bit>

#include "filter.h"
#include "hexagram.h"
#include "run_state.h"

namespace qz {

namespace {

// Folds each filed result into counters of fixed size. Reset sets the CN baseline and the letters;
// each ResultFiled then refreshes the letters, adds the result's counts and measures tries as the
// growth of CN since the result before. Values outside a table are either skipped, as here, or put
// in its last slot.
void CountHexagrams(std::array<std::array<int64_t, kHexagrams>, kStatsSuits>& counts, const HexagramSet& set,
                    int rows) {
  for (int s = 0; s < rows; ++s) {
    const int number = HexagramNumber(SuitLines(set, s));
    if (number >= 1 && number <= kHexagrams) ++counts[size_t(s)][size_t(number - 1)];
  }
}

}  // namespace

int64_t TriesBinFirst(int bin) { return int64_t(1) << bin; }
int64_t TriesBinLast(int bin) { return (int64_t(1) << (bin + 1)) - 1; }

int TriesBin(int64_t tries) {
  if (tries < 1) return 0;
  // The bit width less one is the power of two: 5 tries have width 3 and go to bin 2, which covers
  // 4 to 7. The last bin also takes everything above its own TriesBinLast.
  return std::min(int(std::bit_width(uint64_t(tries))) - 1, kTriesBins - 1);
}

void RunStatsSink::TakeLetters(const Settings& settings, const DeckInfo& deck) {
  const size_t suits = std::min<size_t>(deck.suitsInUse.size(), kStatsSuits);
  const size_t ranks = std::min<size_t>(settings.rankLetters.size(), kStatsRanks);
  if (stats_.suits.size() != suits || stats_.suits.compare(0, suits, deck.suitsInUse, 0, suits) != 0)
    stats_.suits.assign(deck.suitsInUse, 0, suits);
  if (stats_.ranks.size() != ranks || stats_.ranks.compare(0, ranks, settings.rankLetters, 0, ranks) != 0)
    stats_.ranks.assign(settings.rankLetters, 0, ranks);
}

void RunStatsSink::Reset(const Settings& settings, const DeckInfo& deck, const RunState& run) {
  stats_ = RunStats{};
  stats_.conditionsOn = SwitchedOnConditions(settings);
  lastCN_ = run.CN;
  TakeLetters(settings, deck);
}

void RunStatsSink::ResultFiled(const FiledResult& result) {
  RunStats& s = stats_;
  const Settings& settings = result.settings;
  const DeckInfo& deck = result.deck;
  TakeLetters(settings, deck);
  const Chain& chain = *result.record.chain;
  ++s.results;
  s.conditionsOn |= SwitchedOnConditions(settings);
  if (result.passed) ++s.passed;
  ++s.lf[std::min<size_t>(chain.transitCount, kMaxCards)];

  const int64_t cn = result.run.CN;
  // From a baseline of 100, CN 130 measures a chain of 30 tries; a second result at 130 adds none.
  // A CN fallen to 10 adds none either, but becomes the next baseline.
  if (cn > lastCN_) {
    const int64_t tries = cn - lastCN_;
    // triesMin starts at 0, so the first chain must set it outright: a plain minimum would stay 0.
    // Hence chains is raised only afterwards.
    s.triesMin = s.chains == 0 ? tries : std::min(s.triesMin, tries);
    s.triesMax = std::max(s.triesMax, tries);
    ++s.chains;
    s.chainTries += tries;
    ++s.triesBins[size_t(TriesBin(tries))];
  }
  lastCN_ = cn;

  if (deck.lineAssignmentValid == 1) {
    const int rows = int(s.suits.size());
    // The sets the engine drew the H and H2 lines of this result from.
    ++s.hexagramResults;
    CountHexagrams(s.hexagrams, result.record.hexagrams, rows);
    if (result.record.secondHexagrams) {
      ++s.secondSetResults;
      CountHexagrams(s.hexagrams2, *result.record.secondHexagrams, rows);
    }
  }

  // Added without a branch on the card being static: which cards are is as
  // good as random, and a mispredicted branch per card costs more than the sum.
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    // The indexes count from 1; a 0 wraps to the largest unsigned value, so the single upper bound
    // below drops it too.
    const unsigned suit = chain.suitIndex[i] - 1U, rank = chain.rankIndex[i] - 1U;
    if (suit < unsigned(kStatsSuits) && rank < unsigned(kStatsRanks))
      s.staticCards[suit][rank] += chain.foldCount[i] == 0 ? 1 : 0;
  }

  // Each bit adds 0 or 1 to its own counter: a mask of 5 raises counters 0 and 2.
  for (int c = 0; c < kFilterConditions; ++c) s.rejectedBy[size_t(c)] += (result.rejectedBy >> c) & 1U;
}

}  // namespace qz

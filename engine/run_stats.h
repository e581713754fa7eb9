// SPDX-License-Identifier: GPL-3.0-or-later
// The run's statistics: counts of what the filed results show, in a record of
// fixed size however many results there are, and the result sink that keeps
// them up to date.
#pragma once

#include <array>
#include <cstdint>

#include "chain.h"
#include "result_sink.h"
#include "text.h"

namespace qz {

inline constexpr int kStatsSuits = kMaxSuits;  // suit rows (the suits in use, in order)
inline constexpr int kStatsRanks = kMaxRanks;  // rank columns (the ranks in use, in order)
inline constexpr int kHexagrams = 64;
// Bin k of the tries counts the converged chains that took 2^k to 2^(k+1) - 1 tries.
inline constexpr int kTriesBins = 48;
// The filter conditions of FiledResult::rejectedBy, in the order of their bits.
inline constexpr int kFilterConditions = 3;

// The first and last tries of bin k.
int64_t TriesBinFirst(int bin);
int64_t TriesBinLast(int bin);
int TriesBin(int64_t tries);

struct RunStats {
  int64_t results = 0;  // results filed
  int64_t passed = 0;   // of them, the ones that went to the filtered list

  // Results by L(F), the number of transits (0 to 48).
  std::array<int64_t, kMaxCards + 1> lf{};

  // Tries per converged chain: how far CN grew from the previous converged
  // chain's results to this one's (the results of one pattern search share
  // one chain). A chain whose results found CN smaller than before (the lists
  // were cleared at the RN threshold meanwhile) is not measured.
  int64_t chains = 0;      // converged chains measured
  int64_t chainTries = 0;  // their tries together
  int64_t triesMin = 0;
  int64_t triesMax = 0;
  std::array<int64_t, kTriesBins> triesBins{};

  // Hexagram numbers per suit row: [row][n - 1] counts hexagram n. The first
  // set (the H line) and, for results that have one, the second (H2). Only
  // results shown with their hexagram lines (a complete line assignment).
  int64_t hexagramResults = 0;
  int64_t secondSetResults = 0;
  std::array<std::array<int64_t, kHexagrams>, kStatsSuits> hexagrams{};
  std::array<std::array<int64_t, kHexagrams>, kStatsSuits> hexagrams2{};

  // How often the card of a suit row and rank column was a static element.
  std::array<std::array<int64_t, kStatsRanks>, kStatsSuits> staticCards{};

  // How often each switched-on filter condition failed (kRejectedByTransits,
  // kRejectedBySmPattern, kRejectedByHexBalance).
  std::array<int64_t, kFilterConditions> rejectedBy{};
  // The conditions (bits as in rejectedBy) switched on at the reset or for
  // any result since: the ones whose rejections mean something.
  uint8_t conditionsOn = 0;

  // The letters (windows-1251) of the suit rows and the rank columns, as the
  // engine had them at the last result or reset.
  Text suits;
  Text ranks;
};

// Fills a RunStats from each result filed on the numbering engine, with the
// engine's own analysis. Reset zeroes every count.
class RunStatsSink : public ResultSink {
 public:
  void ResultFiled(const FiledResult& result) override;
  // All counts zero, the conditions switched on and the letters taken from
  // `settings` and `deck`; tries are measured from run.CN as it is now.
  void Reset(const Settings& settings, const DeckInfo& deck, const RunState& run);
  const RunStats& stats() const { return stats_; }

 private:
  void TakeLetters(const Settings& settings, const DeckInfo& deck);

  RunStats stats_;
  int64_t lastCN_ = 0;
};

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The chain record and the fold rule.
#pragma once

#include <cstdint>

#include "deck_size.h"
#include "text.h"

namespace qz {

struct Settings;
struct DeckInfo;

inline constexpr int kMaxEntries = 60;
inline constexpr int kMaxCards = kMaxRanks * kMaxSuits;

// fixedMask bits: what the task fixed at a position.
inline constexpr uint8_t kSuitFixed = 1;
inline constexpr uint8_t kRankFixed = 16;
inline constexpr uint8_t kCardFixed = kSuitFixed | kRankFixed;

struct Entry {
  uint8_t rank = 0;       // rank letter
  uint8_t suit = 0;       // suit letter
  uint8_t slot = 0;       // position held when the fold began
  uint8_t fixedMask = 0;  // kSuitFixed / kRankFixed bits

  bool operator==(const Entry&) const = default;
};

// Plain fixed-size record, copied whole. foldCount and transit are indexed by
// slot; rankIndex and suitIndex (1-based) by position.
struct Chain {
  int32_t last = -1;
  Entry cards[kMaxEntries] = {};
  uint8_t foldCount[kMaxCards] = {};
  uint8_t transit[kMaxCards] = {};
  uint8_t rankIndex[kMaxCards] = {};
  uint8_t suitIndex[kMaxCards] = {};
  uint8_t transitCount = 0;

  // Field by field: the record has padding, which copies need not keep.
  bool operator==(const Chain&) const = default;
};

// Builds a chain from two-character cards with no blanks (a trailing odd
// character is ignored). Indices come from the ranks and suits in use.
void ParseCards(const Settings& settings, const DeckInfo& deck, Chain& chain, const Text& text);
void ClearTrace(Chain& chain);

// Folds `work` in place by the fold rule; true when it converged (two cards left).
bool FoldChain(Chain& work);
// Folds a copy of `chain` into `work` and records the trace in `chain`.
void TraceFold(Chain& chain, Chain& work);

// One step of the fold: the triple (left, middle, right) whose outer cards
// matched, the left one being removed; positions are the cards' slots in the
// chain as it was before the fold. `transit` when the right card became a
// transit at this step.
struct FoldStep {
  uint8_t left = 0;
  uint8_t middle = 0;
  uint8_t right = 0;
  bool transit = false;
};
// The steps of the fold of `chain`, in order; at most `last` - 1 of them.
int RecordFold(const Chain& chain, FoldStep (&steps)[kMaxEntries]);

// Folds a copy of `tried` in `work` (the trace of `tried` left as it is).
void FoldTest(const Chain& tried, Chain& work);
// Whether a folded chain is left with exactly two cards.
bool Converged(const Chain& folded);

// The chain's cards as text, "6s 7h " form (for tests and diagnostics).
Text ChainCards(const Chain& chain);

}  // namespace qz

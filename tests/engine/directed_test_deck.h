// SPDX-License-Identifier: GPL-3.0-or-later
// Small decks, a plain fold on card bytes and the filter read literally, for
// the tests of directed drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "directed_fold.h"
#include "directed_sampler.h"

namespace qz::test {

inline uint8_t CardByte(int suit, int rank) { return uint8_t(suit << 4 | rank); }

// A deck of `suits` x `ranks` cards with the positions of `fixed` (position,
// card) taken by the task.
DirectedTask SmallDeckTask(int suits, int ranks, const std::vector<std::pair<int, uint8_t>>& fixed = {});

// The fold rule read literally: rescan from the left after every removal.
struct PlainFold {
  int left = 0;
  int transits = 0;
  std::vector<uint8_t> foldCount;  // by slot, the last one forced to 1
  uint64_t transitSlots = 0;
  int firstTransit = -1;
};
PlainFold FoldPlainly(const uint8_t* cards, int n);

// The end-only condition of the tests: an even number of static cards.
bool EvenStaticCount(const uint8_t* foldCount, int n);
class EvenStatic : public EndCondition {
 public:
  bool Passes(const FoldState& s) const override { return EvenStaticCount(s.foldCount, s.n); }
};

// The whole filter and task tested on a finished chain, plainly.
bool PassesPlainly(const DirectedTask& task, const PrefixFilter& f, const uint8_t* cards);

// A chain as a map key.
inline std::string Key(const uint8_t* cards, int n) {
  return std::string(reinterpret_cast<const char*>(cards), size_t(n));
}

// Collects the hits of a search.
class CollectHits : public HitSink {
 public:
  std::vector<std::string> hits;
  void Hit(const FoldState& s) override { hits.push_back(Key(s.card, s.n)); }
};

}  // namespace qz::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Directed drawing on the engine: the task, the filter settings and the deck
// turned into a directed task and filter, and a tick's trials drawn from the
// tick's own stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chain.h"
#include "directed_fold.h"
#include "directed_sampler.h"

namespace qz {

struct Engine;

// Directed trials drawn in one tick.
inline constexpr int kDirectedTrialsPerTick = 1000;

// The generation mode chosen is "Directed".
bool DirectedChosen(const Engine& e);
// A filter condition is on that directed drawing can cut on: without one it
// has nothing to cut early, and the Random mode draws instead.
bool DirectedHasConditions(const Engine& e);
// Draws directed: chosen, and a condition on.
bool DrawsDirected(const Engine& e);

// The hex balance, tested on a finished fold as the filter tests a result.
class HexBalanceCondition : public EndCondition {
 public:
  HexBalanceCondition(const Engine& e, const uint8_t (&rankLetter)[kCardIds], const uint8_t (&suitLetter)[kCardIds]);
  bool Passes(const FoldState& s) const override;

 private:
  const Engine& e_;
  const uint8_t (&rankLetter_)[kCardIds];
  const uint8_t (&suitLetter_)[kCardIds];
};

// What a directed draw of the engine's task needs, built once per placement.
struct DirectedPlan {
  DirectedTask task;
  PrefixFilter filter;
  int ending = 0;  // d: the free positions whose every ending is searched
  uint8_t rankLetter[kCardIds] = {};
  uint8_t suitLetter[kCardIds] = {};
  uint8_t rankOf[kCardIds] = {};
  uint8_t suitOf[kCardIds] = {};
  uint8_t mark[kMaxCards] = {};  // fixedMask at each position
  std::unique_ptr<HexBalanceCondition> hexBalance;
};

// The plan for the prepared chain, the task's placement and the filter
// settings; false when the prepared chain does not describe the deck.
bool PlanDirected(const Engine& e, DirectedPlan& plan);

// A hit as the engine's chain record, trace cleared, marks of the task set.
void ChainOfHit(const DirectedPlan& plan, const FoldState& s, Chain& chain);

// What a tick's trials found.
struct DirectedTickDraw {
  int trials = 0;
  int clusters = 0;  // trials with at least one hit
  std::vector<Chain> hits;
};

// `trials` trials of the plan, drawing from w.random.
DirectedTickDraw DrawDirectedTrials(Engine& w, const DirectedPlan& plan, int trials);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Directed drawing: the task, the filter settings and the deck turned into a
// directed task and filter, and a tick's trials drawn from the tick's own
// stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chain.h"
#include "directed_fold.h"
#include "directed_sampler.h"
#include "random.h"
#include "settings.h"
#include "task.h"

namespace qz {

// Directed trials drawn in one tick.
inline constexpr int kDirectedTrialsPerTick = 1000;

// The generation mode chosen is "Directed".
bool DirectedChosen(const Settings& s);
// A filter condition is on that directed drawing can cut on: without one it
// has nothing to cut early, and the Random mode draws instead.
bool DirectedHasConditions(const Settings& s, const DeckInfo& deck);
// Draws directed: chosen, and a condition on.
bool DrawsDirected(const Settings& s, const DeckInfo& deck);

// The hex balance, tested on a finished fold as the filter tests a result.
class HexBalanceCondition : public EndCondition {
 public:
  HexBalanceCondition(const Settings& settings, const DeckInfo& deck, const uint8_t (&rankLetter)[kCardIds],
                      const uint8_t (&suitLetter)[kCardIds]);
  bool Passes(const FoldState& s) const override;

 private:
  const Settings& settings_;
  const DeckInfo& deck_;
  const uint8_t (&rankLetter_)[kCardIds];
  const uint8_t (&suitLetter_)[kCardIds];
};

// What a directed draw of the task needs, built once per placement.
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

// The plan for the prepared chain, the placement in `placed` and the filter
// settings; false when the prepared chain does not describe the deck. The
// plan's filter keeps references to `settings` and `deck`.
bool PlanDirected(const Settings& settings, const DeckInfo& deck, const Chain& prepared, const TaskTemplate& placed,
                  DirectedPlan& plan);

// A hit as a chain record, trace cleared, marks of the task set.
void ChainOfHit(const DirectedPlan& plan, const FoldState& s, Chain& chain);

// What a tick's trials found.
struct DirectedTickDraw {
  int trials = 0;
  int clusters = 0;  // trials with at least one hit
  std::vector<Chain> hits;
};

// `trials` trials of the plan, drawing from `random`.
DirectedTickDraw DrawDirectedTrials(Random& random, const DirectedPlan& plan, int trials);

}  // namespace qz

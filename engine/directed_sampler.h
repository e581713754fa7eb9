// SPDX-License-Identifier: GPL-3.0-or-later
// Directed drawing: chains that pass the filter, uniformly among them.
//
// A trial draws the first cards of a chain uniformly (a Fisher-Yates draw over
// the cards the task leaves free, the fixed cards where the placement puts
// them), folding as they come and giving up at the first condition they break;
// it then tries every ending of the last `d` free positions with the same cuts
// and gives every chain that passes. A chain that passes is given by a trial
// exactly when the trial draws its first m - d free cards (m free cards in
// all), which has the chance d!/m! for every chain alike: the hits are uniform
// over the chains that fit the task and pass the filter, as the filtered
// chains of a well-mixed random draw are. The hits of one trial share their
// first cards: a cluster. Taking one per cluster would favour the chains of
// small clusters, so every hit is given.
#pragma once

#include <cstdint>

#include "directed_fold.h"

namespace qz {

class Random;

// The chain to be drawn: its fixed cards and the free cards.
struct DirectedTask {
  int n = 0;
  uint8_t fixedCard[kMaxCards] = {};  // the card the task puts there; 0 a free position
  uint8_t needRank[kMaxCards] = {};   // rank index a free position must hold; 0 any
  uint8_t needSuit[kMaxCards] = {};   // suit index likewise
  uint8_t freeCards[kMaxCards] = {};  // the cards no fixed position holds
  int freeCount = 0;
};

// Takes each chain found; s.card holds its cards, s its finished fold.
class HitSink {
 public:
  virtual ~HitSink() = default;
  virtual void Hit(const FoldState& s) = 0;
};

struct TrialOutcome {
  Cut cut = Cut::kNone;  // why the drawn first cards were dropped
  int laid = 0;          // cards laid when the trial ended or began its ending search
  int64_t hits = 0;
};

// The draws of a trial: the only use of the random source here.
class DirectedDraws {
 public:
  explicit DirectedDraws(Random& random) : random_(random) {}
  uint32_t Below(uint32_t n);  // uniform in [0, n), n >= 1

 private:
  Random& random_;
};

// Lays `card` at s.laid, testing the task's rank or suit there first.
Cut LayInTask(const DirectedTask& task, const PrefixFilter& f, FoldState& s, uint8_t card);

// Every ending of `s` with the cards pool[0..count) on the free positions
// left; each chain that passes goes to `sink`. Returns the number found. The
// pool is reordered during the search and left as it was.
int64_t SearchEndings(const DirectedTask& task, const PrefixFilter& f, const FoldState& s, uint8_t* pool, int count,
                      HitSink& sink);

// One trial with an ending of `d` free positions (clamped to the free count).
TrialOutcome DirectedTrial(const DirectedTask& task, const PrefixFilter& f, int d, DirectedDraws& draws, HitSink& sink);

// The ending size for a task with `freeCount` free cards under filter `f`:
// deeper when the transit limit cuts harder.
int EndingSize(const PrefixFilter& f, int freeCount);

}  // namespace qz

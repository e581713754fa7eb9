// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick_filing.h"

#include "drawing_pool.h"
#include "engine.h"

namespace qz {

// Ends when goOn refuses, no tick comes in time, a tick has failed or the stretch is over. goOn is
// asked before a tick is taken, so a stop leaves none taken but unfiled.
FiledTicks FileDrawnTicks(Engine& e, DrawingPool& pool, const FilingLimits& limits, const std::function<bool()>& goOn,
                          const std::function<void(const TickOutcome&)>& filed) {
  FiledTicks out;
  const auto end = std::chrono::steady_clock::now() + limits.stretch;
  DrawnTick drawn;
  auto wait = limits.wait;
  while (goOn() && pool.Next(drawn, wait)) {
    wait = std::chrono::milliseconds(0);
    if (drawn.failed) {
      // A worker's view is silent: its failure is the caller's to report.
      out.failed = true;
      out.error = drawn.error;
      break;
    }
    const TickOutcome outcome = FileTick(e, drawn);
    // Moves only past a filed tick: a failed one leaves nextTick as it was.
    e.run.nextTick = drawn.number + 1;
    TickOutcome& total = out.total;
    total.ran = true;
    total.tries += outcome.tries;
    total.converged |= outcome.converged;
    total.results += outcome.results;
    total.filtered += outcome.filtered;
    if (filed) filed(outcome);
    // Tested after filing, so even a zero stretch files one tick if one arrives.
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return out;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's tick in two halves. Drawing (a placement picked, tries until
// a chain converges) touches only the Generator it runs on, so generators may
// draw on threads of their own. Filing (numbering, analysis, lists, logs,
// filter, pattern search) happens on the one engine that numbers the results,
// in the order the drawn ticks arrive. One engine alone draws through its own
// generator and files in turn (Engine::FileTick).
#pragma once

#include <cstdint>
#include <vector>

#include "chain.h"
#include "status.h"

namespace qz {

struct Generator;

// Tries drawn in one tick at most.
inline constexpr int kTriesPerTick = 1000;

// The ticks of a seed are 0 to kTicksPerSeed - 1: the number after the last
// one still fits the counters.
inline constexpr int64_t kTicksPerSeed = INT64_MAX;

// What one tick did, for callers that count across list clearings (the batch
// runner); the engine's own counters are RN and CN.
struct TickOutcome {
  bool ran = false;  // false: returned at once, or nothing could be drawn
  int tries = 0;
  bool converged = false;
  int64_t results = 0;   // result blocks written: 1, or the search's count
  int64_t filtered = 0;  // of them, the ones that passed the filter
  // A stop came in during the tick's drawing (a deep shuffle given up): the
  // tick did not draw what its stream holds, and a count of the run's whole
  // ticks leaves it out, as the drawing threads drop theirs.
  bool cut = false;
  // The files that failed during the tick (a log, the variants file) or the
  // refusal of the task, in order, for the caller to report.
  Failures failures;
};

// The drawing half's result, handed to the filing half.
struct DrawnTick {
  int64_t number = 0;  // k: the tick of the run, whose stream it drew from
  int tries = 0;
  bool converged = false;
  bool failed = false;  // no placement could be picked (the variants file failed)
  Error error;          // why, for the caller to report
  // The converged chain of a tick of the Random mode; the tries are added to
  // the filing engine's CN when the tick is filed.
  Chain chain;
  // A directed tick: its trials are the tries; every chain that passed, in
  // the order found, and the trials that found any (clusters).
  bool directed = false;
  int clusters = 0;
  int ending = 0;  // the ending size searched
  std::vector<Chain> hits;
};

// The drawing half of tick `k` on `g`, whose input's variants are ready: g's
// random source set to the tick's own stream, for "Many" a placement picked
// into g.placed (a failure is returned in the tick, for the caller to report),
// then up to kTriesPerTick tries from the prepared chain; the last one stays
// in g.tried, a converged one is taken along in the tick. In the Directed mode
// with a filter condition on, kDirectedTrialsPerTick directed trials instead,
// their hits in the tick. Nothing carries over to the next tick.
DrawnTick DrawTick(Generator& g, int64_t k);

}  // namespace qz

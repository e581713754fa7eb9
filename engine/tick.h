// The generator's tick in two halves. Drawing (a placement picked, tries until
// a chain converges) touches only the engine it runs on, so worker engines may
// draw on threads of their own. Filing (numbering, analysis, lists, logs,
// filter, pattern search) happens on the one engine that numbers the results,
// in the order the drawn ticks arrive. One engine alone draws and files in turn.
#pragma once

#include <cstdint>
#include <memory>

#include "chain.h"
#include "io.h"

namespace qz {

struct Engine;

// Tries drawn in one tick at most.
inline constexpr int kTriesPerTick = 1000;

// What one tick did, for callers that count across list clearings (the batch
// runner); the engine's own counters are RN and CN.
struct TickOutcome {
  bool ran = false;  // false: returned at once, or nothing could be drawn
  int tries = 0;
  bool converged = false;
  int64_t results = 0;   // result blocks written: 1, or the search's count
  int64_t filtered = 0;  // of them, the ones that passed the filter
};

// The drawing half's result, handed to the filing half.
struct DrawnTick {
  int tries = 0;
  bool converged = false;
  bool failed = false;  // no placement could be picked (the variants file failed)
  IoError error;        // why, for a caller that has no view to report it
  // Drawn on a worker: the converged chain travels in `chain`, and the tries
  // are added to the filing engine's CN when it is filed.
  bool onWorker = false;
  Chain chain;
};

// The variants of the task built when stale (a failed build has been
// reported); false when nothing can be drawn.
bool ReadyToDraw(Engine& e);

// The drawing half on `w`, whose variants are ready: for "Many" a placement
// picked (a failure is reported through w's view and returned), then up to
// kTriesPerTick tries from the prepared chain, counted in w's CN; the last one
// stays in w.triedChain. When the pattern search files the chains, a converged
// chain becomes w's prepared chain for the next tick, as the search leaves it.
DrawnTick DrawTick(Engine& w);
// The drawing half on a worker engine: the converged chain taken along.
DrawnTick DrawTickOnWorker(Engine& w);

// The filing half on the numbering engine: a worker's tries counted in CN; a
// converged chain counted in RN, traced, then written and filtered, or handed
// to the pattern search. Callers show the captions and flush the logs.
TickOutcome FileTick(Engine& e, const DrawnTick& tick);

// Whether converged chains go to the pattern search (patternSearchOn and K' > 0).
bool SearchesPattern(const Engine& e);

// A worker engine for the drawing half: everything a draw reads copied from
// `from` (its DrawState whole, the readiness of its variants), its own random
// stream seeded with `seed`, a silent view. The variants file is read, never
// written, by workers.
std::unique_ptr<Engine> MakeWorker(const Engine& from, uint64_t seed);

}  // namespace qz

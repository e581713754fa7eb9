// Run control: the generator tick, Run and step on the engine side.
#pragma once

#include <cstdint>

namespace qz {

struct Engine;

// What one tick did, for callers that count across list clearings (the batch
// runner); the engine's own counters are RN and CN.
struct TickOutcome {
  bool ran = false;  // false: returned at once, or nothing could be drawn
  int tries = 0;
  bool converged = false;
  int64_t results = 0;   // result blocks written: 1, or the search's count
  int64_t filtered = 0;  // of them, the ones that passed the filter
};

// One tick: the variants built when stale (a failed build stops the Run),
// a variant picked for "Many", up to 1000 tries, a converged chain filed, the
// results caption shown and the logs flushed.
TickOutcome RunGeneratorTick(Engine& e);
void GeneratorTick(Engine& e);
// Files the converged chain in triedChain: counted in RN,
// traced, then written and filtered, or handed to the pattern search.
void FileConvergedChain(Engine& e, TickOutcome& outcome);
// Whether converged chains go to the pattern search (patternSearchOn and K' > 0).
bool SearchesPattern(const Engine& e);

// The timer's expiry: one tick while a Run is on.
void TimerTick(Engine& e);
// Run started / stopped: logs opened / closed, `running` set / cleared; a log
// that cannot be opened keeps the Run from starting, one that fails later
// ends it with the tick (run.logFailed), and a step likewise. A stop
// that arrives inside a tick (through the events the build, the search or a
// deep shuffle lets through) leaves the logs open until that tick ends, and
// ends the tick early as EndTickEarly does.
void StartRun(Engine& e);
void StopRun(Engine& e);
// "Stop" or "stop" inside a tick: a deep shuffle gives up at its next slice and
// the tick ends without the try in hand. The variants build has its own
// Break, and the pattern search its confirmation; neither reads this.
void EndTickEarly(Engine& e);
// One tick with the logs open and `busy` set; nothing while busy or running.
void Step(Engine& e);

}  // namespace qz

// Run control: the generator tick, Run and step on the engine side.
#pragma once

#include <vector>

#include "status.h"
#include "tick.h"

namespace qz {

struct Engine;

// One tick on one engine, both halves in turn: the variants built when stale
// (a failed build stops the Run), a variant picked for "Many", up to
// kTriesPerTick tries, a converged chain filed, the results caption shown and
// the logs flushed. Under a Run with drawThreads > 1 the drawing is the
// workers' (started at the first tick, ended with the Run), and a tick files
// what they have drawn, in tick order, for a few milliseconds at most.
// The failures of the tick are in the outcome, for the caller to report.
TickOutcome RunGeneratorTick(Engine& e);

// The drawing threads of the next Runs, as DrawThreadCount decides them: 0,
// one per core; 1, the engine draws alone.
void UseDrawThreads(Engine& e, int threads);

// The timer's expiry: one tick while a Run is on.
TickOutcome TimerTick(Engine& e);
// Run started / stopped: logs opened / closed, `running` set / cleared; a log
// that cannot be opened keeps the Run from starting, one that fails later
// ends it with the tick (run.logFailed), and a step likewise. A stop
// that arrives inside a tick (the tick running on another thread) leaves the
// logs open until that tick ends, and ends the tick early as EndTickEarly
// does. Each returns the files that failed meanwhile (run.failures), for the
// caller to report.
std::vector<Error> StartRun(Engine& e);
std::vector<Error> StopRun(Engine& e);
// "Stop" or "stop" inside a tick: a deep shuffle gives up at its next slice and
// the tick ends without the try in hand. The variants build has its own
// Break, and the pattern search its confirmation; neither reads this.
void EndTickEarly(Engine& e);
// From any thread, while another runs a tick, a step or a build on the
// engine: the operation in hand stops at its loop's next look (the build
// breaks keeping what it listed, the search ends with the result in hand, a
// deep shuffle gives its try up, nothing more is drawn), and `activity`
// reads kStopping until the caller, once the operation returned, sets it
// back. The Run itself is stopped by the caller, with StopRun.
void RequestStop(Engine& e);
// One tick with the logs open and `busy` set; nothing while busy or running.
// Returns the files that failed, for the caller to report.
std::vector<Error> Step(Engine& e);

}  // namespace qz

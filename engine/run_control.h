// SPDX-License-Identifier: GPL-3.0-or-later
// Run control: the generator tick, Run and step on the engine side.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "status.h"
#include "tick.h"
#include "tick_filing.h"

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

// How a caller that ticks the Run itself, one tick after another, wants it
// driven (the window's timer ticks with the defaults).
struct RunDrive {
  // A threaded Run's filing of drawn ticks, each call: how long it waits for
  // the first, how long it goes on.
  FilingLimits filing{std::chrono::milliseconds(5), std::chrono::milliseconds(20)};
  // With drawThreads > 1: no more ticks than this are drawn in all (0: the
  // seed's ticks).
  int64_t tickLimit = 0;
  // With drawThreads > 1: asked before each drawn tick is filed; false ends
  // the call there, the tick left for a later one.
  std::function<bool()> goOn;
  // Told of every tick filed whole, as it is filed, before the call ends: a
  // tick cut short by a stop is not told of (its outcome says `cut`).
  std::function<void(const TickOutcome&)> filed;
};

// RunGeneratorTick driven as `drive` says.
TickOutcome DriveTick(Engine& e, const RunDrive& drive);

// The drawing threads of the next Runs, as DrawThreadCount decides them: 0,
// one per core; 1, the engine draws alone.
void UseDrawThreads(Engine& e, int threads);

// The timer's expiry: one tick while a Run is on.
TickOutcome TimerTick(Engine& e);
// Run started / stopped: logs opened / closed, the operation kRun set /
// cleared; a log that cannot be opened keeps the Run from starting, one that
// fails later ends it with the tick (run.logFailed; the operation then reads
// kRunEnded until StopRun), and a step likewise. A stop that arrives inside a
// tick (the tick running on another thread) leaves the logs open until that
// tick ends, and ends the tick early as EndTickEarly does. Each returns the
// files that failed meanwhile (run.failures), for the caller to report.
std::vector<Error> StartRun(Engine& e);
std::vector<Error> StopRun(Engine& e);
// "Stop" or "stop" inside a tick: a deep shuffle gives up at its next slice and
// the tick ends without the try in hand. The variants build has its own
// Break, and the pattern search its confirmation; neither reads this.
void EndTickEarly(Engine& e);
// From any thread, while another runs a tick, a step or a build on the
// engine: the operation in hand stops at its loop's next look (the build
// breaks keeping what it listed, the search ends with the result in hand, a
// deep shuffle gives its try up, nothing more is drawn), and `activity()`
// reads kStopping until the caller, once the operation returned, clears the
// request (run.ClearStops). The Run itself is stopped by the caller, with
// StopRun.
void RequestStop(Engine& e);
// A step in three parts, for a caller that runs its tick on another thread:
// StartStep opens the logs and marks the step (nothing while busy), StepTick
// draws its one tick (nothing for a log that could not be opened), StopStep
// closes the logs and ends the step. Each returns the files that failed.
std::vector<Error> StartStep(Engine& e);
TickOutcome StepTick(Engine& e);
std::vector<Error> StopStep(Engine& e);
// The three in turn, their failures in one list.
std::vector<Error> Step(Engine& e);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's Run and step: the generator tick, starting and stopping.
#include <algorithm>
#include <chrono>
#include <memory>

#include "draw_threads.h"
#include "drawing_pool.h"
#include "engine.h"
#include "filter.h"
#include "log_file.h"
#include "results.h"
#include "run_control.h"
#include "tick_filing.h"

namespace qz {

namespace {

// The timer's ticks: a threaded Run's tick files drawn ticks for at most
// 20 ms, so that the window reads the engine in between, and waits 5 ms for
// the workers' first tick when none is queued (RunDrive's defaults).
const RunDrive kTimerDrive{};

// The engine ends the Run itself (nothing can be drawn, a log failed); its
// caller still stops it with StopRun. A step is not a Run: nothing to end.
void EndRunHere(RunState& run) {
  if (run.RunOn()) run.SetOperation(Operation::kRunEnded);
}

// The end of every tick: the caption, the logs handed to the system, a failed
// log ending the Run, the logs closed when a stop came in during the tick.
void EndTick(Engine& e, bool underRun) {
  e.view->ResultsCaptionChanged(e.run.RN, e.run.CN);
  e.FlushLogs();
  // A log that failed ends the Run: it would go on saving nothing.
  if (e.run.logFailed) EndRunHere(e.run);
  if (underRun && !e.run.RunOn()) {
    // A stop that came in during the tick: the workers end, and the logs are
    // closed now that the tick is over.
    e.drawingPool.reset();
    e.CloseLogs();
  }
  e.run.Drop(StopScope::kTick);
  e.run.SetDoing(Activity::kIdle);
}

// The filing half of a threaded Run's tick: the workers started at the first
// one (the variants built first, on this engine, as a tick would build them),
// then what they have drawn filed in tick order.
TickOutcome FileWorkersTicks(Engine& e, const RunDrive& drive) {
  if (!e.drawingPool) {
    if (const Status failure = e.PrepareDraw(); !failure || !e.run.variantsReady) {
      if (!failure) e.run.failures.push_back(failure.error);
      EndRunHere(e.run);
      return {};
    }
    if (!e.run.RunOn() || e.run.TickEnded()) return {};
    e.drawingPool = std::make_unique<DrawingPool>(e.drawInput, e.drawThreads, e.run.nextTick, drive.tickLimit);
  }
  const FiledTicks filed = e.FileDrawnTicks(
      *e.drawingPool, drive.filing,
      [&e, &drive] { return e.run.RunOn() && !e.run.logFailed && !e.run.Stopping() && (!drive.goOn || drive.goOn()); },
      drive.filed);
  if (filed.failed) {
    // The Run ends as a single engine's would when it cannot pick a placement.
    e.run.failures.push_back(filed.error);
    EndRunHere(e.run);
  }
  return filed.total;
}

// A tick whose failures stay in run.failures for the entry point to return.
TickOutcome Tick(Engine& e, const RunDrive& drive) {
  TickOutcome outcome;
  if (e.run.InTick()) return outcome;
  e.run.Drop(StopScope::kTick);
  e.run.SetDoing(Activity::kDrawing);
  const bool underRun = e.run.RunOn();

  if (underRun && e.drawThreads > 1) {
    outcome = FileWorkersTicks(e, drive);
  } else {
    // After a confirmed stop (the build broken) nothing more is drawn.
    const Status failure = e.PrepareDraw();
    const bool ready = failure && e.run.variantsReady && !e.run.Stopping();
    const DrawnTick drawn = ready ? e.DrawOwnTick(e.run.nextTick++) : DrawnTick{};
    if (ready && !drawn.failed) {
      outcome = e.FileTick(drawn);
      // A stop came in before the tick's tries were all made.
      outcome.cut = e.run.TickEnded() && !drawn.converged && drawn.tries < kTriesPerTick;
      if (!outcome.cut && drive.filed) drive.filed(outcome);
    } else {
      // Drawing with a template that does not belong to the task would fill
      // stale positions: the Run ends here.
      if (!failure) e.run.failures.push_back(failure.error);
      if (drawn.failed) e.run.failures.push_back(drawn.error);
      EndRunHere(e.run);
    }
  }
  if (underRun) {
    e.run.runTries += outcome.tries;
    e.run.runResults += outcome.results;
  }
  EndTick(e, underRun);
  return outcome;
}

}  // namespace

TickOutcome Engine::DriveTick(const RunDrive& drive) {
  TickOutcome outcome = Tick(*this, drive);
  outcome.failures = TakeFailures(run);
  return outcome;
}

TickOutcome Engine::RunGeneratorTick() { return DriveTick(kTimerDrive); }

void Engine::UseDrawThreads(int threads) { drawThreads = DrawThreadCount(threads); }

TickOutcome Engine::TimerTick() { return run.RunOn() ? RunGeneratorTick() : TickOutcome{}; }

Failures Engine::StartRun() {
  if (run.RunOn()) return {};
  OpenLogs();
  // A log that cannot be opened: the Run does not start.
  if (run.logFailed) {
    CloseLogs();
    return TakeFailures(run);
  }
  run.ClearStops();
  run.SetOperation(Operation::kRun);
  run.runTries = 0;
  run.runResults = 0;
  return TakeFailures(run);
}

Failures Engine::StopRun() {
  if (!run.RunOn()) {
    // Ended by the engine, its logs closed then: now stopped for its caller too.
    if (run.InRun()) run.SetOperation(Operation::kNone);
    return {};
  }
  run.SetOperation(Operation::kNone);
  if (run.InTick()) {
    EndTickEarly();
  } else {
    drawingPool.reset();
    CloseLogs();
  }
  return TakeFailures(run);
}

// The stop request is atomic: this is what lets another thread call it while
// a tick runs.
void Engine::RequestStop() { run.Request(StopScope::kWhole); }

void Engine::EndTickEarly() {
  if (run.InTick()) run.Request(StopScope::kTick);
}

Failures Engine::StartStep() {
  if (run.IsBusy()) return {};
  run.ClearStops();
  run.SetOperation(Operation::kStep);
  // A step draws the next tick of the seed in use.
  run.firstTick = run.nextTick;
  OpenLogs();
  return TakeFailures(run);
}

TickOutcome Engine::StepTick() {
  // Nothing is drawn for a log that cannot be opened.
  if (!run.InStep() || run.logFailed) return {};
  return RunGeneratorTick();
}

Failures Engine::StopStep() {
  if (!run.InStep()) return {};
  CloseLogs();
  run.SetOperation(Operation::kNone);
  return TakeFailures(run);
}

Failures Engine::Step() {
  if (run.IsBusy()) return {};
  Failures failures = StartStep();
  const Failures drawn = StepTick().failures;
  const Failures closed = StopStep();
  failures.insert(failures.end(), drawn.begin(), drawn.end());
  failures.insert(failures.end(), closed.begin(), closed.end());
  return failures;
}

}  // namespace qz

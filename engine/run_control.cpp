#include "run_control.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "draw_threads.h"
#include "drawing_pool.h"
#include "engine.h"
#include "filter.h"
#include "results.h"
#include "tick_filing.h"

namespace qz {

namespace {

// A threaded Run's tick files drawn ticks for at most 20 ms, so that
// the window reads the engine in between, and waits 5 ms for the workers' first
// tick when none is queued.
constexpr FilingLimits kTimerFiling{std::chrono::milliseconds(5), std::chrono::milliseconds(20)};

// The end of every tick: the caption, the logs handed to the system, a failed
// log ending the Run, the logs closed when a stop came in during the tick.
void EndTick(Engine& e, bool underRun) {
  e.view->ResultsCaptionChanged(ResultsCaption(e));
  FlushLogs(e);
  // A log that failed ends the Run: it would go on saving nothing.
  if (e.run.logFailed) e.run.running = false;
  if (underRun && !e.run.running) {
    // A stop that came in during the tick: the workers end, and the logs are
    // closed now that the tick is over.
    e.drawingPool.reset();
    CloseLogs(e);
  }
  e.run.endTick = false;
  e.run.inTick = false;
  e.run.activity.StoreUnless(Activity::kIdle, Activity::kStopping);
}

// The filing half of a threaded Run's tick: the workers started at the first
// one (the variants built first, on this engine, as a tick would build them),
// then what they have drawn filed in tick order.
TickOutcome FileWorkersTicks(Engine& e) {
  if (!e.drawingPool) {
    if (Status failure; !ReadyToDraw(e, failure)) {
      if (!failure) e.run.failures.push_back(failure.error);
      e.run.running = false;
      return {};
    }
    if (!e.run.running || e.run.TickEnded()) return {};
    e.drawingPool = std::make_unique<DrawingPool>(e, e.drawThreads);
  }
  const FiledTicks filed = FileDrawnTicks(e, *e.drawingPool, kTimerFiling,
                                          [&e] { return e.run.running && !e.run.logFailed && !e.run.stopRequested; });
  if (filed.failed) {
    // The Run ends as a single engine's would when it cannot pick a placement.
    e.run.failures.push_back(filed.error);
    e.run.running = false;
  }
  return filed.total;
}

// A tick whose failures stay in run.failures for the entry point to return.
TickOutcome Tick(Engine& e) {
  TickOutcome outcome;
  if (e.run.inTick) return outcome;
  e.run.inTick = true;
  e.run.endTick = false;
  e.run.activity.StoreUnless(Activity::kDrawing, Activity::kStopping);
  const bool underRun = e.run.running;

  if (underRun && e.drawThreads > 1) {
    outcome = FileWorkersTicks(e);
  } else {
    // After a confirmed stop (the build broken) nothing more is drawn.
    Status failure;
    const bool ready = ReadyToDraw(e, failure) && !e.run.stopRequested;
    const DrawnTick drawn = ready ? DrawTick(e, e.run.nextTick++) : DrawnTick{};
    if (ready && !drawn.failed) {
      outcome = FileTick(e, drawn);
    } else {
      // Drawing with a template that does not belong to the task would fill
      // stale positions: the Run ends here.
      if (!failure) e.run.failures.push_back(failure.error);
      if (drawn.failed) e.run.failures.push_back(drawn.error);
      e.run.running = false;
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

TickOutcome RunGeneratorTick(Engine& e) {
  TickOutcome outcome = Tick(e);
  outcome.failures = TakeFailures(e);
  return outcome;
}

void UseDrawThreads(Engine& e, int threads) { e.drawThreads = DrawThreadCount(threads); }

TickOutcome TimerTick(Engine& e) { return e.run.running ? RunGeneratorTick(e) : TickOutcome{}; }

std::vector<Error> StartRun(Engine& e) {
  if (e.run.running) return {};
  OpenLogs(e);
  // A log that cannot be opened: the Run does not start.
  if (e.run.logFailed) {
    CloseLogs(e);
    return TakeFailures(e);
  }
  e.run.stopRequested = false;
  e.run.running = true;
  e.run.runTries = 0;
  e.run.runResults = 0;
  return TakeFailures(e);
}

std::vector<Error> StopRun(Engine& e) {
  if (!e.run.running) return {};
  e.run.running = false;
  if (e.run.inTick) {
    EndTickEarly(e);
  } else {
    e.drawingPool.reset();
    CloseLogs(e);
  }
  return TakeFailures(e);
}

void RequestStop(Engine& e) {
  e.run.stopRequested = true;
  e.run.activity = Activity::kStopping;
}

void EndTickEarly(Engine& e) {
  if (e.run.inTick) e.run.endTick = true;
}

std::vector<Error> Step(Engine& e) {
  if (e.run.busy || e.run.inTick || e.run.running) return {};
  e.run.busy = true;
  e.run.stopRequested = false;
  // A step draws the next tick of the seed in use.
  e.run.firstTick = e.run.nextTick;
  OpenLogs(e);
  // Nothing is drawn for a log that cannot be opened.
  if (!e.run.logFailed) (void)Tick(e);
  CloseLogs(e);
  e.run.busy = false;
  return TakeFailures(e);
}

}  // namespace qz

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
    if (!ReadyToDraw(e)) {
      e.run.running = false;  // reported by the build
      return {};
    }
    if (!e.run.running || e.run.TickEnded()) return {};
    e.drawingPool = std::make_unique<DrawingPool>(e, e.drawThreads);
  }
  const FiledTicks filed =
      FileDrawnTicks(e, *e.drawingPool, kTimerFiling, [&e] { return e.run.running && !e.run.logFailed && !e.run.stopRequested; });
  if (filed.failed) {
    // The Run ends as a single engine's would when it cannot pick a placement.
    e.view->FileError(filed.error);
    e.run.running = false;
  }
  return filed.total;
}

}  // namespace

TickOutcome RunGeneratorTick(Engine& e) {
  TickOutcome outcome;
  if (e.run.inTick) return outcome;
  e.run.inTick = true;
  e.run.endTick = false;
  e.run.activity.StoreUnless(Activity::kDrawing, Activity::kStopping);
  const bool underRun = e.run.running;

  if (underRun && e.drawThreads > 1) {
    outcome = FileWorkersTicks(e);
  } else {
    // A failed build or pick has been reported through the view; after a
    // confirmed stop (the build broken) nothing more is drawn.
    const bool ready = ReadyToDraw(e) && !e.run.stopRequested;
    const DrawnTick drawn = ready ? DrawTick(e, e.run.nextTick++) : DrawnTick{};
    if (ready && !drawn.failed) {
      outcome = FileTick(e, drawn);
    } else {
      // Drawing with a template that does not belong to the task would fill
      // stale positions: the Run ends here.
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

void UseDrawThreads(Engine& e, int threads) { e.drawThreads = DrawThreadCount(threads); }

void GeneratorTick(Engine& e) { (void)RunGeneratorTick(e); }

void TimerTick(Engine& e) {
  if (e.run.running) GeneratorTick(e);
}

void StartRun(Engine& e) {
  if (e.run.running) return;
  OpenLogs(e);
  // A log that cannot be opened has been reported; the Run does not start.
  if (e.run.logFailed) {
    CloseLogs(e);
    return;
  }
  e.run.stopRequested = false;
  e.run.running = true;
  e.run.runTries = 0;
  e.run.runResults = 0;
}

void StopRun(Engine& e) {
  if (!e.run.running) return;
  e.run.running = false;
  if (e.run.inTick) {
    EndTickEarly(e);
  } else {
    e.drawingPool.reset();
    CloseLogs(e);
  }
}

void RequestStop(Engine& e) {
  e.run.stopRequested = true;
  e.run.activity = Activity::kStopping;
}

void EndTickEarly(Engine& e) {
  if (e.run.inTick) e.run.endTick = true;
}

void Step(Engine& e) {
  if (e.run.busy || e.run.inTick || e.run.running) return;
  e.run.busy = true;
  e.run.stopRequested = false;
  // A step draws the next tick of the seed in use.
  e.run.firstTick = e.run.nextTick;
  OpenLogs(e);
  // Nothing is drawn for a log that cannot be opened (already reported).
  if (!e.run.logFailed) GeneratorTick(e);
  CloseLogs(e);
  e.run.busy = false;
}

}  // namespace qz

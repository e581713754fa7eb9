#include "run_control.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "drawing_pool.h"
#include "engine.h"
#include "filter.h"
#include "results.h"

namespace qz {

namespace {

// A threaded Run's timer event files drawn ticks for at most this long, so
// that the window's events flow in between.
constexpr auto kFilingStretch = std::chrono::milliseconds(20);
// How long it waits for the workers' first tick when none is queued.
constexpr auto kWaitForTick = std::chrono::milliseconds(5);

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
}

// The filing half of a threaded Run's tick: the workers started at the first
// one (the variants built first, on this engine, as a tick would build them),
// then what they have drawn filed in the order it arrives.
TickOutcome FileDrawnTicks(Engine& e) {
  TickOutcome total;
  if (!e.drawingPool) {
    if (Status failure; !ReadyToDraw(e, failure)) {
      if (!failure) e.run.failures.push_back(failure.error);
      e.run.running = false;
      return total;
    }
    if (!e.run.running || e.run.endTick) return total;
    e.drawingPool = std::make_unique<DrawingPool>(e, e.drawThreads);
  }
  const auto end = std::chrono::steady_clock::now() + kFilingStretch;
  DrawnTick drawn;
  auto wait = kWaitForTick;
  while (e.run.running && !e.run.logFailed && e.drawingPool->Next(drawn, wait)) {
    wait = std::chrono::milliseconds(0);
    if (drawn.failed) {
      // A worker could not pick a placement: the Run ends as a single
      // engine's would.
      e.run.failures.push_back(drawn.error);
      e.run.running = false;
      break;
    }
    const TickOutcome outcome = FileTick(e, drawn);
    // A later step, or a pool started again, goes on after the last tick filed.
    e.run.nextTick = drawn.number + 1;
    total.ran = true;
    total.tries += outcome.tries;
    total.converged |= outcome.converged;
    total.results += outcome.results;
    total.filtered += outcome.filtered;
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return total;
}

// A tick whose failures stay in run.failures for the entry point to return.
TickOutcome Tick(Engine& e) {
  TickOutcome outcome;
  if (e.run.inTick) return outcome;
  e.run.inTick = true;
  e.run.endTick = false;
  const bool underRun = e.run.running;

  if (underRun && e.drawThreads > 1) {
    outcome = FileDrawnTicks(e);
  } else {
    Status failure;
    const bool ready = ReadyToDraw(e, failure);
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

void UseDrawThreads(Engine& e, int threads) {
  if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
  e.drawThreads = std::min(threads, 256);
}

TickOutcome TimerTick(Engine& e) { return e.run.running ? RunGeneratorTick(e) : TickOutcome{}; }

std::vector<Error> StartRun(Engine& e) {
  if (e.run.running) return {};
  OpenLogs(e);
  // A log that cannot be opened: the Run does not start.
  if (e.run.logFailed) {
    CloseLogs(e);
    return TakeFailures(e);
  }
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

void EndTickEarly(Engine& e) {
  if (e.run.inTick) e.run.endTick = true;
}

std::vector<Error> Step(Engine& e) {
  if (e.run.busy || e.run.inTick || e.run.running) return {};
  e.run.busy = true;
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

#include "run_control.h"

#include "engine.h"
#include "filter.h"
#include "results.h"

namespace qz {

TickOutcome RunGeneratorTick(Engine& e) {
  TickOutcome outcome;
  if (e.run.inTick) return outcome;
  e.run.inTick = true;
  e.run.endTick = false;
  const bool underRun = e.run.running;

  // A failed build or pick has been reported through the view.
  const bool ready = ReadyToDraw(e);
  const DrawnTick drawn = ready ? DrawTick(e) : DrawnTick{};
  if (ready && !drawn.failed) {
    outcome = FileTick(e, drawn);
  } else {
    // Drawing with a template that does not belong to the task would fill
    // stale positions: the Run ends here.
    e.run.running = false;
  }

  e.view->ResultsCaptionChanged(ResultsCaption(e));
  FlushLogs(e);
  // A log that failed ends the Run: it would go on saving nothing.
  if (e.run.logFailed) e.run.running = false;
  // A stop that came in during the tick closes the logs now that it is over.
  if (underRun && !e.run.running) CloseLogs(e);
  e.run.endTick = false;
  e.run.inTick = false;
  return outcome;
}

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
  e.run.running = true;
}

void StopRun(Engine& e) {
  if (!e.run.running) return;
  e.run.running = false;
  if (e.run.inTick)
    EndTickEarly(e);
  else
    CloseLogs(e);
}

void EndTickEarly(Engine& e) {
  if (e.run.inTick) e.run.endTick = true;
}

void Step(Engine& e) {
  if (e.run.busy || e.run.inTick || e.run.running) return;
  e.run.busy = true;
  OpenLogs(e);
  // Nothing is drawn for a log that cannot be opened (already reported).
  if (!e.run.logFailed) GeneratorTick(e);
  CloseLogs(e);
  e.run.busy = false;
}

}  // namespace qz

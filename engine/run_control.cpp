#include "run_control.h"

#include "engine.h"
#include "filter.h"
#include "generator.h"
#include "pattern_search.h"
#include "result_list.h"
#include "result_text.h"
#include "variants.h"

namespace qz {

namespace {

constexpr int kTriesPerTick = 1000;

// The variants of the task and the placement for this tick.
// False when nothing can be drawn: an empty task, or a variants file that
// failed (already reported by the build or the pick).
bool PlaceSegments(Engine& e) {
  if (!e.run.variantsReady && !BuildVariants(e)) return false;
  if (!e.run.variantsReady) return false;
  if (e.settings.variantMode == "Many" && !PickVariant(e)) return false;
  return true;
}

}  // namespace

bool SearchesPattern(const Engine& e) { return e.settings.patternSearchOn != 0 && e.smColumns.count > 0; }

void FileConvergedChain(Engine& e, TickOutcome& outcome) {
  ++e.run.RN;
  TracedFold(e);
  if (e.settings.patternSearchOn == 0) {
    WriteChainLines(e, e.triedChain, 0, 0);
    WriteAnalysisLines(e, e.triedChain);
    InsertResultLines(e);
    const int64_t filteredBefore = e.run.filteredCount;
    FilterResult(e);
    outcome.results = 1;
    outcome.filtered = e.run.filteredCount > filteredBefore ? 1 : 0;
  } else if (SearchesPattern(e)) {
    PrepareSearch(e);
    e.preparedChain = e.triedChain;
    RunPatternSearch(e);
    outcome.results = e.search.results;
    outcome.filtered = e.search.filtered;
  }
  // patternSearchOn with an empty pattern: the chain is counted in RN and written nowhere.
}

TickOutcome RunGeneratorTick(Engine& e) {
  TickOutcome outcome;
  if (e.run.inTick) return outcome;
  e.run.inTick = true;
  e.run.endTick = false;
  const bool underRun = e.run.running;

  if (PlaceSegments(e)) {
    outcome.ran = true;
    e.triedChain = e.preparedChain;
    outcome.tries = RunTries(e, kTriesPerTick);
    // A tick ended in its first deep shuffle made no try at all.
    outcome.converged = outcome.tries > 0 && Converged(e);
    if (outcome.converged) FileConvergedChain(e, outcome);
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

// K engines draw ticks on their own threads, each from the tick's own stream;
// one engine files them in tick order, so results are numbered, counted,
// cleared at the threshold and logged exactly as a single engine does it.
#include "batch_engine.h"
#include "drawing_pool.h"
#include "filter.h"
#include "tick_filing.h"

namespace qz::batch {

namespace {

// Waits this long for a tick before the progress line has its turn.
constexpr FilingLimits kPolling{std::chrono::milliseconds(50), std::chrono::milliseconds(50)};

}  // namespace

void RunParallel(Engine& e, StopRules& rules, int threads) {
  // The placements once, as the first tick would build them.
  if (Status failure; !ReadyToDraw(e, failure)) {
    if (!failure) rules.Fail(Describe(failure.error));
    rules.Fail("the task's placements could not be built");
    return;
  }
  DrawingPool pool(e, threads, rules.tickLimit());
  const auto filed = [&](const TickOutcome& outcome) {
    FlushLogs(e);
    rules.Fail(TakeFailures(e));
    rules.Count(outcome);
    rules.ReportProgress();
  };
  while (!rules.Done()) {
    const FiledTicks ticks = FileDrawnTicks(
        e, pool, kPolling, [&rules] { return !rules.Done(); }, filed);
    if (ticks.failed) {
      rules.Fail(Describe(ticks.error));
      break;
    }
    if (!ticks.total.ran) rules.ReportProgress();
  }
  // Ticks still in the queue or being drawn are dropped uncounted.
  pool.Stop();
}

}  // namespace qz::batch

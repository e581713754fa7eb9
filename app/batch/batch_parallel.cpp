// K engines draw ticks on their own threads, each from the tick's own stream;
// one engine files them in tick order, so results are numbered, counted,
// cleared at the threshold and logged exactly as a single engine does it.
#include "batch_engine.h"
#include "drawing_pool.h"
#include "filter.h"
#include "tick.h"

namespace qz::batch {

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(50);

void File(Engine& e, const DrawnTick& tick, StopRules& rules) {
  const TickOutcome outcome = FileTick(e, tick);
  FlushLogs(e);
  rules.Fail(TakeFailures(e));
  rules.Count(outcome);
  DropResultLists(e);
}

}  // namespace

void RunParallel(Engine& e, StopRules& rules, int threads) {
  // The placements once, as the first tick would build them.
  if (Status failure; !ReadyToDraw(e, failure)) {
    if (!failure) rules.Fail(Describe(failure.error));
    rules.Fail("the task's placements could not be built");
    return;
  }
  DrawingPool pool(e, threads, rules.tickLimit());
  DrawnTick tick;
  while (!rules.Done()) {
    if (!pool.Next(tick, kPollEvery)) {
      rules.ReportProgress();
      continue;
    }
    if (tick.failed) {
      rules.Fail(Describe(tick.error));
      break;
    }
    File(e, tick, rules);
    rules.ReportProgress();
  }
  // Ticks still in the queue or being drawn are dropped uncounted.
  pool.Stop();
}

}  // namespace qz::batch

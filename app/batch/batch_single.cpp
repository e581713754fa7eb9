// One engine, ticking as the program's timer does: with a given seed the
// output is the same every time.
#include "batch_engine.h"

namespace qz::batch {

void RunSingle(Engine& e, StopRules& rules) {
  for (;;) {
    const TickOutcome outcome = RunGeneratorTick(e);
    rules.Fail(outcome.failures);
    // A tick cut short by a stop is not counted, nor its tries: the run
    // ends before it, and a later part from the next tick draws it whole.
    if (outcome.cut) return;
    if (!outcome.ran) {
      rules.Fail("the run stopped: the task's placements could not be built");
      return;
    }
    rules.Count(outcome);
    if (rules.Done()) return;
    rules.ReportProgress();
  }
}

}  // namespace qz::batch

// SPDX-License-Identifier: GPL-3.0-or-later
// Directed drawing on the task "** " of the default deck: trials, clusters
// and hits per CPU-second for a transit limit and an ending size, on fixed
// seeds. The Random mode's rate to compare with is its converged chains per
// CPU-second (BM_Tries) times the share of them within the limit.
#include <benchmark/benchmark.h>

#include "directed_run.h"
#include "engine.h"
#include "random.h"
#include "task.h"

namespace {

// Arguments: the transit limit, the ending size (0: the rule's), the number
// of static cards asked for (the first cards of the first suit).
void BM_Directed(benchmark::State& state) {
  qz::Engine e;
  qz::ParseTaskTemplate("** ", e.taskTemplate);
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = uint8_t(state.range(0));
  for (int j = 0; j < int(state.range(2)); ++j) e.settings.smPattern[0][j] = 1;
  qz::DirectedPlan plan;
  if (!qz::PlanDirected(e.settings, e.deck, e.preparedChain, e.taskTemplate, plan)) {
    state.SkipWithError("no plan");
    return;
  }
  if (state.range(1) > 0) plan.ending = int(state.range(1));
  e.random.Seed(12345);
  int64_t trials = 0, clusters = 0, hits = 0;
  for (auto _ : state) {
    const qz::DirectedTickDraw draw = qz::DrawDirectedTrials(e.random, plan, qz::kDirectedTrialsPerTick);
    trials += draw.trials;
    clusters += draw.clusters;
    hits += int64_t(draw.hits.size());
  }
  state.counters["d"] = plan.ending;
  state.counters["trials/s"] = benchmark::Counter(double(trials), benchmark::Counter::kIsRate);
  state.counters["clusters/s"] = benchmark::Counter(double(clusters), benchmark::Counter::kIsRate);
  state.counters["hits/s"] = benchmark::Counter(double(hits), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Directed)
    ->ArgsProduct({{3, 5}, {0, 5, 6, 7, 8, 9, 10}, {0}})
    ->Args({5, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

}  // namespace

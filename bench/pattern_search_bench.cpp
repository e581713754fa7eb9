// SPDX-License-Identifier: GPL-3.0-or-later
// Results per second of the pattern search, logs off: each result is
// relabelled, traced, written, put on the list and filtered.
#include <benchmark/benchmark.h>

#include "chain.h"
#include "engine.h"
#include "pattern_search.h"
#include "reference_tries.h"
#include "task.h"
#include "tries.h"

namespace {

// A converged chain of the whole deck in triedChain, traced, from a fixed seed.
void ConvergedChain(qz::Engine& e) {
  qz::ParseTaskTemplate("** ", e.taskTemplate);
  e.random.Seed(2024);
  e.triedChain = e.preparedChain;
  while (qz::test::TriesOnEngine(e, 1000) == 1000 && !qz::Converged(e.foldCopy)) {
  }
  qz::TraceFold(e.triedChain, e.foldCopy);
}

void BM_PatternSearch(benchmark::State& state) {
  qz::Engine e;
  e.settings.autosaveAll = 0;
  e.settings.autosaveFiltered = 0;
  // Two pattern columns: up to 9 * 8 assignments for each of 24 permutations.
  e.settings.smPattern[0][0] = 1;
  e.settings.smPattern[1][4] = 2;
  e.smColumns = qz::CompactSmPattern(e.settings, e.deck);
  ConvergedChain(e);
  qz::PrepareSearch(e.settings, e.deck, e.smColumns, e.triedChain, e.search);
  e.preparedChain = e.triedChain;
  int64_t results = 0;
  for (auto _ : state) {
    e.RunPatternSearch();
    results += e.search.results;
  }
  state.counters["results/s"] = benchmark::Counter(double(results), benchmark::Counter::kIsRate);
  state.counters["per search"] = double(e.search.results);
}
BENCHMARK(BM_PatternSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What the run statistics cost a Run: generator ticks on the numbering engine
// with and without the statistics sink, at a shallow and at the default
// shuffling depth (the logs off, so that the sink is what differs).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine.h"
#include "run_control.h"
#include "run_stats.h"
#include "task.h"

namespace {

// An engine on the task "** " whose files (the placements) go to a scratch folder.
void Prepare(qz::Engine& e, int depth, uint64_t seed) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-run-stats";
  std::filesystem::create_directories(dir);
  e.paths = qz::Paths::In(dir.string());
  e.settings.shuffleDepth = depth;
  e.settings.autosaveAll = 0;
  e.settings.autosaveFiltered = 0;
  e.task = "** ";
  e.random.Seed(seed);
}

void BM_TicksWithStats(benchmark::State& state) {
  qz::Engine e;
  Prepare(e, int(state.range(0)), 2024);
  qz::RunStatsSink sink;
  qz::ResultSinks::Registration joined;
  if (state.range(1) != 0) joined = e.resultSinks.Add(sink);
  int64_t tries = 0, results = 0;
  for (auto _ : state) {
    const qz::TickOutcome outcome = e.RunGeneratorTick();
    tries += outcome.tries;
    results += outcome.results;
  }
  benchmark::DoNotOptimize(sink.stats().results);
  state.counters["tries/s"] = benchmark::Counter(double(tries), benchmark::Counter::kIsRate);
  state.counters["results/s"] = benchmark::Counter(double(results), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksWithStats)
    ->ArgNames({"depth", "stats"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// The sink alone, per filed result.
void BM_StatsSinkPerResult(benchmark::State& state) {
  qz::Engine e;
  Prepare(e, 10, 7);
  while (!e.RunGeneratorTick().converged) {
  }
  qz::RunStatsSink sink;
  std::string_view lines[1];
  const qz::FiledResult filed{e.filingRecord, lines, true, 0, e.settings, e.deck, e.task, e.run};
  for (auto _ : state) sink.ResultFiled(filed);
  benchmark::DoNotOptimize(sink.stats().results);
}
BENCHMARK(BM_StatsSinkPerResult);

}  // namespace

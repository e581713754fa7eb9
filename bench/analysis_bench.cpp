// SPDX-License-Identifier: GPL-3.0-or-later
// Results per second of the analysis of a converged chain (traced fold, result
// lines, insertion into the lists, filter test) and the memory that the list of
// all results takes per result.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "chain.h"
#include "engine.h"
#include "filter.h"
#include "reference_tries.h"
#include "result_list.h"
#include "result_text.h"
#include "task.h"
#include "tries.h"

namespace {

// Converged 36-card chains drawn from a fixed seed with the task "** ".
const std::vector<qz::Chain>& ConvergedChains() {
  static const std::vector<qz::Chain> pool = [] {
    qz::Engine e;
    qz::ParseTaskTemplate("** ", e.taskTemplate);
    e.random.Seed(20240601);
    std::vector<qz::Chain> chains;
    while (chains.size() < 64) {
      e.triedChain = e.preparedChain;
      qz::test::TriesOnEngine(e, 1000000);
      if (qz::Converged(e.foldCopy)) chains.push_back(e.triedChain);
    }
    return chains;
  }();
  return pool;
}

// settings: 0 = defaults (no marks), 1 = transit and static marks on.
void Configure(qz::Engine& e, int marks, bool clearAtThreshold) {
  e.settings.autosaveAll = 0;
  e.settings.autosaveFiltered = 0;
  e.settings.clearAtThreshold = clearAtThreshold ? 1 : 0;
  e.settings.markTransits = marks;
  e.settings.markStatic = marks ? 2 : 0;
}

// One result as the run step files it.
// Returns the lines it put on the list.
inline int FileResult(qz::Engine& e, const qz::Chain& chain, bool filter) {
  e.triedChain = chain;
  qz::ClearTrace(e.triedChain);
  qz::TraceFold(e.triedChain, e.foldCopy);
  ++e.run.RN;
  qz::ResultRecord& result = e.filingRecord;
  qz::WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, result);
  qz::WriteAnalysisLines(e.settings, e.deck, e.triedChain, result);
  const int inserted = e.InsertResultLines(result);
  if (filter) e.FilterResult(result);
  return inserted;
}

// Args: marks, threshold clearing on. With clearing off both lists grow, so
// the run is held to a fixed count.
void BM_AnalysisPipeline(benchmark::State& state) {
  const auto& pool = ConvergedChains();
  qz::Engine e;
  Configure(e, int(state.range(0)), state.range(1) != 0);
  size_t k = 0;
  for (auto _ : state) {
    FileResult(e, pool[k++ & 63], true);
  }
  state.counters["results/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["filtered"] = double(e.run.filteredCount);
}
BENCHMARK(BM_AnalysisPipeline)->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysisPipeline)->Args({0, 0})->Args({1, 0})->Iterations(500000)->Unit(benchmark::kMicrosecond);

// The same with the SM pattern test failing for most results, so that only
// AllResults grows: the cost of the filter test without the copy.
void BM_AnalysisFilterRejects(benchmark::State& state) {
  const auto& pool = ConvergedChains();
  qz::Engine e;
  Configure(e, 0, true);
  e.settings.smPattern[0][0] = 1;
  e.settings.smPattern[1][1] = 2;
  size_t k = 0;
  for (auto _ : state) FileResult(e, pool[k++ & 63], true);
  state.counters["results/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalysisFilterRejects)->Unit(benchmark::kMicrosecond);

// Peak resident memory of the process in bytes (VmHWM), 0 when unknown.
double PeakRss() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtod(line + 6, nullptr);
  std::fclose(f);
  return kb * 1024;
}

// One million results held in AllResults, clearing off. Args: marks, filter
// test run (every result passes, so FilteredResults holds them all too).
// Counters: the bytes of AllResults, per result, and the peak RSS of the
// process, which shows both lists (the filtered one shares the text): run one
// case per process to read it, e.g. --benchmark_filter=Memory/0/0.
void BM_MillionResultsMemory(benchmark::State& state) {
  const auto& pool = ConvergedChains();
  constexpr int kResults = 1000000;
  for (auto _ : state) {
    qz::Engine e;
    Configure(e, int(state.range(0)), false);
    const bool filter = state.range(1) != 0;
    int64_t lines = 0;
    for (int k = 0; k < kResults; ++k) {
      lines += FileResult(e, pool[size_t(k) & 63], filter);
    }
    const double bytes = double(e.allResults.MemoryBytes());
    state.counters["all_MB"] = bytes / 1e6;
    state.counters["bytes/result"] = bytes / kResults;
    state.counters["lines/result"] = double(lines) / kResults;
    state.counters["peak_RSS_MB"] = PeakRss() / 1e6;
  }
}
BENCHMARK(BM_MillionResultsMemory)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

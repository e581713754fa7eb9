// SPDX-License-Identifier: GPL-3.0-or-later
// Results per second of the pattern search with both logs on, written to files
// in a temporary directory: the cost of the logs is the gap between this and
// `--benchmark_filter=PatternSearch$`.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "chain.h"
#include "engine.h"
#include "filter.h"
#include "pattern_search.h"
#include "reference_tries.h"
#include "task.h"
#include "tries.h"

namespace {

void BM_PatternSearchLogged(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-logs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  qz::Engine e;
  e.paths = qz::Paths::In(dir.string());
  e.settings.autosaveAll = 1;
  e.settings.autosaveFiltered = 1;
  // The same two pattern columns as the search benchmark.
  e.settings.smPattern[0][0] = 1;
  e.settings.smPattern[1][4] = 2;
  e.smColumns = qz::CompactSmPattern(e.settings, e.deck);
  qz::ParseTaskTemplate("** ", e.taskTemplate);
  e.random.Seed(2024);
  e.triedChain = e.preparedChain;
  while (qz::test::TriesOnEngine(e, 1000) == 1000 && !qz::Converged(e.foldCopy)) {
  }
  qz::TraceFold(e.triedChain, e.foldCopy);
  qz::PrepareSearch(e.settings, e.deck, e.smColumns, e.triedChain, e.search);
  e.preparedChain = e.triedChain;
  int64_t results = 0;
  e.OpenLogs();
  for (auto _ : state) {
    e.RunPatternSearch();
    e.FlushLogs();
    results += e.search.results;
    // The logs emptied now and then, so that the disk does not fill up.
    if (std::filesystem::file_size(e.paths.allLog) > (256u << 20)) {
      state.PauseTiming();
      std::filesystem::resize_file(e.paths.allLog, 0);
      std::filesystem::resize_file(e.paths.filteredLog, 0);
      state.ResumeTiming();
    }
  }
  e.CloseLogs();
  state.counters["results/s"] = benchmark::Counter(double(results), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PatternSearchLogged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

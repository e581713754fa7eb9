// SPDX-License-Identifier: GPL-3.0-or-later
// Results per second of qzc-batch without a database, with --db, and with
// --db-filtered under a filter that keeps about 1 % of the results (L(F) at
// most 8 for the task "** "), side by side, at the default shuffle depth and
// at depth 10: `qz-bench --benchmark_filter=Store`. Storing is meant to cost
// at most a tenth of the rate, and storing the filtered results under 2 %.
#include <cstdlib>
#include <string>

#include "batch_runs.h"

namespace {

enum Storing { kNone, kEvery, kFiltered };

void BM_StoreResults(benchmark::State& state) {
  const auto storing = Storing(state.range(0));
  // The filter is on in every case, so that only the storing differs.
  const std::string config =
      "rq_asa = 0\r\nrq_asf = 0\r\nrq_lf = 1\r\nlf_t = 8\r\nsd_t = " + std::to_string(state.range(1)) + "\r\n";
  const qz::bench::BatchFolder folder("qz-bench-store", config);
  qz::batch::Options options;
  options.config = folder.file("qzc.cfg");
  // QZ_BENCH_SECONDS lengthens the runs for a figure: the last batch is
  // written after the run stops, and weighs less in a longer run.
  const char* seconds = std::getenv("QZ_BENCH_SECONDS");
  options.seconds = seconds != nullptr ? std::atof(seconds) : 3;
  options.threads = int(state.range(2));
  if (storing != kNone) options.db = folder.file("r.db");
  options.dbFiltered = storing == kFiltered;
  const qz::bench::BatchRuns runs = qz::bench::RunBatches(state, options);
  state.counters["results/s"] = double(runs.totals.results) / runs.totals.seconds;
  // On a busy machine the wall-clock rate shows the cores that were free; the
  // rate per CPU second shows what storing costs.
  state.counters["results/cpu-s"] = double(runs.totals.results) / runs.cpuSeconds;
  // The share of the results the filter keeps (--db-filtered stores those).
  state.counters["kept %"] = 100.0 * double(runs.totals.filtered) / double(runs.totals.results);
  state.SetLabel(storing == kNone ? "no database" : storing == kEvery ? "--db" : "--db-filtered");
}
BENCHMARK(BM_StoreResults)
    ->ArgNames({"db", "depth", "threads"})
    ->Args({kNone, 1000, 2})
    ->Args({kEvery, 1000, 2})
    ->Args({kFiltered, 1000, 2})
    ->Args({kNone, 10, 1})
    ->Args({kEvery, 10, 1})
    ->Args({kNone, 10, 2})
    ->Args({kEvery, 10, 2})
    ->Args({kFiltered, 10, 2})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

// Results per second of qzc-batch at shuffle depth 10, without and with the
// results database (--db), side by side: `qz-bench --benchmark_filter=Store`.
// Storing is meant to cost at most a tenth of the rate.
#include <cstdlib>

#include "batch_runs.h"

namespace {

void BM_StoreResults(benchmark::State& state) {
  const bool withDb = state.range(0) != 0;
  const qz::bench::BatchFolder folder("qz-bench-store", "rq_asa = 0\r\nrq_asf = 0\r\nsd_t = 10\r\n");
  qz::batch::Options options;
  options.config = folder.file("qzc.cfg");
  // QZ_BENCH_SECONDS lengthens the runs for a figure: the last batch is
  // written after the run stops, and weighs less in a longer run.
  const char* seconds = std::getenv("QZ_BENCH_SECONDS");
  options.seconds = seconds != nullptr ? std::atof(seconds) : 3;
  options.threads = int(state.range(1));
  if (withDb) options.db = folder.file("r.db");
  const qz::bench::BatchRuns runs = qz::bench::RunBatches(state, options);
  state.counters["results/s"] = double(runs.totals.results) / runs.totals.seconds;
  // On a busy machine the wall-clock rate shows the cores that were free; the
  // rate per CPU second shows what storing costs.
  state.counters["results/cpu-s"] = double(runs.totals.results) / runs.cpuSeconds;
  state.SetLabel(withDb ? "--db" : "no database");
}
BENCHMARK(BM_StoreResults)
    ->ArgNames({"db", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Tries per second of qzc-batch with one engine and with several, logs off:
// `qz-bench --benchmark_filter=Batch` prints both; their ratio is the gain
// from the threads.
#include "batch_runs.h"

namespace {

void BM_BatchTries(benchmark::State& state) {
  const qz::bench::BatchFolder folder("qz-bench-batch", "rq_asa = 0\r\nrq_asf = 0\r\n");
  qz::batch::Options options;
  options.config = folder.file("qzc.cfg");
  options.seconds = 2;
  options.threads = int(state.range(0));
  const qz::bench::BatchRuns runs = qz::bench::RunBatches(state, options);
  state.counters["tries/s"] = double(runs.totals.tries) / runs.totals.seconds;
  // On a busy machine the wall-clock rate shows the cores that were free; the
  // rate per CPU second shows what the threads cost (equal rates: no loss).
  state.counters["tries/cpu-s"] = double(runs.totals.tries) / runs.cpuSeconds;
}
BENCHMARK(BM_BatchTries)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Results per second of qzc-batch at shuffle depth 10, without and with the
// results database (--db), side by side: `qz-bench --benchmark_filter=Store`.
// Storing is meant to cost at most a tenth of the rate.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "batch_runner.h"

namespace {

// CPU seconds of every thread of the process so far (the store's writer too).
double ProcessCpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_StoreResults(benchmark::State& state) {
  const bool withDb = state.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-store";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string config = (dir / "qzc.cfg").string();
  std::ofstream(config, std::ios::binary) << "rq_asa = 0\r\nrq_asf = 0\r\nsd_t = 10\r\n";
  qz::batch::Options options;
  options.config = config;
  options.task = "** ";
  options.seconds = 3;
  options.seed = 77;
  options.threads = int(state.range(1));
  if (withDb) options.db = (dir / "r.db").string();
  int64_t results = 0;
  double seconds = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const qz::batch::Outcome outcome = qz::batch::Run(options, {});
    if (outcome.exitCode != 0) state.SkipWithError(outcome.error.c_str());
    results += outcome.totals.results;
    seconds += outcome.totals.seconds;
  }
  state.counters["results/s"] = double(results) / seconds;
  // On a busy machine the wall-clock rate shows the cores that were free; the
  // rate per CPU second shows what storing costs.
  state.counters["results/cpu-s"] = double(results) / (ProcessCpuSeconds() - cpuBefore);
  state.SetLabel(withDb ? "--db" : "no database");
  std::filesystem::remove_all(dir);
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

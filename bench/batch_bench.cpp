// Tries per second of qzc-batch with one engine and with several, logs off:
// `qz-bench --benchmark_filter=Batch` prints both; their ratio is the gain
// from the threads.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "batch_runner.h"

namespace {

// CPU seconds of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_BatchTries(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-batch";
  std::filesystem::create_directories(dir);
  const std::string config = (dir / "qzc.cfg").string();
  std::ofstream(config, std::ios::binary) << "rq_asa = 0\r\nrq_asf = 0\r\n";
  qz::batch::Options options;
  options.config = config;
  options.task = "** ";
  options.seconds = 2;
  options.seed = 77;
  options.threads = int(state.range(0));
  int64_t tries = 0;
  double seconds = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const qz::batch::Outcome outcome = qz::batch::Run(options, {});
    if (outcome.exitCode != 0) state.SkipWithError(outcome.error.c_str());
    tries += outcome.totals.tries;
    seconds += outcome.totals.seconds;
  }
  state.counters["tries/s"] = double(tries) / seconds;
  // On a busy machine the wall-clock rate shows the cores that were free; the
  // rate per CPU second shows what the threads cost (equal rates: no loss).
  state.counters["tries/cpu-s"] = double(tries) / (ProcessCpuSeconds() - cpuBefore);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchTries)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

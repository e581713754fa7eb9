// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch runs as the iterations of a benchmark, in a scratch folder of
// their own with a configuration file written for them.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "batch_runner.h"
#include "platform.h"

namespace qz::bench {

// CPU seconds of every thread of the process so far.
inline double ProcessCpuSeconds() { return sys::ProcessCpuSeconds(); }

// A scratch folder holding qzc.cfg with `config` (its other lines the
// defaults); removed with the object.
class BatchFolder {
 public:
  BatchFolder(const char* name, const std::string& config) : dir_(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(file("qzc.cfg"), std::ios::binary) << config;
  }
  ~BatchFolder() { std::filesystem::remove_all(dir_); }
  BatchFolder(const BatchFolder&) = delete;
  BatchFolder& operator=(const BatchFolder&) = delete;
  std::string file(const char* name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// What the iterations' runs made in all, and the CPU seconds they took on
// every thread.
struct BatchRuns {
  qz::batch::Totals totals;
  double cpuSeconds = 0;
};

// One run of `options` per iteration: the task "** " seeded with 77.
inline BatchRuns RunBatches(benchmark::State& state, qz::batch::Options options) {
  options.task = "** ";
  options.seed = 77;
  BatchRuns runs;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const qz::batch::Outcome outcome = qz::batch::Run(options, {});
    if (outcome.exitCode != 0) state.SkipWithError(outcome.error.c_str());
    runs.totals.tries += outcome.totals.tries;
    runs.totals.results += outcome.totals.results;
    runs.totals.filtered += outcome.totals.filtered;
    runs.totals.seconds += outcome.totals.seconds;
  }
  runs.cpuSeconds = ProcessCpuSeconds() - cpuBefore;
  return runs;
}

}  // namespace qz::bench

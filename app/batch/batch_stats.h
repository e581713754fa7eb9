// SPDX-License-Identifier: GPL-3.0-or-later
// --stats: the run's statistics kept by a result sink on the numbering engine
// and written as JSON at the end of the run, and every --stats-every seconds
// (at the first result filed once that time has passed: the counts change
// only when a result is filed).
#pragma once

#include <chrono>

#include "batch_engine.h"
#include "run_stats.h"

namespace qz::batch {

class StatsFile : public ResultSink {
 public:
  StatsFile(const Options& options, StopRules& rules) : options_(options), rules_(rules) {}
  StatsFile(const StatsFile&) = delete;
  StatsFile& operator=(const StatsFile&) = delete;

  // With --stats: the sink joins e's, and the file is written once with no
  // result, so that a file that cannot be written stops the run before it starts.
  Status Start(Engine& e);
  // The sink leaves the engine's; the file is written with the final counts.
  Status Finish();

  void ResultFiled(const FiledResult& result) override;

 private:
  Status Write(bool finished);

  const Options& options_;
  StopRules& rules_;
  RunStatsSink sink_;
  const Engine* engine_ = nullptr;
  Clock::time_point nextWrite_{};
  ResultSinks::Registration joined_;  // last: leaves before the sink goes
};

}  // namespace qz::batch

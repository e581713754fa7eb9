// SPDX-License-Identifier: GPL-3.0-or-later
// The results database in qzc-batch: a run's results stored as they are filed
// (--db), a log read back into it (--import) and parts merged (--merge).
#pragma once

#include <cstdint>

#include "batch_engine.h"
#include "results_store.h"
#include "run_row.h"

namespace qz::batch {

// The store of a run with --db (nothing without it), attached to the engine
// that files the results. A failure of the database ends the run.
class DatabaseRun : public ResultSink {
 public:
  DatabaseRun(const Options& options, StopRules& rules) : options_(options), rules_(rules) {}
  // Opens the database and begins the run's row.
  Status Start(Engine& e, int threads, uint64_t seed);
  // Detaches the store, commits what is left and completes the run's row.
  void Finish(const Totals& totals);
  // Stores the result; a failure of storing fails the run at once.
  void ResultFiled(const FiledResult& result) override;

 private:
  const Options& options_;
  StopRules& rules_;
  store::ResultsStore store_;
  store::RunRow row_{store_};
  ResultSinks::Registration joined_;  // last: leaves before the store closes
};

// --import LOG --db FILE, on an engine prepared with the settings.
Outcome ImportIntoDatabase(Engine& e, const Options& options, const Hooks& hooks);
// --merge PARTS... --db FILE.
Outcome MergeIntoDatabase(const Options& options, const Hooks& hooks);

}  // namespace qz::batch

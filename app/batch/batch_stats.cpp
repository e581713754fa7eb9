// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_stats.h"

#include "directed_run.h"
#include "engine.h"
#include "run_stats_json.h"

namespace qz::batch {

// Keeps a JSON file of the run's statistics up to date while results are filed. Start binds the
// sink to the engine's state, writes the file once, and registers for results only if that write
// worked. ResultFiled then feeds the sink and rewrites the file when the interval has passed, and
// Finish unregisters before the closing write. Tick and try counts are read from the shared stop
// rules at each write.
Status StatsFile::Start(Engine& e) {
  if (!options_.stats) return Status::Ok();
  sink_.Reset(e.settings, e.deck, e.run);
  engine_ = &e;
  if (Status written = Write(false); !written) return written;
  joined_ = e.resultSinks.Add(*this);
  if (options_.statsEvery > 0)
    nextWrite_ =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.statsEvery));
  return Status::Ok();
}

Status StatsFile::Finish() {
  // Start registers as its last step that can matter here, so no registration means no --stats or
  // a failed first write.
  if (!joined_.joined()) return Status::Ok();
  joined_.Reset();
  return Write(true);
}

void StatsFile::ResultFiled(const FiledResult& result) {
  sink_.ResultFiled(result);
  if (options_.statsEvery <= 0) return;
  const auto now = Clock::now();
  if (now < nextWrite_) return;
  // Counted from now, not from the missed time: due at 10 s with a 10 s interval, a result at 25 s
  // moves the next write to 35 s.
  nextWrite_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.statsEvery));
  if (const Status written = Write(false); !written)
    rules_.Fail(Refusal("cannot write the statistics: ", written.error));
}

Status StatsFile::Write(bool finished) {
  const Totals totals = rules_.totals();
  StatsRunInfo run;
  run.task = totals.task;
  run.seed = std::to_string(totals.seed);
  run.firstTick = totals.firstTick;
  run.ticks = totals.ticks;
  run.tries = totals.tries;
  run.seconds = totals.seconds;
  run.finished = finished;
  if (engine_ != nullptr && DrawsDirected(engine_->settings, engine_->deck)) {
    run.directed = true;
    run.clusters = engine_->run.directedClusters;
    run.ending = engine_->run.directedEnding;
    run.faults = engine_->run.directedFaults;
  }
  return WriteRunStatsJson(*options_.stats, sink_.stats(), &run);
}

}  // namespace qz::batch

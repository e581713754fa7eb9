// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a batch run on the engine: preparing it as the program starts,
// deciding when to stop, and ticking the Run until then.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_report.h"
#include "engine.h"
#include "run_control.h"

namespace qz::batch {

using Clock = std::chrono::steady_clock;

// Decides when the run ends and keeps its totals; touched by one thread only.
class StopRules {
 public:
  StopRules(const Options& options, const Hooks& hooks);

  void Count(const TickOutcome& outcome);
  // The first failure is the run's; later ones are not kept.
  void Fail(const Status& failure);
  // A line for standard error that does not end the run.
  void Warn(const std::string& line) const;
  // The files that failed, as engine calls return them; the first one is the
  // run's failure.
  void Fail(const Failures& failures);
  bool failed() const { return !status_; }
  // The run's first failure; ok while there is none.
  const Status& status() const { return status_; }
  bool Interrupted() const { return hooks_.interrupt && hooks_.interrupt->load(std::memory_order_relaxed); }
  bool TimeUp() const;
  // Stop now, whatever the tick in hand: Ctrl+C, the time, a failure.
  bool Urgent() const { return Interrupted() || TimeUp() || failed(); }
  // After a tick: whether the run ends here.
  bool Done() const;
  // The results limit, counting the search in progress as well.
  bool ResultsReached(int64_t inSearch) const;
  void ReportProgress(int64_t inSearch = 0);
  Totals totals() const;
  // The ticks the run may draw: --ticks, else the ticks of the seed left
  // from --first-tick on.
  int64_t tickLimit() const { return options_.ticks > 0 ? options_.ticks : kTicksPerSeed - options_.firstTick; }
  // A stop request (Ctrl+C, SIGTERM, SIGHUP) ended the run before the stop
  // condition it was given: its ticks are whole, but fewer than asked for.
  bool StoppedEarly() const;
  void SetTask(std::string task) { task_ = std::move(task); }
  void SetSeed(uint64_t seed) { seed_ = seed; }

 private:
  const Options& options_;
  const Hooks& hooks_;
  Clock::time_point start_;
  Clock::time_point nextProgress_;
  Totals totals_;
  Status status_;
  std::string task_;
  uint64_t seed_ = 0;
};

// The engine's window interface in a batch run: each step of the build, of a
// deep shuffle or of the search checks the stop rules (an urgent stop
// ends the tick in hand as the window's Stop does).
class BatchView : public EngineView {
 public:
  BatchView(Engine& e, StopRules& rules) : e_(e), rules_(rules) {}
  void WorkProgressed() override;
  void LogMended(const LogMend& mend) override;

 private:
  Engine& e_;
  StopRules& rules_;
};

// "path: message (error N)" (the engine's own description of a failed file).
using qz::Describe;

// A failure worded as what the run was doing when `error` stopped it:
// "cannot write the statistics: " and the error described.
Status Refusal(const std::string& doing, const Error& error);

// What is left once the engine is prepared: the run, or nothing
// (--write-config has written its file).
enum class Next { kRun, kDone };
struct Prepared {
  Status status;  // why the engine could not be prepared; ok otherwise
  Next next = Next::kRun;
};
// The program's start-up (StartUp, without creating the logs) with the
// configuration --config names, the result lists off; then --write-config, or
// the task loaded and checked.
Prepared PrepareEngine(Engine& e, const Options& options, const Hooks& hooks);

// Removes from the working directory the placements files variants.<pid> that
// no run holds locked any more (runs killed before they could remove theirs),
// and only those that read as placements files: a user's file of such a
// name is left alone.
void RemoveStalePlacements();
// Whether `path` names a file in the working directory that the clean-up
// above may take: variants.<digits>, the digits a process id.
bool IsPlacementsName(const std::string& path);

// The run on an engine prepared with its Run started, ticked through the
// engine's own driver on `threads` drawing threads (as DrawThreadCount gave
// them) until the stop rules end it: each tick filed is counted as it is
// filed; a tick cut short by a stop is not counted, nor its tries. With a given seed the logs are the same for any
// number of threads.
void DriveRun(Engine& e, StopRules& rules, int threads);

}  // namespace qz::batch

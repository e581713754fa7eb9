// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under the lists: while a Run or a step works, its pace
// (tries and results per second over the last second, once a second has been
// measured; its counts until then), the time it has run and the sizes of the
// logs it writes, and its seed; while the placements are listed, how many
// there are so far of how many; after a Run, what it did.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

namespace qz {
struct Engine;
}

class RunStatus {
  Q_DECLARE_TR_FUNCTIONS(RunStatus)

 public:
  using Clock = std::chrono::steady_clock;
  // `now` tells the time (the steady clock; a test's own clock).
  explicit RunStatus(const qz::Engine& engine, std::function<Clock::time_point()> now = Clock::now)
      : e_(engine), now_(std::move(now)) {}

  // A Run began / ended.
  void Started();
  void Stopped();
  // A step began / ended, having drawn `tries` and filed `results`: a step
  // is not counted in the Run's counters.
  void StepStarted();
  void StepStopped(int64_t tries, int64_t results);
  // The line as it is now; `listing` while the placements are being listed.
  // Called on the status clock, a few times a second.
  QString Line(bool listing);

  bool working() const { return working_; }
  int64_t tries() const { return tries_; }
  int64_t results() const { return results_; }

 private:
  // The Run's own counters, which go on across the clearings of the lists.
  void Count();
  QString Seed() const;

  const qz::Engine& e_;
  std::function<Clock::time_point()> now_;
  bool working_ = false;
  bool ran_ = false;
  bool step_ = false;
  Clock::time_point started_{};
  double seconds_ = 0;
  int64_t tries_ = 0, results_ = 0;
  // The pace, over the last second or so.
  Clock::time_point paceFrom_{};
  int64_t paceTries_ = 0, paceResults_ = 0;
  double triesPerSecond_ = 0, resultsPerSecond_ = 0;
  bool paced_ = false;  // a whole second has been measured
};

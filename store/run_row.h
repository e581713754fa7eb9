// SPDX-License-Identifier: GPL-3.0-or-later
// The runs row of one Run, kept the same way by qzc-batch and the window:
// begun when the Run starts, its totals kept as it goes, and ended with how
// the Run ended.
#pragma once

#include <cstdint>
#include <string>

#include "results_store.h"
#include "status.h"

namespace qz::store {

// How a Run ended, as its runs row records it: a failure first, whatever
// else happened; then a stop asked for from outside the Run (Ctrl+C or a
// signal in qzc-batch, Stop in the window) before the Run came to its own
// end; else done.
struct RunEnd {
  std::string failure;  // the first failure's reason; empty: none
  bool stopRequested = false;
};
// "done", "interrupted" or "failed: <reason>".
std::string OutcomeOf(const RunEnd& end);

// The row of one Run in `store`, which the caller keeps open for as long as
// the row is. The results are counted by the store as they are filed; the
// ticks and tries are the Run's own.
class RunRow {
 public:
  explicit RunRow(ResultsStore& store) : store_(store) {}

  // Begins the row with the settings and the task in effect in `e` (a row
  // still open in the store is ended first).
  Status Begin(const Engine& e, const RunRecord& record);
  bool open() const { return begun_ && store_.runOpen(); }
  // The Run's totals so far: the ticks it drew and the tries it made.
  void SetTotals(int64_t ticks, int64_t tries) {
    ticks_ = ticks;
    tries_ = tries;
  }
  // The first failure is the Run's reason; later ones are not kept.
  void Fail(std::string reason);
  void Fail(const Error& error) { Fail(Describe(error)); }
  void StopRequested() { end_.stopRequested = true; }
  bool failed() const { return !end_.failure.empty(); }
  // What the row's end records: the totals and the outcome.
  RunTotals Totals() const;
  // Ends the row (commits what is left, then end time, totals and outcome);
  // EndAndClose closes the store as well.
  Status End();
  Status EndAndClose();
  // Takes the row back: a Run that failed before it drew anything.
  Status Discard();

 private:
  ResultsStore& store_;
  bool begun_ = false;
  int64_t ticks_ = 0;
  int64_t tries_ = 0;
  RunEnd end_;
};

}  // namespace qz::store

// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_row.h"

#include <utility>

namespace qz::store {

// Gathers a run's totals and ending in memory and hands them to the store when the row ends. Begin
// resets them, so it must precede SetTotals and Fail.
std::string OutcomeOf(const RunEnd& end) {
  if (!end.failure.empty()) return "failed: " + end.failure;
  return end.stopRequested ? "interrupted" : "done";
}

Status RunRow::Begin(const Engine& e, const RunRecord& record) {
  ticks_ = tries_ = 0;
  end_ = {};
  Status s = store_.BeginRun(e, record);
  begun_ = bool(s);
  return s;
}

void RunRow::Fail(std::string reason) {
  if (end_.failure.empty()) end_.failure = std::move(reason);
}

RunTotals RunRow::Totals() const { return RunTotals{ticks_, tries_, OutcomeOf(end_)}; }

Status RunRow::End() {
  // Clearing begun_ first makes a repeated End, or one after a failed Begin, only report the
  // store's status.
  if (!std::exchange(begun_, false)) return store_.status();
  return store_.EndRun(Totals());
}

Status RunRow::EndAndClose() {
  begun_ = false;
  return store_.Close(Totals());
}

Status RunRow::Discard() {
  begun_ = false;
  return store_.DiscardRun();
}

}  // namespace qz::store

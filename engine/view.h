// SPDX-License-Identifier: GPL-3.0-or-later
// How the engine tells the windows what changed. Every call has an empty
// default, so a test or the batch runner implements only what it watches.
#pragma once

#include <cstdint>

#include "card_grid.h"
#include "log_tail.h"
#include "text.h"

namespace qz {

class EngineView {
 public:
  virtual ~EngineView() = default;

  // The numbers the window's captions show: the results and tries counted
  // (RN, CN), the results filtered, the task's length; and "Variants : V"
  // (empty when the task changed).
  virtual void ResultsCaptionChanged(int64_t /*rn*/, int64_t /*cn*/) {}
  virtual void FilteredCaptionChanged(int64_t /*filtered*/) {}
  virtual void TaskCaptionChanged(const TaskLength&) {}
  virtual void VariantsLabelChanged(const Text&) {}
  // The result lists grew or were emptied. Called once per result: a window
  // should only mark itself dirty here and repaint on its own clock.
  virtual void ResultListsChanged() {}
  // The task text, the grid's keys or the step/Run enabling changed.
  virtual void TaskChanged() {}
  virtual void GridChanged() {}
  // Settings changed outside a dialog (the configuration file's check boxes).
  virtual void SettingsChanged() {}

  // The variants build: progress window shown, moved, closed.
  virtual void ProgressStarted(int64_t /*minimum*/, int64_t /*maximum*/) {}
  virtual void ProgressMoved(int64_t /*position*/) {}
  virtual void ProgressFinished() {}

  // A long loop (the placements listing, a deep shuffle, the pattern search)
  // went a step further. Called often, on the thread that runs the engine, so
  // it returns at once: a view with stop rules of its own checks them here
  // and sets the run's requests, which the loop reads right after.
  virtual void WorkProgressed() {}

  // Failures are not reported here: the engine returns them (Status, or the
  // failures of a tick, a Run or a step) and the caller reports them.

  // A log ended with a block cut short and was mended as it was opened
  // (DescribeLogMend says so); the Run goes on with it.
  virtual void LogMended(const LogMend&) {}
};

}  // namespace qz

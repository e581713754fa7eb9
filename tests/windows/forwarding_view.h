// SPDX-License-Identifier: GPL-3.0-or-later
// An engine view that passes every call on to another (the window's), so that
// a test can watch or act inside what the engine reports.
#pragma once

#include "view.h"

class ForwardingView : public qz::EngineView {
 public:
  explicit ForwardingView(qz::EngineView* inner) : inner_(inner) {}
  qz::EngineView* inner() const { return inner_; }

  void ResultsCaptionChanged(int64_t rn, int64_t cn) override { inner_->ResultsCaptionChanged(rn, cn); }
  void FilteredCaptionChanged(int64_t n) override { inner_->FilteredCaptionChanged(n); }
  void TaskCaptionChanged(const qz::TaskLength& c) override { inner_->TaskCaptionChanged(c); }
  void VariantsLabelChanged(const qz::Text& c) override { inner_->VariantsLabelChanged(c); }
  void ResultListsChanged() override { inner_->ResultListsChanged(); }
  void TaskChanged() override { inner_->TaskChanged(); }
  void GridChanged() override { inner_->GridChanged(); }
  void SettingsChanged() override { inner_->SettingsChanged(); }
  void ProgressStarted(int64_t a, int64_t b) override { inner_->ProgressStarted(a, b); }
  void ProgressMoved(int64_t p) override { inner_->ProgressMoved(p); }
  void ProgressFinished() override { inner_->ProgressFinished(); }
  void WorkProgressed() override { inner_->WorkProgressed(); }

 private:
  qz::EngineView* inner_;
};

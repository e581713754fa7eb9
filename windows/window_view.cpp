// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_view.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <utility>

#include "captions.h"
#include "engine.h"
#include "progress_window.h"
#include "qt_text.h"
#include "results.h"

QString FileErrorText(const qz::Error& error) {
  QString text = QString::fromStdString(error.message);
  if (error.code > 0) text += QCoreApplication::translate("FileError", " (error code %1)").arg(error.code);
  if (!error.path.empty()) text += "\n" + QString::fromLocal8Bit(error.path.c_str());
  return text;
}

WindowView::WindowView(qz::Engine& engine, MainWindowDisplay& display, QWidget& messageParent, const WindowHooks& hooks)
    : e_(engine), display_(display), messageParent_(messageParent), hooks_(hooks) {
  displayTimer_.setSingleShot(true);
  connect(&displayTimer_, &QTimer::timeout, this, [this] { Show(); });
}

void WindowView::Post(std::function<void()> show) {
  if (QThread::currentThread() == thread())
    show();
  else
    QMetaObject::invokeMethod(this, std::move(show), Qt::QueuedConnection);
}

void WindowView::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  displayTimer_.start(kDisplayMs);
}

// Noted on the engine's thread, shown on the window's: one queued call at a
// time however many results come meanwhile, an emptying never lost.
void WindowView::NoteChange(bool emptied) {
  if (emptied) pendingEmptied_ = true;
  if (posted_.exchange(true)) return;
  Post([this] {
    posted_ = false;
    if (pendingEmptied_.exchange(false)) emptied_ = true;
    MarkDirty();
  });
}

// Both lists are emptied together, and with them the counters: a list that
// shrank, or counters back at zero, mean the views must start over.
bool WindowView::CountersZero() const { return e_.run.RN == 0 && e_.run.CN == 0; }

void WindowView::Flush() { Show(); }

// The captions and the lists are shown together, both from the engine as it
// is now, so that the counters always agree with the lists under them.
void WindowView::Show() {
  displayTimer_.stop();
  if (display_.EngineInUse()) {
    showDue_ = true;
    return;
  }
  showDue_ = false;
  dirty_ = false;
  // Both captions every time: a caption set to its own text costs nothing.
  display_.ShowResultsCaption(ResultsCaptionText(e_.run.RN, e_.run.CN));
  display_.ShowFilteredCaption(FilteredCaptionText(e_.run.filteredCount));
  const bool emptied = emptied_;
  emptied_ = false;
  display_.RefreshLists(emptied);
}

void WindowView::EngineFree() {
  if (std::exchange(syncTaskDue_, false)) display_.SyncTask();
  if (std::exchange(syncGridDue_, false)) display_.SyncGrid();
  if (std::exchange(syncSettingsDue_, false)) display_.SyncSettings();
  if (showDue_) Show();
}

// The captions are made of the engine's counters when they are shown.
void WindowView::ResultsCaptionChanged(int64_t /*rn*/, int64_t /*cn*/) { NoteChange(CountersZero()); }

void WindowView::FilteredCaptionChanged(int64_t /*filtered*/) { NoteChange(CountersZero()); }

void WindowView::TaskCaptionChanged(const qz::TaskLength& length) {
  Post([this, length] { display_.ShowTaskCaption(TaskCaptionText(length)); });
}

// The label is emptied when the placements go stale; otherwise it tells their
// count, which the engine has set just before.
void WindowView::VariantsLabelChanged(const qz::Text& label) {
  Post([this, ready = !label.empty(), count = e_.variants.variantCount] {
    display_.ShowVariantsLabel(VariantsLabelText(ready, count));
  });
}

void WindowView::ResultListsChanged() {
  const int64_t all = e_.allResults.size(), filtered = e_.filteredResults.size();
  const bool shrank = all < seenAll_ || filtered < seenFiltered_;
  seenAll_ = all;
  seenFiltered_ = filtered;
  NoteChange(shrank || CountersZero());
}

// The task, the grid and the settings are read from the engine: at once when
// it is free, else when the call in hand has returned.
void WindowView::TaskChanged() {
  Post([this] {
    syncTaskDue_ = true;
    if (!display_.EngineInUse()) EngineFree();
  });
}

void WindowView::GridChanged() {
  Post([this] {
    syncGridDue_ = true;
    if (!display_.EngineInUse()) EngineFree();
  });
}

void WindowView::SettingsChanged() {
  Post([this] {
    syncSettingsDue_ = true;
    if (!display_.EngineInUse()) EngineFree();
  });
}

void WindowView::ProgressStarted(int64_t minimum, int64_t maximum) {
  Post([this, minimum, maximum] {
    if (progress_) progress_->Start(minimum, maximum);
  });
}

void WindowView::ProgressMoved(int64_t position) {
  Post([this, position] {
    if (progress_) progress_->Move(position);
  });
}

void WindowView::ProgressFinished() {
  Post([this] {
    if (progress_) progress_->Finish();
  });
}

void WindowView::LogMended(const qz::LogMend& mend) {
  Post([this, text = QString::fromLocal8Bit(qz::DescribeLogMend(mend).c_str()) + "."] {
    hooks_.showMessage(&messageParent_, text);
  });
}

void WindowView::PauseWork() {
  const std::lock_guard lock(pauseMutex_);
  paused_ = true;
}

void WindowView::ResumeWork() {
  {
    const std::lock_guard lock(pauseMutex_);
    paused_ = false;
  }
  resumed_.notify_all();
}

// On the worker, between two steps of a long loop: one atomic read while no
// question is shown. A stop of the whole operation (the window closing) is
// requested without a notification, so the wait looks at it now and then.
void WindowView::WorkProgressed() {
  if (!paused_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(pauseMutex_);
  while (paused_ && !e_.run.Stopping()) resumed_.wait_for(lock, std::chrono::milliseconds(20));
}

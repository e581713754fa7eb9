// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' side of the engine's view: captions, lists, progress and
// errors. Changes that come once per result or per tick are only noted here
// and shown on the display clock (Flush), so a Run is not slowed by painting;
// rare changes are shown at once. The engine may call it on the worker that
// runs its long calls: what the call says is taken by value there and shown
// on the window's thread, and what must be read from the engine waits until
// the engine is free again.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "status.h"
#include "view.h"
#include "window_hooks.h"

class QWidget;
class ProgressWindow;

namespace qz {
struct Engine;
}

QString FileErrorText(const qz::Error& error);

// What the view shows in the main window; the main window implements it.
class MainWindowDisplay {
 public:
  virtual void ShowResultsCaption(const QString& caption) = 0;
  virtual void ShowFilteredCaption(const QString& caption) = 0;
  virtual void ShowTaskCaption(const QString& caption) = 0;
  virtual void ShowVariantsLabel(const QString& label) = 0;
  virtual void RefreshLists(bool emptied) = 0;
  virtual void SyncTask() = 0;
  virtual void SyncGrid() = 0;
  virtual void SyncSettings() = 0;
  // A call of the engine runs on the worker: nothing may read the engine.
  virtual bool EngineInUse() const = 0;

 protected:
  ~MainWindowDisplay() = default;
};

class WindowView : public QObject, public qz::EngineView {
  Q_OBJECT

 public:
  // Messages are shown over `messageParent`.
  WindowView(qz::Engine& engine, MainWindowDisplay& display, QWidget& messageParent, const WindowHooks& hooks);

  void SetProgressWindow(ProgressWindow* progress) { progress_ = progress; }
  // Shows what was noted since the last flush.
  void Flush();
  bool dirty() const { return dirty_; }
  // The engine is free again: what the display clock could not show while
  // it was in use is shown now.
  void EngineFree();

  // While the window asks whether to break the work in hand, the work waits
  // at its next look (the listing, the pattern search, a deep shuffle) until
  // ResumeWork, or a stop of the whole operation. From the window's thread.
  void PauseWork();
  void ResumeWork();
  bool WorkPaused() const { return paused_; }

  // qz::EngineView
  void ResultsCaptionChanged(int64_t rn, int64_t cn) override;
  void FilteredCaptionChanged(int64_t filtered) override;
  void TaskCaptionChanged(const qz::TaskLength& length) override;
  void VariantsLabelChanged(const qz::Text& label) override;
  void ResultListsChanged() override;
  void TaskChanged() override;
  void GridChanged() override;
  void SettingsChanged() override;
  void ProgressStarted(int64_t minimum, int64_t maximum) override;
  void ProgressMoved(int64_t position) override;
  void ProgressFinished() override;
  void LogMended(const qz::LogMend& mend) override;
  void WorkProgressed() override;

  // How often a running list is redrawn, with the captions over it: a new
  // caption repaints its whole group box, which costs more than the rows.
  static constexpr int kDisplayMs = 100;

 private:
  void MarkDirty();
  void Show();
  void NoteChange(bool emptied);
  bool CountersZero() const;
  // Runs `show` on the window's thread: at once there, queued from the worker.
  void Post(std::function<void()> show);

  qz::Engine& e_;
  MainWindowDisplay& display_;
  QWidget& messageParent_;
  const WindowHooks& hooks_;
  ProgressWindow* progress_ = nullptr;
  QTimer displayTimer_;
  bool dirty_ = false;
  bool emptied_ = false;
  bool showDue_ = false;  // the display clock struck while the engine was in use
  bool syncTaskDue_ = false, syncGridDue_ = false, syncSettingsDue_ = false;
  // Read and written by whichever thread has the engine.
  int64_t seenAll_ = 0, seenFiltered_ = 0;
  std::atomic<bool> posted_{false};
  std::atomic<bool> paused_{false};
  std::mutex pauseMutex_;
  std::condition_variable resumed_;
  std::atomic<bool> pendingEmptied_{false};
};

// The windows' side of the engine's view: captions, lists, progress, events
// and errors. Changes that come once per result or per tick are only noted
// here and shown on the display clock (Flush), so a Run is not slowed by
// painting; rare changes are shown at once.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>

#include "io.h"
#include "view.h"
#include "window_hooks.h"

class QWidget;
class ProgressWindow;

namespace qz {
struct Engine;
}

QString FileErrorText(const qz::IoError& error);
// An engine's caption ("Results: ...", "Task ( L = ...") in the language shown.
QString TranslatedCaption(const QString& caption);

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

  // qz::EngineView
  void ResultsCaptionChanged(const qz::Text& caption) override;
  void FilteredCaptionChanged(const qz::Text& caption) override;
  void TaskCaptionChanged(const qz::Text& caption) override;
  void VariantsLabelChanged(const qz::Text& label) override;
  void ResultListsChanged() override;
  void TaskChanged() override;
  void GridChanged() override;
  void SettingsChanged() override;
  void ProgressStarted(int64_t minimum, int64_t maximum) override;
  void ProgressMoved(int64_t position) override;
  void ProgressFinished() override;
  void DeliverPendingEvents() override;
  void LogMended(const qz::LogMend& mend) override;

  // How often a running list is redrawn, with the captions over it: a new
  // caption repaints its whole group box, which costs more than the rows.
  static constexpr int kDisplayMs = 100;
  static constexpr int kDeliverMs = 15;  // how often a long operation lets events through

 private:
  void MarkDirty();
  void Show();
  void NoteEmptied();

  qz::Engine& e_;
  MainWindowDisplay& display_;
  QWidget& messageParent_;
  const WindowHooks& hooks_;
  ProgressWindow* progress_ = nullptr;
  QTimer displayTimer_;
  bool dirty_ = false;
  bool emptied_ = false;
  int64_t seenAll_ = 0, seenFiltered_ = 0;
  std::chrono::steady_clock::time_point lastDelivery_{};
};

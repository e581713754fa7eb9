// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: card grid and task, filter summary, the two result lists,
// Run and step, the menus; start-up and shut-down of the program.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_worker.h"
#include "results.h"
#include "run_status.h"
#include "window_hooks.h"
#include "window_view.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QKeyEvent;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class CardGridKeys;
class ResultListModel;
class FilterDialog;
class ProgressWindow;
class AboutBox;
class OptionsDialog;
class BreakConfirmation;

namespace qz {
struct Engine;
}

class MainWindow : public QMainWindow, public MainWindowDisplay {
  Q_OBJECT

 public:
  explicit MainWindow(qz::Engine& engine, WindowHooks hooks = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The size the window opens at (before a size kept from the last session)
  // on a screen with `available` free.
  static QSize OpeningSize(const QSize& available);

  // The dialogs, created after this window.
  void SetDialogs(FilterDialog* filter, ProgressWindow* progress, AboutBox* about, OptionsDialog* options,
                  BreakConfirmation* confirmation);

  // Shown by the engine's view.
  void ShowResultsCaption(const QString& caption) override;
  void ShowFilteredCaption(const QString& caption) override;
  void ShowTaskCaption(const QString& caption) override;
  void ShowVariantsLabel(const QString& label) override;
  void ShowClearCaption(int threshold);
  void RefreshLists(bool emptied) override;
  void RefreshSummary();
  // The status line, from the run's counters as they are now.
  void RefreshStatus();
  void SyncTask() override;
  void SyncGrid() override;
  void SyncSettings() override;
  bool EngineInUse() const override { return worker_.busy(); }
  // A Run or a step is on, or an engine call runs on the worker: the menu
  // commands and the lists' mouse do nothing.
  bool Busy() const;
  // Shows at once what the display clock would show later.
  void FlushDisplay() { view_.Flush(); }
  // Loads the task of a task file, a saved result or a log, as File > Open
  // does once a file is chosen (also for a file named on the command line).
  void OpenTaskFile(const QString& path);
  // Every Run starts at the first tick of this seed (qzc --seed); without
  // one, each Run takes a seed of its own from the clock.
  void UseSeed(std::optional<uint64_t> seed) { seed_ = seed; }
  // The task kept from the last session in this folder, loaded silently: one
  // that no longer reads (another deck, another notation) is dropped.
  void RestoreTask(const QString& task);

  // Where the views and the database add their commands: the File menu, and
  // the View menu of the docked views (each shown or hidden by its action).
  QMenu* FileMenu() const { return fileMenu; }
  QMenu* ViewMenu() const { return viewMenu; }
  // The two result lists (selection and models, for the result view).
  QListView* AllResultsList() const { return allList; }
  QListView* FilteredResultsList() const { return filteredList; }
  // The modal questions, as the windows docked to this one ask them too.
  const WindowHooks& Hooks() const { return hooks_; }
  // The results database in use, whose file no Run may also write: asked
  // before each Run (empty: none).
  void UseDatabaseFile(std::function<QString()> file) { databaseFile_ = std::move(file); }

 signals:
  // An engine call on the worker returned: the views that read the engine
  // and found it in use read it now.
  void engineFree();
  // A Run began; a Run is over: stopped by the user (Stop, or the window
  // closed) or ended by itself, `failure` the reason of the first file that
  // failed under it (empty: none).
  void runStarted();
  void runEnded(bool stopRequested, const std::string& failure);
  // The menu commands that cannot act during a Run or a step went on or off.
  void busyChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QWidget* CreateTopPanel();
  QWidget* CreateResultsGroup();
  void CreateMenus();
  void Retranslate();
  void ReadStartUpFiles();

  void OpenTask();
  void SaveTask();
  void Quit();
  void ShowOptions();
  void ShowAbout();
  void ChangeFilter();
  void DeleteSelectedTokens();
  bool TaskKeyPress(const QKeyEvent* press);
  void StepOrStop();
  void RunOrStop();
  void ClearTask();
  void ClearResults();
  void CardKeyClick(int index);
  void StartTick();
  void ShowListsFromCopies();
  void WorkerFinished();
  void StopWork();
  // Asks whether to break the work in hand, over `asker` (the window that is
  // active when none); the work waits for the answer, and `onYes` runs before
  // it is let go. True on Yes.
  bool AskToBreak(const std::function<void()>& onYes = {}, QWidget* asker = nullptr, const QString& question = {});
  void EndStep();
  bool TakeEngineBack();
  void SetIdleMenus(bool on);
  void FollowTaskSelection();
  void ListMouseMove(qz::ListMark list, QPoint pos);
  bool ListMouseUp(qz::ListMark list, QMouseEvent* event);
  bool ListMenuKey(qz::ListMark list, const QKeyEvent* press);
  void SavePickedResult();
  void SaveAllResultsOfList();

  void StartRunning();
  bool RunFilesAreOwn();
  void StopRunning();
  bool DisableControls(QWidget* focusTo);
  bool TaskLocked() const;
  bool TaskIsReady();
  void RestoreControls();
  QListView* ListOf(qz::ListMark list) const;
  void ShowFileError(const qz::Error& error);
  void ShowFileErrors(const qz::Failures& errors);
  void KeepRunFailure(const qz::Failures& errors);
  // mode: QFileDialog::AcceptMode; no filters: every file.
  QString AskPath(int mode, const QString& title, const QString& suffix, const QStringList& filters = {});
  static QStringList TaskFileFilters(bool open);

  qz::Engine& e_;
  WindowHooks hooks_;
  std::function<QString()> databaseFile_;
  WindowView view_;
  FilterDialog* filterDialog_ = nullptr;
  ProgressWindow* progressWindow_ = nullptr;
  AboutBox* aboutBox_ = nullptr;
  OptionsDialog* optionsDialog_ = nullptr;
  BreakConfirmation* breakConfirmation_ = nullptr;

  QFrame* mainPanel;
  QWidget* topPanel;
  QGroupBox* cardsGroup;
  QGroupBox* filterGroup;
  QListWidget* filterSummaryList;
  QFrame* variantsPanel;
  QLabel* variantsLabel;
  QPushButton* changeFilterButton;
  QGroupBox* taskGroup;
  QLineEdit* taskEdit;
  QPushButton* deleteSelectedButton;
  QPushButton* stepButton;
  QPushButton* runButton;
  QPushButton* clearTaskButton;
  QGroupBox* resultsGroup;
  QSplitter* resultsSplitter;
  QGroupBox* allGroup;
  QListView* allList;
  QCheckBox* clearAtThresholdBox;
  QLabel* autosaveLabel;
  QCheckBox* autosaveAllBox;
  QCheckBox* autosaveFilteredBox;
  QPushButton* clearResultsButton;
  QGroupBox* filteredGroup;
  QListView* filteredList;
  QTimer* runTimer;
  QLabel* statusLine;
  QTimer* statusTimer;
  QMenu* listMenu;
  QAction* saveResultAction;
  QAction* saveAllResultsAction;
  QAction* openAction;
  QAction* saveAction;
  QAction* quitAction;
  QAction* optionsAction;
  QAction* aboutAction;
  QMenu* fileMenu;
  QMenu* viewMenu;
  QMenu* helpMenu;

  CardGridKeys* keys_ = nullptr;
  ResultListModel* allModel_ = nullptr;
  ResultListModel* filteredModel_ = nullptr;
  std::vector<std::pair<QWidget*, bool>> frozen_;  // controls disabled for a run, with their state
  RunStatus runStatus_{e_};
  bool statusDue_ = false;                   // the status clock struck while the engine was in use
  int64_t stepTries_ = 0, stepResults_ = 0;  // the step's tick's, written by the worker
  bool tickDue_ = false;                     // a Run's next tick waits for the break question's answer
  int clearThreshold_ = 0;                   // the threshold the box shows
  std::optional<uint64_t> seed_;
  QPointer<QWidget> focusOnReturn_;  // takes the focus at the next activation instead of the task field
  std::string configBackup_;         // qzc.cfg was not read: the name it is kept under at close
  // What the call on the worker returned as failed, reported once it has returned.
  qz::Failures workFailures_;
  std::string runFailure_;  // the first failure of the Run in hand, described
  EngineWorker worker_;     // destroyed first: it waits for the call in hand
};

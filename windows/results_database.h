// SPDX-License-Identifier: GPL-3.0-or-later
// File > "Results database...": the file every result of a Run or step is
// stored in while one is chosen (remembered by QSettings for the folder the
// program works in, not in qzc.cfg; none by default), File > "No results
// database" to stop storing, and the check box "Store only filtered results"
// beside them (remembered by QSettings). The status line names the database
// in use.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "results_store.h"
#include "run_row.h"
#include "window_hooks.h"

class QAction;
class MainWindow;
class QLabel;

namespace qz {
struct Engine;
}

class ResultsDatabase : public QObject {
  Q_OBJECT

 public:
  // Adds the two commands to the window's File menu and opens the database
  // remembered from the last session, if any.
  ResultsDatabase(qz::Engine& engine, MainWindow& window, WindowHooks hooks);
  ~ResultsDatabase() override;

  // The database file in use; empty when none.
  QString path() const { return path_; }
  // Stores from now on in `path` (and remembers it for the working folder).
  // A file that cannot be opened or written is said so, and the database in
  // use stays. An empty path: none.
  bool Choose(const QString& path);

  // The QSettings key that remembers the choices: a map from each working
  // folder (absolute) to its database.
  static constexpr const char* kSettingsKey = "resultsDatabase/byFolder";
  // The QSettings key of "Store only filtered results".
  static constexpr const char* kFilteredOnlyKey = "resultsDatabase/filteredOnly";
  // The database remembered for the working folder; empty when none.
  static QString Remembered();
  // The main window began or ended a Run or a step: the commands are off
  // while it is busy, since they cannot act then.
  void BusyChanged() { SyncActions(); }
  // A Run began: its row is begun at once, with the seed and first tick it
  // draws from. A step's row is begun by its first result instead.
  void RunStarted();
  // The Run is over: its row records the ticks and tries, and how it ended
  // (`failure`, the first failure's reason, when there was one; else
  // interrupted when the user stopped it, done when it ended by itself).
  void RunEnded(bool stopRequested, const std::string& failure);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Retranslate();
  void ChooseClick();
  void NoneClick();
  void FilteredOnlyToggled(bool only);
  void ClockTick();
  // Lets the database in use go; what its closing returned.
  qz::Status Detach();
  // Reports a failure a call on the store returned, on the window's thread
  // once the event in hand is over; the store's first failure only.
  void Report(const qz::Status& status);
  void ShowError(const qz::Error& error, int64_t store);
  void SyncActions();
  void Remember(const QString& path);
  // A store on `path`, opened and found writable; null after showing why not.
  std::unique_ptr<qz::store::ResultsStore> OpenStore(const QString& path);
  void Attach(std::unique_ptr<qz::store::ResultsStore> store, const QString& path);

  qz::Engine& e_;
  MainWindow& window_;
  WindowHooks hooks_;
  std::unique_ptr<qz::store::ResultsStore> store_;
  std::unique_ptr<qz::store::RunRow> runRow_;  // the Run's row, on store_
  qz::ResultSinks::Registration joined_;       // store_'s place among the engine's sinks
  // The stores attached so far, and the last of them whose failure is shown:
  // a store fails once, and every call after returns that failure again.
  int64_t attached_ = 0;
  int64_t shown_ = 0;
  QString path_;
  QAction* chooseAction;
  QAction* noneAction;
  QAction* filteredOnlyAction;
  QLabel* statusLabel;
  // Commits the results of a Run about every second and closes the run's row
  // once the Run or step is over.
  QTimer commitClock;
  bool commitDue_ = false;  // the clock struck while the engine was in use
};

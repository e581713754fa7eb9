// File > "Results database...": the file every result of a Run or step is
// stored in while one is chosen (remembered by QSettings, not qzc.cfg; none
// by default), and File > "No results database" to stop storing.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "results_store.h"
#include "window_hooks.h"

class QAction;
class MainWindow;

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
  // Stores from now on in `path` (and remembers it); a failure is shown and
  // leaves no database in use. An empty path: none.
  bool Choose(const QString& path);

  // The QSettings key that remembers the choice.
  static constexpr const char* kSettingsKey = "resultsDatabase/path";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Retranslate();
  void ChooseClick();
  void NoneClick();
  void ClockTick();
  void Detach();
  void ShowError(const qz::IoError& error);
  void SyncActions();

  qz::Engine& e_;
  MainWindow& window_;
  WindowHooks hooks_;
  qz::store::ResultsStore store_;
  QString path_;
  QAction* chooseAction;
  QAction* noneAction;
  // Commits the results of a Run about every second and closes the run's row
  // once the Run or step is over.
  QTimer commitClock;
};

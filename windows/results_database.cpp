#include "results_database.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <algorithm>
#include <chrono>

#include "Unit1.h"
#include "engine.h"
#include "version.h"
#include "window_view.h"

ResultsDatabase::ResultsDatabase(qz::Engine& engine, TForm1& window, WindowHooks hooks)
    : QObject(&window), e_(engine), window_(window), hooks_(std::move(hooks)) {
  setObjectName("ResultsDatabase");
  hooks_.Complete();
  QMenu* file = window.FileMenu();
  // Above the separator before Quit.
  const QList<QAction*> actions = file->actions();
  QAction* before = actions.size() >= 2 ? actions[actions.size() - 2] : nullptr;
  chooseAction = new QAction("Results &database...", file);
  chooseAction->setObjectName("ResultsDatabase1");
  chooseAction->setStatusTip("Store every result of a Run or step in a database file as well");
  noneAction = new QAction("&No results database", file);
  noneAction->setObjectName("NoResultsDatabase1");
  file->insertAction(before, chooseAction);
  file->insertAction(before, noneAction);
  file->insertSeparator(before);
  connect(chooseAction, &QAction::triggered, this, &ResultsDatabase::ChooseClick);
  connect(noneAction, &QAction::triggered, this, &ResultsDatabase::NoneClick);

  store_.SetRunRecord(qz::store::RunRecord{std::string("qzc ") + qz::kVersion, std::nullopt, 0, std::nullopt});
  // Reported after the filing in hand, never from inside a tick.
  store_.onError = [this](const qz::IoError& error) {
    QMetaObject::invokeMethod(
        this, [this, error] { ShowError(error); }, Qt::QueuedConnection);
  };
  // Small batches: the window's thread waits for the writer when it falls
  // behind, and a batch of 2000 results is written in about 25 ms, so the
  // events keep flowing under a Run.
  store_.SetBatchLimits(2000, std::chrono::milliseconds(250));
  commitClock.setInterval(1000);
  connect(&commitClock, &QTimer::timeout, this, &ResultsDatabase::ClockTick);

  const QString remembered = QSettings().value(kSettingsKey).toString();
  if (!remembered.isEmpty()) {
    // A file that cannot be opened now is said so; the choice is kept for
    // the next start.
    const qz::IoStatus opened = store_.Open(QFile::encodeName(remembered).toStdString());
    if (opened) {
      path_ = remembered;
      e_.resultSinks.push_back(&store_);
      commitClock.start();
    } else {
      ShowError(opened.error);
    }
  }
  SyncActions();
}

ResultsDatabase::~ResultsDatabase() { Detach(); }

bool ResultsDatabase::Choose(const QString& path) {
  Detach();
  // Kept whole: the next session may start in another folder.
  const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  if (!absolute.isEmpty()) {
    if (const qz::IoStatus opened = store_.Open(QFile::encodeName(absolute).toStdString()); !opened) {
      ShowError(opened.error);
      SyncActions();
      return false;
    }
    path_ = absolute;
    e_.resultSinks.push_back(&store_);
    commitClock.start();
  }
  QSettings().setValue(kSettingsKey, absolute);
  SyncActions();
  return true;
}

void ResultsDatabase::ChooseClick() {
  if (e_.run.IsBusy()) return;
  QFileDialog dialog(&window_, "Results database", path_.isEmpty() ? QString(".") : path_);
  dialog.setObjectName("DatabaseDialog1");
  // An existing database is added to; a new name creates one.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters({"Results databases (*.db *.sqlite)", "All files (*)"});
  dialog.setDefaultSuffix("db");
  const QString chosen = hooks_.runFileDialog(dialog);
  if (!chosen.isEmpty()) Choose(chosen);
}

void ResultsDatabase::NoneClick() {
  if (e_.run.IsBusy()) return;
  Choose(QString());
}

void ResultsDatabase::ClockTick() {
  if (!store_.isOpen()) return;
  // The run's row is closed once the Run or step is over: the next one
  // begins a row of its own with the settings and task it runs with.
  // The row's ticks: from its first tick to the last one drawn, so that the
  // row names the tick range qzc-batch --first-tick repeats.
  const qz::IoStatus s = e_.run.IsBusy()
                             ? store_.StartCommit()
                             : store_.EndRun(qz::store::RunTotals{e_.run.nextTick - e_.run.firstTick, std::nullopt});
  (void)s;  // a failure has been reported through onError
}

void ResultsDatabase::Detach() {
  std::erase(e_.resultSinks, &store_);
  commitClock.stop();
  if (store_.isOpen()) (void)store_.Close();
  path_.clear();
}

void ResultsDatabase::ShowError(const qz::IoError& error) {
  // Storing has ended with the failure: the database is let go, the lists
  // and logs go on as before.
  if (!path_.isEmpty() && !store_.status()) Detach();
  SyncActions();
  hooks_.showMessage(&window_, FileErrorText(error) + "\nThe results are not stored in the database any more.");
}

void ResultsDatabase::SyncActions() {
  chooseAction->setText(path_.isEmpty() ? "Results &database..."
                                        : QString("Results &database (%1)...").arg(QFileInfo(path_).fileName()));
  noneAction->setEnabled(!path_.isEmpty());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_database.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QStatusBar>
#include <algorithm>
#include <chrono>

#include "engine.h"
#include "main_window.h"
#include "sqlite_db.h"
#include "version.h"
#include "window_view.h"

namespace {

// The program as the runs table names it.
std::string Program() { return std::string("qzc ") + qz::kVersion; }

// Whether the database takes a write: a file it may only read (its mode, its
// folder, its medium) is refused when chosen, not at the next Run.
qz::Status CheckWritable(const std::string& path) {
  qz::store::Database probe;
  if (qz::Status opened = probe.Open(path, false); !opened) return opened;
  // A write that changes nothing, undone: only a statement that writes finds
  // a database the connection may only read.
  if (qz::Status begun = probe.Exec("BEGIN IMMEDIATE"); !begun) return begun;
  qz::Status written = probe.Exec("DELETE FROM runs WHERE 0");
  (void)probe.Exec("ROLLBACK");
  (void)probe.Close();
  return written;
}

// The database's label in the status line gives way to the status line
// itself: where both do not fit, the path is shortened in its middle (its
// text stays whole, and its tooltip shows it).
class ElidingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("Mm...mM")), QLabel::minimumSizeHint().height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect area = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
  }
};

}  // namespace

ResultsDatabase::ResultsDatabase(qz::Engine& engine, MainWindow& window, WindowHooks hooks)
    : QObject(&window), e_(engine), window_(window), hooks_(std::move(hooks)) {
  setObjectName("ResultsDatabase");
  hooks_.Complete();
  QMenu* file = window.FileMenu();
  // Above the separator before Quit.
  const QList<QAction*> actions = file->actions();
  QAction* before = actions.size() >= 2 ? actions[actions.size() - 2] : nullptr;
  chooseAction = new QAction(file);
  chooseAction->setObjectName("ResultsDatabase1");
  noneAction = new QAction(file);
  noneAction->setObjectName("NoResultsDatabase1");
  filteredOnlyAction = new QAction(file);
  filteredOnlyAction->setObjectName("DatabaseFilteredOnly1");
  filteredOnlyAction->setCheckable(true);
  filteredOnlyAction->setChecked(QSettings().value(kFilteredOnlyKey, false).toBool());
  file->insertAction(before, chooseAction);
  file->insertAction(before, noneAction);
  file->insertAction(before, filteredOnlyAction);
  file->insertSeparator(before);
  connect(chooseAction, &QAction::triggered, this, &ResultsDatabase::ChooseClick);
  connect(noneAction, &QAction::triggered, this, &ResultsDatabase::NoneClick);
  connect(filteredOnlyAction, &QAction::toggled, this, &ResultsDatabase::FilteredOnlyToggled);
  statusLabel = new ElidingLabel(&window);
  statusLabel->setObjectName("DatabaseLabel");
  window.statusBar()->addPermanentWidget(statusLabel);
  Retranslate();
  // The menu's texts follow the window's language.
  window.installEventFilter(this);

  commitClock.setInterval(1000);
  connect(&commitClock, &QTimer::timeout, this, &ResultsDatabase::ClockTick);
  connect(&window, &MainWindow::engineFree, this, [this] {
    if (commitDue_) ClockTick();
  });
  connect(&window, &MainWindow::runStarted, this, &ResultsDatabase::RunStarted);
  connect(&window, &MainWindow::busyChanged, this, &ResultsDatabase::BusyChanged);
  // A Run's files are checked against the database in use.
  window.UseDatabaseFile([this] { return path_; });
  connect(&window, &MainWindow::runEnded, this, &ResultsDatabase::RunEnded);

  // A file that cannot be opened now is said so; the choice is kept for the
  // next start.
  if (const QString remembered = Remembered(); !remembered.isEmpty())
    if (auto store = OpenStore(remembered)) Attach(std::move(store), remembered);
  SyncActions();
}

ResultsDatabase::~ResultsDatabase() { (void)Detach(); }

QString ResultsDatabase::Remembered() {
  return QSettings().value(kSettingsKey).toMap().value(QDir::currentPath()).toString();
}

void ResultsDatabase::Remember(const QString& path) {
  QVariantMap byFolder = QSettings().value(kSettingsKey).toMap();
  if (path.isEmpty())
    byFolder.remove(QDir::currentPath());
  else
    byFolder.insert(QDir::currentPath(), path);
  QSettings().setValue(kSettingsKey, byFolder);
}

std::unique_ptr<qz::store::ResultsStore> ResultsDatabase::OpenStore(const QString& path) {
  auto store = std::make_unique<qz::store::ResultsStore>();
  const std::string name = QFile::encodeName(path).toStdString();
  qz::Status opened = store->Open(name);
  if (opened) opened = CheckWritable(name);
  if (!opened) {
    // In Russian a sentence of its own around SQLite's English words.
    hooks_.showMessage(
        &window_, tr("%1", "the results database could not be opened: the error").arg(FileErrorText(opened.error)) +
                      (path_.isEmpty() ? tr("\nThe results are not stored in a database.")
                                       : tr("\nThe results go on being stored in %1.").arg(path_)));
    return nullptr;
  }
  store->SetOnlyFiltered(filteredOnlyAction->isChecked());
  store->SetRunRecord(qz::store::RunRecord{Program(), std::nullopt, 0, {}, std::nullopt});
  // Small batches: the window's thread waits for the writer when it falls
  // behind, and a batch of 2000 results is written in about 25 ms, so the
  // events keep flowing under a Run.
  store->SetBatchLimits(2000, std::chrono::milliseconds(250));
  return store;
}

void ResultsDatabase::Attach(std::unique_ptr<qz::store::ResultsStore> store, const QString& path) {
  store_ = std::move(store);
  runRow_ = std::make_unique<qz::store::RunRow>(*store_);
  path_ = path;
  ++attached_;
  joined_ = e_.resultSinks.Add(*store_);
  commitClock.start();
}

bool ResultsDatabase::Choose(const QString& path) {
  // Kept whole: a run started elsewhere with this folder's choice stores here.
  const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  if (absolute.isEmpty()) {
    Report(Detach());
  } else {
    // The database in use stays until the new one is open and writable.
    auto store = OpenStore(absolute);
    if (!store) {
      SyncActions();
      return false;
    }
    Report(Detach());
    Attach(std::move(store), absolute);
  }
  Remember(absolute);
  SyncActions();
  return true;
}

void ResultsDatabase::ChooseClick() {
  if (window_.Busy()) return;
  QFileDialog dialog(&window_, tr("Results database"), path_.isEmpty() ? QString(".") : path_);
  dialog.setObjectName("DatabaseDialog1");
  // An existing database is added to; a new name creates one.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters({tr("Results databases (*.db *.sqlite)"), tr("All files (*)")});
  dialog.setDefaultSuffix("db");
  const QString chosen = hooks_.runFileDialog(dialog);
  if (!chosen.isEmpty()) Choose(chosen);
}

void ResultsDatabase::NoneClick() {
  if (window_.Busy()) return;
  Choose(QString());
}

// From the next result filed on; the runs row counts every result either way.
void ResultsDatabase::FilteredOnlyToggled(bool only) {
  QSettings().setValue(kFilteredOnlyKey, only);
  if (store_) store_->SetOnlyFiltered(only);
  SyncActions();
}

void ResultsDatabase::ClockTick() {
  if (!store_ || !store_->isOpen()) return;
  // The filing is the worker's while it runs: the clock's work waits for it.
  commitDue_ = window_.EngineInUse();
  if (commitDue_) return;
  // A Run's row is ended when the Run is (RunEnded), with how it ended.
  if (runRow_->open()) {
    Report(store_->StartCommit());
    return;
  }
  // The run's row is closed once the Run or step is over: the next one
  // begins a row of its own with the settings and task it runs with.
  // The row's ticks: from its first tick to the last one drawn, so that the
  // row names the tick range qzc-batch --first-tick repeats.
  Report(e_.run.IsBusy() ? store_->StartCommit()
                         : store_->EndRun(qz::store::RunTotals{e_.run.nextTick - e_.run.firstTick, std::nullopt}));
}

void ResultsDatabase::RunStarted() {
  if (!store_ || !store_->isOpen() || !store_->status()) return;
  Report(runRow_->Begin(e_, qz::store::RunRecord{Program(), e_.run.seed, 0, {}, e_.run.firstTick}));
}

void ResultsDatabase::RunEnded(bool stopRequested, const std::string& failure) {
  if (!store_ || !runRow_->open()) return;
  // The row's ticks: from its first tick to the last one drawn, so that the
  // row names the tick range qzc-batch --first-tick repeats.
  runRow_->SetTotals(e_.run.nextTick - e_.run.firstTick, e_.run.runTries);
  if (!failure.empty()) runRow_->Fail(failure);
  if (stopRequested) runRow_->StopRequested();
  Report(runRow_->End());
}

qz::Status ResultsDatabase::Detach() {
  commitClock.stop();
  qz::Status closed;
  if (store_) {
    joined_.Reset();
    if (store_->isOpen()) closed = runRow_->open() ? runRow_->EndAndClose() : store_->Close();
    runRow_.reset();
    store_.reset();
  }
  path_.clear();
  return closed;
}

void ResultsDatabase::Report(const qz::Status& status) {
  if (status) return;
  QMetaObject::invokeMethod(
      this, [this, error = status.error, store = attached_] { ShowError(error, store); }, Qt::QueuedConnection);
}

void ResultsDatabase::ShowError(const qz::Error& error, int64_t store) {
  if (store == shown_) return;
  shown_ = store;
  // Storing has ended with the failure: the database is let go, the lists
  // and logs go on as before.
  if (store_ && !store_->status()) (void)Detach();
  SyncActions();
  hooks_.showMessage(&window_, FileErrorText(error) + tr("\nThe results are not stored in the database any more."));
}

void ResultsDatabase::Retranslate() {
  chooseAction->setStatusTip(tr("Store every result of a Run or step in a database file as well"));
  noneAction->setText(tr("&No results database"));
  filteredOnlyAction->setText(tr("Store only &filtered results"));
  filteredOnlyAction->setStatusTip(
      tr("Store only the results that pass the filter in the database; its runs table still counts every result"));
  SyncActions();
}

bool ResultsDatabase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::LanguageChange) Retranslate();
  return QObject::eventFilter(watched, event);
}

void ResultsDatabase::SyncActions() {
  chooseAction->setText(path_.isEmpty() ? tr("Results &database...")
                                        : tr("Results &database (%1)...").arg(QFileInfo(path_).fileName()));
  const bool idle = !window_.Busy();
  chooseAction->setEnabled(idle);
  noneAction->setEnabled(idle && !path_.isEmpty());
  // The store is the worker's while a Run or a step files into it.
  filteredOnlyAction->setEnabled(idle);
  const QString shown = QDir::toNativeSeparators(path_);
  statusLabel->setText(path_.isEmpty()                   ? QString()
                       : filteredOnlyAction->isChecked() ? tr("Database: %1 (filtered results only)").arg(shown)
                                                         : tr("Database: %1").arg(shown));
  statusLabel->setToolTip(statusLabel->text());
  statusLabel->setVisible(!path_.isEmpty());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>
#include <vector>

#include "about_box.h"
#include "break_confirmation.h"
#include "captions.h"
#include "card_grid.h"
#include "card_grid_keys.h"
#include "config.h"
#include "engine.h"
#include "filter.h"
#include "filter_dialog.h"
#include "mode_names.h"
#include "notation.h"
#include "options.h"
#include "options_dialog.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_list.h"
#include "result_list_model.h"
#include "run_control.h"
#include "run_plan.h"
#include "start_up.h"
#include "task_check.h"
#include "task_file.h"
#include "version.h"
#include "window_state.h"

namespace {

// The lists show a few results each, and a whole chain line across.
constexpr QSize kOpeningSize{860, 800};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The opening size on a screen whose free area is `available`: a little room
// is left around the window on a screen smaller than that.
QSize MainWindow::OpeningSize(const QSize& available) {
  return kOpeningSize.boundedTo(QSize(available.width() * 19 / 20, available.height() * 9 / 10));
}

MainWindow::MainWindow(qz::Engine& engine, WindowHooks hooks, QWidget* parent)
    : QMainWindow(parent), e_(engine), hooks_(std::move(hooks)), view_(engine, *this, *this, hooks_) {
  hooks_.Complete();
  setObjectName("Form1");
  CreateControls();
  CreateMenus();
  Retranslate();
  ReadStartUpFiles();
}

MainWindow::~MainWindow() {
  TakeEngineBack();
  e_.SetView(nullptr);
}

void MainWindow::SetDialogs(FilterDialog* filter, ProgressWindow* progress, AboutBox* about, OptionsDialog* options,
                            BreakConfirmation* confirmation) {
  filterDialog_ = filter;
  progressWindow_ = progress;
  aboutBox_ = about;
  optionsDialog_ = options;
  breakConfirmation_ = confirmation;
  view_.SetProgressWindow(progress);
  // Break in the progress window breaks the listing only: a Run goes on with
  // what was listed.
  connect(progress, &ProgressWindow::breakClicked, this,
          [this] { AskToBreak([this] { e_.run.Request(qz::StopScope::kBuild); }, progressWindow_); });
}

// Start-up. The engine's constructor has applied every default; the files of
// the working directory come next, then the grid and the clock's seed.
void MainWindow::ReadStartUpFiles() {
  // Until the place and size kept from the last session are restored.
  const QScreen* screen = QGuiApplication::primaryScreen();
  resize(OpeningSize(screen ? screen->availableGeometry().size() : kOpeningSize));
  if (screen) move(screen->availableGeometry().center() - rect().center());

  e_.SetView(&view_);
  // A file that was not read is kept under another name at close, never
  // overwritten unseen.
  const qz::StartUpOutcome config = e_.StartUp();
  ShowFileErrors(config.logFailures);
  if (!config.message.empty()) hooks_.showMessage(this, ToQ(config.message));
  configBackup_ = config.backup;
  if (!config.io && configBackup_.empty()) ShowFileError(config.io.error);
  if (!config.io && !configBackup_.empty())
    hooks_.showMessage(this, FileErrorText(config.io.error) +
                                 tr("\nThe settings start from the defaults; at Quit the file is kept as %1")
                                     .arg(QString::fromLocal8Bit(configBackup_.c_str())));
  // The seed of the steps made before the first Run.
  e_.SeedRun(qz::ClockSeed());

  SyncSettings();
  SyncTask();
  SyncGrid();
  ShowResultsCaption(ResultsCaptionText(e_.run.RN, e_.run.CN));
  ShowFilteredCaption(FilteredCaptionText(e_.run.filteredCount));
  RefreshSummary();
}

// ---------------------------------------------------------------------------
// What the engine shows

void MainWindow::ShowResultsCaption(const QString& caption) { resultsGroup->setTitle(caption); }
void MainWindow::ShowFilteredCaption(const QString& caption) { filteredGroup->setTitle(caption); }
void MainWindow::ShowTaskCaption(const QString& caption) { taskGroup->setTitle(caption); }
void MainWindow::ShowVariantsLabel(const QString& label) { variantsLabel->setText(label); }
void MainWindow::ShowClearCaption(int threshold) {
  clearThreshold_ = threshold;
  clearAtThresholdBox->setText(ClearCaptionText(threshold));
}

// New lines come on top: a view showing the top keeps showing the newest.
// While a Run, a step or a search works, the lists show their newest lines only.
// The engine's tick on the worker puts lines into the lists while the views
// may paint: before it starts, the models are brought to show their newest
// rows from copies (with the captions, that they agree), never the lists
// being written, until the engine is free again.
void MainWindow::ShowListsFromCopies() {
  if (worker_.busy() || (allModel_->ShowsCopies() && filteredModel_->ShowsCopies())) return;
  view_.Flush();
}

void MainWindow::RefreshLists(bool emptied) {
  const bool working = e_.run.operation() != qz::Operation::kNone;
  allModel_->Refresh(emptied, working);
  filteredModel_->Refresh(emptied, working);
}

// During a listing only its count is read, which the listing publishes; any
// other line waits until the engine is free.
void MainWindow::RefreshStatus() {
  const bool listing = e_.run.activity() == qz::Activity::kListing;
  statusDue_ = EngineInUse() && !listing;
  if (statusDue_) return;
  const QString line = runStatus_.Line(listing);
  if (statusLine->text() != line) statusLine->setText(line);
}

void MainWindow::RefreshSummary() {
  filterSummaryList->clear();
  filterSummaryList->addItems(ShownFilterSummary(e_.settings, e_.deck));
}

void MainWindow::SyncTask() {
  const QString text = ToQ(e_.task);
  if (taskEdit->text() != text) taskEdit->setText(text);
  ShowTaskCaption(TaskCaptionText(e_.grid.taskLength));
}

void MainWindow::SyncGrid() {
  keys_->Sync();
  cardsGroup->setFixedWidth(CardsGroupWidth(e_.grid));
  if (!keys_->frozen()) {
    stepButton->setEnabled(e_.grid.taskComplete);
    runButton->setEnabled(e_.grid.taskComplete);
  }
}

void MainWindow::SyncSettings() {
  autosaveAllBox->setChecked(e_.settings.autosaveAll != 0);
  autosaveFilteredBox->setChecked(e_.settings.autosaveFiltered != 0);
  clearAtThresholdBox->setChecked(e_.settings.clearAtThreshold != 0);
}

// The standard dialogs are made for each use, starting in the working
// directory: one that lived on would watch that directory, where the logs
// change at every tick of a Run.
QString MainWindow::AskPath(int mode, const QString& title, const QString& suffix, const QStringList& filters) {
  const bool save = mode == QFileDialog::AcceptSave;
  QFileDialog dialog(this, title, ".");
  dialog.setObjectName(save ? "SaveDialog1" : "OpenDialog1");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(suffix);
  return hooks_.runFileDialog(dialog);
}

// A task is read from a task file, a saved result or a log, and written to a
// task file; "All files" comes last, for names without these extensions.
QStringList MainWindow::TaskFileFilters(bool open) {
  QStringList filters{tr("Task files (*.qzt)")};
  if (open) filters << tr("Saved results (*.txt)") << tr("Logs (*.log)");
  return filters << tr("All files (*)");
}

void MainWindow::ShowFileError(const qz::Error& error) { hooks_.showMessage(this, FileErrorText(error)); }

// The first failure met under a Run is the reason its database row gives.
void MainWindow::KeepRunFailure(const qz::Failures& errors) {
  if (runFailure_.empty() && !errors.empty()) runFailure_ = qz::Describe(errors.front());
}

void MainWindow::ShowFileErrors(const qz::Failures& errors) {
  if (e_.run.InRun()) KeepRunFailure(errors);
  for (const qz::Error& error : errors) ShowFileError(error);
}

// ---------------------------------------------------------------------------
// Shut-down

void MainWindow::closeEvent(QCloseEvent* event) {
  // A step is under way: refused silently.
  if (e_.run.InStep()) {
    event->ignore();
    return;
  }
  // During a Run, Quit and the close box ask the one question, which says
  // that Yes stops the Run and quits.
  if (e_.run.InRun() && !AskToBreak({}, nullptr, tr("Stop the Run and quit?"))) {
    event->ignore();
    return;
  }
  // A Run's tick in hand stops, so that the settings are read from an engine
  // at rest; after a cancelled close the Run goes on, or ends if the stopped
  // tick ended it.
  const bool stopped = TakeEngineBack();
  // A failed write asks: write again, close without the settings, or stay.
  for (;;) {
    const qz::Status written = e_.SaveSettings(configBackup_);
    if (written) {
      configBackup_.clear();
      break;
    }
    const SaveFailureChoice choice =
        hooks_.askAfterFailedSave(this, FileErrorText(written.error) + tr("\nThe settings were not saved"));
    if (choice == SaveFailureChoice::kCloseWithoutSaving) break;
    if (choice == SaveFailureChoice::kCancel) {
      event->ignore();
      if (e_.run.InRun() && stopped)
        StopRunning();
      else if (e_.run.InRun())
        runTimer->start();
      return;
    }
  }
  // A Run that is on does not hold the window, but its logs are closed properly.
  runTimer->stop();
  const bool inRun = e_.run.InRun(), stopRequested = e_.run.RunOn();
  const qz::Failures closed = e_.ShutDown();
  if (inRun) KeepRunFailure(closed);
  ShowFileErrors(closed);
  if (inRun) emit runEnded(stopRequested, std::exchange(runFailure_, {}));
  RememberTask(ToQ(e_.task).trimmed());
  keys_->Free();
  SaveWindowState(*this);
  event->accept();
}

namespace {

// Whether `w` is a control of a view docked into the main window.
bool InDockedView(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (const auto* dock = qobject_cast<const QDockWidget*>(w)) return !dock->isFloating();
  return false;
}

}  // namespace

bool MainWindow::event(QEvent* event) {
  // FormActivate: the card grid's current key takes the focus (the task field
  // while no key can be pressed), unless a dialog just closed hands it back
  // to the control that opened it.
  // While a Run or a step has frozen the grid the focus stays where it is
  // (Stop, or the question just answered hands it back).
  // A docked view that holds the focus (one just opened) keeps it.
  if (event->type() == QEvent::WindowActivate && !keys_->frozen() && !InDockedView(focusWidget())) {
    QWidget* gridKey = keys_->currentKey() >= 0 ? keys_->key(keys_->currentKey()) : nullptr;
    if (gridKey && (!gridKey->isEnabled() || !gridKey->isVisible())) gridKey = nullptr;
    QWidget* focus = focusOnReturn_ ? focusOnReturn_.data() : gridKey ? gridKey : taskEdit;
    focusOnReturn_ = nullptr;
    focus->setFocus();
  }
  return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == taskEdit && event->type() == QEvent::MouseButtonRelease) {
    FollowTaskSelection();
  } else if (watched == taskEdit && event->type() == QEvent::KeyPress) {
    return TaskKeyPress(static_cast<QKeyEvent*>(event));
  } else if ((watched == allList || watched == filteredList) && event->type() == QEvent::KeyPress) {
    return ListMenuKey(watched == allList ? qz::ListMark::kAll : qz::ListMark::kFiltered,
                       static_cast<QKeyEvent*>(event));
  } else if (watched == allList->viewport() || watched == filteredList->viewport()) {
    const qz::ListMark list = watched == allList->viewport() ? qz::ListMark::kAll : qz::ListMark::kFiltered;
    if (event->type() == QEvent::MouseMove)
      ListMouseMove(list, static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseButtonRelease)
      return ListMouseUp(list, static_cast<QMouseEvent*>(event));
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Menus

// Quit closes the window, which asks during a Run; a step holds the window.
void MainWindow::Quit() {
  if (e_.run.InStep()) return;
  close();
}

void MainWindow::OpenTask() {
  if (Busy()) return;
  const QString path = AskPath(QFileDialog::AcceptOpen, QString(), "qzt", TaskFileFilters(true));
  if (path.isEmpty()) return;
  OpenTaskFile(path);
}

void MainWindow::OpenTaskFile(const QString& path) {
  if (Busy()) return;
  qz::Text line;
  qz::CutTail cut;
  const qz::Status read = qz::ReadTaskFile(LocalPath(path), line, qz::TaskSource::kRegularFile, &cut);
  if (!read) {
    ShowFileError(read.error);
    return;
  }
  // The check qzc-batch makes, in the window's translated sentences. An
  // incomplete task is loaded for the user to finish, and one with more fixed
  // tokens than cards is refused by the build a Run starts.
  const qz::TaskCheck check = e_.LoadCheckedTask(line);
  const qz::TaskNotation& notation = check.notation;
  if (check.fault == qz::TaskCheck::Fault::kRefusedWords) {
    // The words as the engine names them (a few, cut, control characters
    // escaped); two sentences rather than a plural form: English needs none
    // elsewhere.
    const QString words = QString::fromStdString(qz::RefusedWordsNamed(notation));
    const QString text =
        notation.meaningless.size() == 1
            ? tr("The task is written in the %1 notation, and %2 means nothing in either notation.\n%3")
            : tr("The task is written in the %1 notation, and %2 mean nothing in either notation.\n%3");
    hooks_.showMessage(this, text.arg(ToQ(notation.from), words, path));
    return;
  }
  if (check.fault == qz::TaskCheck::Fault::kEmpty) {
    hooks_.showMessage(this, tr("The task is empty: no token of the notation in use was found.") + "\n" + path);
    return;
  }
  if (check.fault == qz::TaskCheck::Fault::kRepeatedCard) {
    hooks_.showMessage(
        this,
        tr("The task holds the card %1 twice; a chain holds each card once.").arg(ToQ(check.repeated)) + "\n" + path);
    return;
  }
  RefreshSummary();
  if (cut) hooks_.showMessage(this, QString::fromLocal8Bit(qz::DescribeCutTail(LocalPath(path), cut).c_str()) + ".");
  if (check.converted())
    hooks_.showMessage(this, tr("The task is written in the %1 notation; it is read in the %2 notation as \"%3\".")
                                 .arg(ToQ(notation.from), QString::fromLatin1(qz::NameOf(e_.settings.notation)),
                                      ToQ(e_.task).trimmed()));
}

void MainWindow::RestoreTask(const QString& task) {
  if (task.isEmpty() || Busy()) return;
  // A refused or empty text is not loaded; an incomplete task is, as Open
  // loads it.
  (void)e_.LoadCheckedTask(FromQ(task));
  RefreshSummary();
}

void MainWindow::SaveTask() {
  if (Busy()) return;
  const QString path = AskPath(QFileDialog::AcceptSave, tr("Save Task"), "qzt", TaskFileFilters(false));
  if (path.isEmpty()) return;
  const qz::Status written = qz::WriteTaskFile(LocalPath(path), e_.task);
  if (!written) ShowFileError(written.error);
}

void MainWindow::ShowOptions() {
  if (Busy() || !optionsDialog_) return;
  const qz::OptionsSnapshot before = e_.TakeOptionsSnapshot();
  optionsDialog_->exec();
  if (!e_.ApplyOptionsChange(before)) return;
  if (filterDialog_) {
    filterDialog_->ResetHexagramLabels();
    filterDialog_->RebuildPatternEditor();
    filterDialog_->HideCardLabels();
  }
  ShowVariantsLabel(VariantsLabelText(!e_.variants.label.empty(), e_.variants.variantCount));
  RefreshSummary();
}

void MainWindow::ShowAbout() {
  if (!Busy() && aboutBox_) aboutBox_->exec();
}

// ---------------------------------------------------------------------------
// Task editor

void MainWindow::ChangeFilter() {
  if (!filterDialog_) return;
  filterDialog_->exec();
  e_.smColumns = qz::CompactSmPattern(e_.settings, e_.deck);
  RefreshSummary();
  // Back at "Change", now and when the window is activated again.
  focusOnReturn_ = changeFilterButton;
  changeFilterButton->setFocus();
}

void MainWindow::CardKeyClick(int index) {
  if (!TaskLocked()) e_.CardKeyClick(index);
}

// Nothing edits the task while a Run or a step works on it, nor from the
// moment its controls are frozen for one.
bool MainWindow::TaskLocked() const { return Busy() || keys_->frozen(); }

void MainWindow::FollowTaskSelection() {
  if (TaskLocked()) return;
  deleteSelectedButton->setEnabled(taskEdit->hasSelectedText());
}

// Delete and Backspace delete the selected tokens, as "delete selected" does
// (and nothing when it is off); other keys move the caret and the selection.
bool MainWindow::TaskKeyPress(const QKeyEvent* press) {
  if (press->key() != Qt::Key_Delete && press->key() != Qt::Key_Backspace) return false;
  if (press->modifiers() & ~Qt::KeypadModifier) return false;
  if (deleteSelectedButton->isEnabled() && !TaskLocked()) DeleteSelectedTokens();
  return true;
}

// With nothing selected the caret stands for an empty selection.
void MainWindow::DeleteSelectedTokens() {
  if (TaskLocked()) return;
  const bool selected = taskEdit->hasSelectedText();
  const int start = selected ? taskEdit->selectionStart() : taskEdit->cursorPosition();
  const int length = selected ? int(taskEdit->selectedText().size()) : 0;
  e_.DeleteSelection(start, length);
}

void MainWindow::ClearTask() {
  if (!TaskLocked()) e_.ClearTask();
}

// ---------------------------------------------------------------------------
// Run and step

// A Run's next tick, on the worker.
void MainWindow::StartTick() {
  if (view_.WorkPaused()) {
    tickDue_ = true;
    return;
  }
  if (!e_.run.InRun()) return;
  ShowListsFromCopies();
  worker_.Start([this] { workFailures_ = e_.TimerTick().failures; });
}

// What the engine was started for, or the worker's call not yet returned.
bool MainWindow::Busy() const { return e_.run.operation() != qz::Operation::kNone || worker_.busy(); }

// The engine is the window's again: what waited for it is shown, then the
// step ends, or the Run goes on with its next tick, or ends (a confirmed
// stop, or the engine ended it: nothing could be drawn, a log failed). The
// files that failed in the call are reported here, on the window's thread.
void MainWindow::WorkerFinished() {
  const bool stopped = e_.run.Stopping();
  e_.run.ClearStops();
  view_.EngineFree();
  if (statusDue_) RefreshStatus();
  ShowFileErrors(std::exchange(workFailures_, {}));
  emit engineFree();
  if (e_.run.InStep()) {
    EndStep();
  } else if (e_.run.InRun()) {
    if (stopped || !e_.run.RunOn())
      StopRunning();
    else
      runTimer->start();
  }
}

void MainWindow::RunOrStop() {
  if (e_.run.InRun())
    StopWork();
  else if (!Busy())
    StartRunning();
}

bool MainWindow::AskToBreak(const std::function<void()>& onYes, QWidget* asker, const QString& question) {
  if (!breakConfirmation_) return false;
  if (!asker) asker = QApplication::activeWindow();
  if (!asker || asker == breakConfirmation_) asker = this;
  view_.PauseWork();
  const bool yes = breakConfirmation_->Ask(asker, question);
  if (yes && onYes) onYes();
  view_.ResumeWork();
  // A tick that came due meanwhile starts now, unless the Yes stops the Run.
  if (std::exchange(tickDue_, false) && e_.run.InRun()) runTimer->start();
  return yes;
}

// "Stop" or "stop": the call in hand stops at its next look, after a yes
// when it lists the placements or searches; between two ticks the Run stops
// at once.
void MainWindow::StopWork() {
  if (worker_.busy()) {
    const qz::Activity now = e_.run.activity();
    if (now == qz::Activity::kStopping) return;
    if ((now == qz::Activity::kListing || now == qz::Activity::kSearching) && !AskToBreak([this] {
          if (worker_.busy()) e_.RequestStop();
        }))
      return;
  }
  // The confirmation's own event loop may have seen the call return.
  if (worker_.busy()) {
    e_.RequestStop();
    runButton->setEnabled(false);
    stepButton->setEnabled(false);
  } else if (e_.run.InRun()) {
    StopRunning();
  }
}

// The window closing: the call in hand stops, and the engine is taken back
// without waiting for the event loop. True when a call was stopped so.
bool MainWindow::TakeEngineBack() {
  if (!worker_.busy()) return false;
  e_.RequestStop();
  worker_.Collect();
  e_.run.ClearStops();
  view_.EngineFree();
  ShowFileErrors(std::exchange(workFailures_, {}));
  return true;
}

// The results database in use is none of the files a Run writes: SQLite and
// the log's appends in one file would leave neither whole.
bool MainWindow::RunFilesAreOwn() {
  const QString database = databaseFile_ ? databaseFile_() : QString();
  // What the window's messages call each file; it writes its settings back.
  const qz::RunFileRoles roles{"the log of all results (Autosave: all)",
                               "the log of filtered results (Autosave: filtered)",
                               "the placements file",
                               "the settings file",
                               qz::FileUse::kWrite,
                               qz::FileUse::kWrite};
  std::vector<qz::RunFile> outputs;
  if (!database.isEmpty())
    outputs.push_back(
        qz::RunFile{"the results database", QFile::encodeName(database).toStdString(), qz::FileUse::kWriteDatabase});
  QString clash =
      QFile::decodeName(QByteArray::fromStdString(qz::PlanRunFiles(e_.settings, e_.paths, roles, outputs).Check()));
  if (clash.isEmpty()) return true;
  clash[0] = clash[0].toUpper();
  hooks_.showMessage(this, clash + tr(".\nNothing runs while they are one file."));
  return false;
}

// Run and step need a whole task: one that is not is said so (its keys
// keep them off, but a task may change under them).
bool MainWindow::TaskIsReady() {
  if (e_.grid.taskComplete) return true;
  hooks_.showMessage(this, ToQ(e_.task).trimmed().isEmpty()
                               ? tr("The task is empty: nothing runs until the card keys or Open give one.")
                               : tr("The task is not complete: nothing runs until every card of it is placed."));
  return false;
}

void MainWindow::StartRunning() {
  if (!TaskIsReady() || !RunFilesAreOwn()) return;
  DisableControls(runButton);
  // A Run is a function of its seed: qzc-batch --seed with the same settings
  // and task files the same results.
  e_.SeedRun(seed_.value_or(qz::ClockSeed()));
  runFailure_.clear();
  ShowFileErrors(e_.StartRun());
  // A log that could not be opened: nothing runs.
  if (!e_.run.RunOn()) {
    RestoreControls();
    return;
  }
  emit runStarted();
  SetIdleMenus(false);
  runButton->setText(tr("Stop"));
  runStatus_.Started();
  StartTick();
}

// A Run still on is stopped by the user; one the engine ended (nothing could
// be drawn, a file failed) ended by itself.
void MainWindow::StopRunning() {
  runTimer->stop();
  runButton->setText(tr("Run"));
  const bool stopRequested = e_.run.RunOn();
  const qz::Failures closed = e_.StopRun();
  KeepRunFailure(closed);
  ShowFileErrors(closed);
  emit runEnded(stopRequested, std::exchange(runFailure_, {}));
  runStatus_.Stopped();
  RefreshStatus();
  RestoreControls();
  SetIdleMenus(true);
  runButton->setEnabled(true);
  view_.Flush();
}

void MainWindow::StepOrStop() {
  if (e_.run.InStep()) {
    StopWork();
    return;
  }
  if (Busy() || !TaskIsReady() || !RunFilesAreOwn()) return;
  const bool fromGrid = DisableControls(stepButton);
  // The files that fail are reported once the step's tick has returned, with
  // the tick's own.
  workFailures_ = e_.StartStep();
  SetIdleMenus(false);
  stepButton->setEnabled(true);
  if (fromGrid) stepButton->setFocus(Qt::OtherFocusReason);
  stepButton->setText(tr("stop"));
  runButton->setEnabled(false);
  runStatus_.StepStarted();
  stepTries_ = stepResults_ = 0;
  ShowListsFromCopies();
  worker_.Start([this] {
    const qz::TickOutcome outcome = e_.StepTick();
    stepTries_ = outcome.tries;
    stepResults_ = outcome.results;
    workFailures_.insert(workFailures_.end(), outcome.failures.begin(), outcome.failures.end());
  });
}

void MainWindow::EndStep() {
  ShowFileErrors(e_.StopStep());
  runStatus_.StepStopped(stepTries_, stepResults_);
  RefreshStatus();
  stepButton->setText(tr("step"));
  RestoreControls();
  SetIdleMenus(true);
  runButton->setEnabled(true);
  view_.Flush();
}

// The menu commands that cannot act during a Run or a step are off.
void MainWindow::SetIdleMenus(bool on) {
  for (QAction* action : {openAction, saveAction, optionsAction}) action->setEnabled(on);
  emit busyChanged();
}

// The focus leaves the grid for the button that started the work before the
// keys are frozen: Qt would carry it into the task field, selecting its text.
// True when it was in the grid.
bool MainWindow::DisableControls(QWidget* focusTo) {
  const QWidget* focus = focusWidget();
  const bool inGrid = focus && focus->objectName().startsWith("CardKey") && focus->parentWidget() == mainPanel;
  if (inGrid) focusTo->setFocus(Qt::OtherFocusReason);
  frozen_.clear();
  for (QWidget* control :
       std::initializer_list<QWidget*>{changeFilterButton, deleteSelectedButton, stepButton, clearTaskButton,
                                       clearResultsButton, autosaveAllBox, autosaveFilteredBox, clearAtThresholdBox}) {
    frozen_.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
  keys_->SetFrozen(true);
  return inGrid;
}

void MainWindow::RestoreControls() {
  for (auto& [control, enabled] : frozen_) control->setEnabled(enabled);
  frozen_.clear();
  // The selection may have changed while the controls were frozen.
  deleteSelectedButton->setEnabled(taskEdit->hasSelectedText());
  keys_->SetFrozen(false);
}

// ---------------------------------------------------------------------------
// Result lists

QListView* MainWindow::ListOf(qz::ListMark list) const { return list == qz::ListMark::kAll ? allList : filteredList; }

void MainWindow::ClearResults() {
  e_.ClearResults();
  ShowResultsCaption(ResultsCaptionText(e_.run.RN, e_.run.CN));
  ShowFilteredCaption(FilteredCaptionText(e_.run.filteredCount));
  view_.Flush();
  RefreshLists(true);
}

void MainWindow::ListMouseMove(qz::ListMark list, QPoint pos) {
  if (Busy()) return;
  const QListView* view = ListOf(list);
  if (view->model()->rowCount() == 0) {
    saveResultAction->setEnabled(false);
    saveAllResultsAction->setEnabled(false);
    return;
  }
  saveAllResultsAction->setEnabled(true);
  saveResultAction->setEnabled(view->indexAt(pos).isValid());
}

bool MainWindow::ListMouseUp(qz::ListMark list, QMouseEvent* event) {
  if (Busy() || event->button() != Qt::RightButton) return false;
  const QPoint pos = event->position().toPoint();
  ListMouseMove(list, pos);  // the pointer got here, whether or not a move was seen
  const QModelIndex index = ListOf(list)->indexAt(pos);
  if (!index.isValid() || !e_.PickResult(list, index.row())) return false;
  listMenu->popup(event->globalPosition().toPoint());
  return true;
}

// The Menu key and Shift+F10 open the list's menu for the current line, at
// that line, as a right click on it does.
bool MainWindow::ListMenuKey(qz::ListMark list, const QKeyEvent* press) {
  const bool menuKey = press->key() == Qt::Key_Menu && !(press->modifiers() & ~Qt::KeypadModifier);
  const bool shiftF10 = press->key() == Qt::Key_F10 && press->modifiers() == Qt::ShiftModifier;
  if (!menuKey && !shiftF10) return false;
  QListView* view = ListOf(list);
  const QModelIndex index = view->currentIndex().isValid() ? view->currentIndex() : view->model()->index(0, 0);
  if (Busy() || !index.isValid() || !e_.PickResult(list, index.row())) return true;
  const QRect line = view->visualRect(index);
  ListMouseMove(list, line.center());
  listMenu->popup(view->viewport()->mapToGlobal(line.bottomLeft()));
  return true;
}

void MainWindow::SavePickedResult() {
  // The file name is taken as typed: no default extension.
  const QString path =
      AskPath(QFileDialog::AcceptSave, tr("Save result #%1").arg(ToQ(e_.resultMark.number)), QString());
  const qz::ResultList* list = e_.MarkedList();
  if (path.isEmpty() || !list) return;
  const qz::Status written = qz::SaveResult(*list, e_.resultMark.item, LocalPath(path));
  if (!written) ShowFileError(written.error);
}

void MainWindow::SaveAllResultsOfList() {
  const QString path = AskPath(QFileDialog::AcceptSave, tr("Save all results"), QString());
  const qz::ResultList* list = e_.MarkedList();
  if (path.isEmpty() || !list) return;
  const qz::Status written = qz::SaveAllResults(*list, LocalPath(path));
  if (!written) ShowFileError(written.error);
}

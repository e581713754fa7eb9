// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven offscreen: start-up and shut-down, the card grid,
// Run, Stop and step, the result lists, their popup menu and the task files.
#include "main_window.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "about_box.h"
#include "break_confirmation.h"
#include "card_grid.h"
#include "card_grid_keys.h"
#include "config.h"
#include "engine.h"
#include "forms.h"
#include "forwarding_view.h"
#include "options_dialog.h"
#include "pattern_search.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_list.h"
#include "result_list_model.h"
#include "results.h"
#include "run_control.h"
#include "settings.h"
#include "window_session.h"

namespace {

// A fresh working directory, an engine and the seven windows, with the
// dialogs that would block answered by the test.
struct Session {
  QTemporaryDir dir;
  QString previousDir = QDir::currentPath();
  std::unique_ptr<qz::Engine> engine;
  Forms forms;
  QStringList messages;
  // Messages shown off the window's thread, or while a call of the engine was
  // still in hand on the worker.
  int messagesOffThread = 0;
  int messagesWhileEngineInUse = 0;
  QStringList dialogTitles;
  QStringList dialogSuffixes;
  QStringList dialogNames;
  QString dialogAnswer;  // the path the next file dialog returns; empty = cancel
  // The answers to "the settings could not be saved", in order, and the texts
  // asked; `onSaveQuestion` runs before each answer. With no answer left the
  // program's own message box is shown.
  QList<SaveFailureChoice> saveAnswers;
  QStringList saveQuestions;
  std::function<void()> onSaveQuestion = [] {};

  explicit Session(const std::function<void(const QString& dir)>& prepare = {}) {
    QDir::setCurrent(dir.path());
    if (prepare) prepare(dir.path());
    engine = std::make_unique<qz::Engine>();
    WindowHooks hooks;
    hooks.showMessage = [this](QWidget*, const QString& text) {
      messages << text;
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++messagesOffThread;
      if (forms.mainWindow && forms.mainWindow->EngineInUse()) ++messagesWhileEngineInUse;
    };
    hooks.runFileDialog = [this](QFileDialog& dialog) {
      dialogTitles << dialog.windowTitle();
      dialogSuffixes << dialog.defaultSuffix();
      dialogNames << dialog.objectName();
      return dialogAnswer;
    };
    hooks.askAfterFailedSave = [this](QWidget* parent, const QString& text) {
      saveQuestions << text;
      onSaveQuestion();
      if (!saveAnswers.isEmpty()) return saveAnswers.takeFirst();
      WindowHooks program;
      program.Complete();
      return program.askAfterFailedSave(parent, text);
    };
    forms = CreateForms(*engine, hooks);
    window().show();
    engine->SeedRun(20240601);
    window().UseSeed(20240601);
  }
  ~Session() {
    forms = Forms();
    QDir::setCurrent(previousDir);
  }

  qz::Engine& e() { return *engine; }
  MainWindow& window() { return *forms.mainWindow; }
  template <class W>
  W* find(const char* name) {
    W* w = window().findChild<W*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QPushButton* button(const char* name) { return find<QPushButton>(name); }
  QAction* action(const char* name) { return find<QAction>(name); }
  QPushButton* key(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e().grid, FromQ(QString::fromUtf8(utf8Caption)));
    if (index < 0) qFatal("no key %s", utf8Caption);
    return find<QPushButton>(qPrintable(QString("CardKey%1").arg(index)));
  }
  void press(const char* utf8Caption) { QTest::mouseClick(key(utf8Caption), Qt::LeftButton); }
  QString path(const QString& name) const { return dir.filePath(name); }
  QString task() { return find<QLineEdit>("Edit1")->text(); }
  // Waits until the window is idle: the Run or the step over, and the
  // engine, which works on the window's worker meanwhile, the window's again.
  void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!window().Busy(), 30000); }
  // One step, to its end.
  void step() {
    QTest::mouseClick(button("BtStep"), Qt::LeftButton);
    waitIdle();
  }
  // "Stop" of a Run that draws (nothing to confirm), until it has stopped.
  void stop() {
    QTest::mouseClick(button("BtRun"), Qt::LeftButton);
    waitIdle();
  }
  // Runs until at least `results` results are in, then stops.
  void runFor(int64_t results) {
    QTest::mouseClick(button("BtRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(e().run.RN >= results, 20000);
    stop();
  }
};

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// The lines of the result that holds line `item`, by the digit rule.
QByteArray BlockOf(const qz::ResultList& list, int64_t item) {
  auto isHead = [&](int64_t k) {
    const std::string_view line = list.line(k);
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
  };
  int64_t head = item;
  while (!isHead(head)) --head;
  QByteArray out;
  for (int64_t k = head; k < list.size() && (k == head || !isHead(k)); ++k)
    out += QByteArray(list.line(k).data(), qsizetype(list.line(k).size())) + "\r\n";
  return out;
}

// Six movable single cards among 30 free ones: C(36, 6) placements, a
// listing long enough to act during it, listed whatever the size of its file.
constexpr const char* kSixCardTask[] = {"**", "6п", "**", "7п", "**", "8п", "**", "9п", "**", "Тп", "**", "Кп", "**"};
constexpr int64_t kSixCardPlacements = 1947792;

void EnterSixCardTask(Session& s) {
  s.e().variants.listingBound = qz::kListEverything;
  for (const char* k : kSixCardTask) s.press(k);
}

// Waits, handling events, until `done` holds or `ms` have passed; polls
// every millisecond, so that it sees a short state.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(1);
  return done();
}

// Answers the break confirmation that the next modal loop shows.
void AnswerConfirmation(Session& s, bool yes) {
  QTimer::singleShot(0, s.forms.breakConfirmation, [&s, yes] {
    QTest::mouseClick(s.forms.breakConfirmation->findChild<QPushButton*>(yes ? "btYes" : "btNo"), Qt::LeftButton);
  });
}

// Counts the engine's task and grid notifications on their way to the window,
// which syncs its task field and its keys on them and on nothing else.
class SyncCountingView : public ForwardingView {
 public:
  explicit SyncCountingView(qz::Engine& e) : ForwardingView(e.view), e_(e) { e_.SetView(this); }
  ~SyncCountingView() override { e_.SetView(inner()); }
  void TaskChanged() override {
    ++task;
    ForwardingView::TaskChanged();
  }
  void GridChanged() override {
    ++grid;
    ForwardingView::GridChanged();
  }
  int task = 0, grid = 0;

 private:
  qz::Engine& e_;
};

QStringList ShownKeys(Session& s) {
  QStringList shown;
  for (int i = 0; i < qz::kGridKeys; ++i) {
    auto* b = s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(i)));
    if (b->isVisible()) shown << b->text();
  }
  return shown;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  void captionsAgreeWithTheLists(int threads);

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void startsWithDefaultsAndCreatesTheLogs();
  void startsWithTheSwitchesOfTheConfiguration();
  void startUpReportsFileErrorsOnceAndGoesOn();
  void keysBuildTheTaskAndCloseRanksAndSuits();
  void deleteSelectedRemovesTheTouchedTokens();
  void eachTaskEditSyncsTheWindowOnce();
  void runFreezesTheControlsAndStopRestoresThem();
  void aRunWhoseLogIsTheSettingsFileDoesNotStart();
  void resultsArriveInBothListsWithTheirCaptions();
  void listsFollowThresholdClearingDuringARun();
  void listsShowCopiesWhileTheWorkerFiles();
  void captionsAgreeWithTheListsDuringAThreadedRun();
  void statusLineShowsThePaceAndTheLogs();
  void aStepShowsWhatItDidInTheStatusLine();
  void nothingEditsTheTaskDuringARun();
  void runAndStepOnAnIncompleteTaskSayWhy();
  void closeBoxAndQuitAskOneQuestionDuringARun_data();
  void closeBoxAndQuitAskOneQuestionDuringARun();
  void stepFreezesTheControlsAndRefusesTheClose();
  void rightClickPicksAResultAndSavesExactlyItsLines();
  void saveAllResultsWritesTheListTheMenuWasOpenedOn();
  void openOfASavedResultLoadsItsChainAsTheTask();
  void savedTaskOpensAsTheSameTask();
  void fileErrorsAreShownAndChangeNothing();
  void openReadsATaskOfTheOtherNotation();
  void closeWritesTheConfigurationAndRemovesTheVariants();
  void failedConfigurationWriteAsksRetryCloseOrCancel();
  void configurationThatWasNotReadIsKeptAsBak();
  void menuCommandsDoNothingDuringARun();
  void breakConfirmationAnswersAndStartsUnconfirmed();
  void breakInTheProgressWindowStopsTheBuild();
  void stopDuringTheBuildEndsTheRunAfterItsTick();
  void stopDuringAPatternSearchAsksAndEndsTheRun();
  void failedLogStopsTheRunWithOneMessage();
  void refusedTaskNamesNoFile();
  void logsThatAreOneFileAreRefused();
  void menusHaveMnemonicsAndKeys();
  void runAndStepHaveTheirKeys();
  void aFileNamedOnTheCommandLineIsOpened();
  void openOfALogWithACutTailNamesTheCut();
  void openOfAPictureSaysWhatWasWrong();
  void aCutLogIsMendedOnceAndSaidSo();
  void openNamesAWordOfNeitherNotation();
  void openRefusesATaskHoldingACardTwice();
  void breakConfirmationDefaultsToNoAfterAYes();
  void breakConfirmationAnswersToItsLetters();
  void optionsDialogRebuildsTheGrid();
  void aboutShowsTheBoxWhenIdle();
};

void MainWindowTest::startsWithDefaultsAndCreatesTheLogs() {
  Session s;
  QCOMPARE(s.window().windowTitle(), QString("QZ calculator v3.4.21"));
  QCOMPARE(ReadFile(s.path("results.log")), QByteArray());
  QCOMPARE(ReadFile(s.path("resultsf.log")), QByteArray());
  for (const char* name : {"BtStep", "BtRun", "BtDelSel"}) QVERIFY2(!s.button(name)->isEnabled(), name);
  QVERIFY(s.button("BtClearTask")->isEnabled());
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 0 / 36 )"));
  QCOMPARE(s.find<QGroupBox>("GroupBox6")->title(), QString("Results: ( RN / CN = 0 / 0 )"));
  QCOMPARE(s.find<QGroupBox>("GroupBox5")->title(), QString("Filtered: 0"));
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString("Clear at RN > 5000"));
  QVERIFY(s.find<QCheckBox>("CheckBox4")->isChecked());
  QVERIFY(!s.find<QCheckBox>("CheckBox2")->isChecked());
  QVERIFY(s.find<QCheckBox>("CheckBox3")->isChecked());
  QCOMPARE(s.find<QListWidget>("ListBox3")->count(), 1);
  QCOMPARE(s.find<QListWidget>("ListBox3")->item(0)->text(), QString("GM:Random, RV:One"));
  QCOMPARE(s.find<QGroupBox>("GroupBox1")->width(), 288);

  // 36 card keys, 9 rank keys, 4 suit keys, "??" and "**", at the engine's places.
  const QStringList shown = ShownKeys(s);
  QCOMPARE(shown.size(), 51);
  QVERIFY(shown.contains(QString::fromUtf8("Тч")) && shown.contains("**") && shown.contains("??"));
  for (int i = 0; i < qz::kGridKeys; ++i) {
    const qz::GridKey& k = s.e().grid.keys[size_t(i)];
    if (!k.shown) continue;
    auto* b = s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(i)));
    QCOMPARE(b->geometry(), KeyRect(k, s.e().grid.rankCount));
    QCOMPARE(b->font().bold(), k.bold);
    QCOMPARE(b->text(), ToQ(k.caption));
  }
  QVERIFY(s.key("6п")->font().bold());
  QVERIFY(!s.key("6?")->font().bold());
  // The grid lies over "Cards", whose left and top edges are 2 pixels in.
  QCOMPARE(s.find<QGroupBox>("GroupBox1")->mapTo(s.find<QWidget>("Panel1"), QPoint(0, 0)), QPoint(2, 2));
  QVERIFY(s.messages.isEmpty());
}

void MainWindowTest::startsWithTheSwitchesOfTheConfiguration() {
  Session s([](const QString& dir) {
    qz::Engine other;
    other.settings.autosaveAll = 1;
    other.settings.autosaveFiltered = 0;
    other.settings.clearAtThreshold = 0;
    other.settings.clearThreshold = 750;
    QVERIFY(qz::WriteConfiguration(other.settings, other.deck, QDir(dir).filePath("qzc.cfg").toStdString()));
  });
  QVERIFY(s.find<QCheckBox>("CheckBox2")->isChecked());
  QVERIFY(!s.find<QCheckBox>("CheckBox3")->isChecked());
  QVERIFY(!s.find<QCheckBox>("CheckBox4")->isChecked());
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString("Clear at RN > 750"));
  // Each click writes its setting at once.
  QTest::mouseClick(s.find<QCheckBox>("CheckBox2"), Qt::LeftButton);
  QTest::mouseClick(s.find<QCheckBox>("CheckBox3"), Qt::LeftButton);
  QTest::mouseClick(s.find<QCheckBox>("CheckBox4"), Qt::LeftButton);
  QCOMPARE(int(s.e().settings.autosaveAll), 0);
  QCOMPARE(int(s.e().settings.autosaveFiltered), 1);
  QCOMPARE(int(s.e().settings.clearAtThreshold), 1);
}

void MainWindowTest::startUpReportsFileErrorsOnceAndGoesOn() {
  Session s([](const QString& dir) {
    QVERIFY(QDir(dir).mkdir("results.log"));  // the log cannot be created
    qz::Engine other;
    QByteArray config = QByteArray::fromStdString(qz::ConfigurationText(other.settings, other.deck));
    config.replace("rn_t = 5000", "rn_t = 50.5");
    QFile file(QDir(dir).filePath("qzc.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(config) == config.size());
  });
  QCOMPARE(s.messages.size(), 2);
  QVERIFY2(s.messages[0].contains("results.log"), qPrintable(s.messages[0]));
  QCOMPARE(s.messages[1], QString("'50.5' is not a valid integer value"));
  QCOMPARE(ReadFile(s.path("resultsf.log")), QByteArray());  // the other log is created
  QVERIFY(s.window().isVisible());
  QCOMPARE(ShownKeys(s).size(), 51);
}

void MainWindowTest::keysBuildTheTaskAndCloseRanksAndSuits() {
  Session s;
  for (const char* card : {"6п", "6б", "6к", "6ч"}) s.press(card);
  QCOMPARE(s.task(), QString::fromUtf8("6п 6б 6к 6ч "));
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 4 / 36 )"));
  QVERIFY(!s.key("6?")->isEnabled());  // the rank is used up
  QVERIFY(s.key("7?")->isEnabled());
  QVERIFY(!s.button("BtRun")->isEnabled());

  // Nine suit tokens of one suit close that suit's keys.
  for (int i = 0; i < 9; ++i) QTest::mouseClick(s.key("?б"), Qt::LeftButton);
  for (const char* closed : {"?б", "7б", "Тб"}) QVERIFY2(!s.key(closed)->isEnabled(), closed);
  QVERIFY(s.key("7п")->isEnabled());

  // "**" completes the task and cannot be pressed twice in a row.
  s.press("**");
  QVERIFY(!s.key("**")->isEnabled());
  QVERIFY(s.button("BtRun")->isEnabled() && s.button("BtStep")->isEnabled());
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 36 / 36 )"));

  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
  QCOMPARE(s.task(), QString());
  QVERIFY(s.key("6п")->isEnabled() && s.key("6?")->isEnabled() && s.key("**")->isEnabled());
  QVERIFY(!s.button("BtRun")->isEnabled() && !s.button("BtStep")->isEnabled());
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 0 / 36 )"));
}

// One key press, one deletion, one clearing: each syncs the task field and the
// keys once, and the window shows the new task all the same.
void MainWindowTest::eachTaskEditSyncsTheWindowOnce() {
  Session s;
  SyncCountingView counting(s.e());
  auto* edit = s.find<QLineEdit>("Edit1");
  const struct {
    const char* what;
    std::function<void()> act;
    QString task;
  } cases[] = {
      {"key", [&] { s.press("6п"); }, QString::fromUtf8("6п ")},
      {"another key", [&] { s.press("**"); }, QString::fromUtf8("6п ** ")},
      {"delete",
       [&] {
         edit->setSelection(0, 1);
         QTest::mouseClick(s.button("BtDelSel"), Qt::LeftButton);
       },
       QString::fromUtf8("** ")},
      {"clear", [&] { QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton); }, QString()},
  };
  for (const auto& c : cases) {
    counting.task = counting.grid = 0;
    c.act();
    QVERIFY2(counting.task == 1, c.what);
    QVERIFY2(counting.grid == 1, c.what);
    QCOMPARE(s.task(), c.task);
  }
}

void MainWindowTest::deleteSelectedRemovesTheTouchedTokens() {
  Session s;
  for (const char* card : {"6п", "7п", "8п"}) s.press(card);
  auto* edit = s.find<QLineEdit>("Edit1");
  auto* del = s.button("BtDelSel");
  QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(!del->isEnabled());  // nothing selected
  edit->setSelection(4, 2);    // the second character of "7п" and the space after it
  QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(del->isEnabled());
  QTest::mouseClick(del, Qt::LeftButton);
  QCOMPARE(s.task(), QString::fromUtf8("6п 8п "));
  QVERIFY(s.key("7п")->isEnabled());  // its key opens again
  QVERIFY(!s.key("8п")->isEnabled());
  QVERIFY(!del->isEnabled());  // nothing is selected after the deletion

  // A selection made with the keyboard enables it; one taken back disables it.
  edit->setFocus();
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  QVERIFY(edit->hasSelectedText());
  QVERIFY(del->isEnabled());
  QTest::keyClick(edit, Qt::Key_Left);
  QVERIFY(!edit->hasSelectedText());
  QVERIFY(!del->isEnabled());
}

// The files of a Run are checked before any is opened, as the autosave
// switches say: a log switched on under the settings file's name keeps the
// Run from starting, and says so; switched off, it is no file of the Run.
void MainWindowTest::aRunWhoseLogIsTheSettingsFileDoesNotStart() {
  Session s;
  s.press("**");
  s.e().paths.allLog = s.e().paths.config;
  s.e().settings.autosaveAll = 1;
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QVERIFY(!s.e().run.RunOn());
  QCOMPARE(s.messages,
           QStringList{"The log of all results (Autosave: all) and the settings file name the same file " +
                       QString::fromStdString(s.e().paths.config) + ".\nNothing runs while they are one file."});
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));

  s.messages.clear();
  s.e().settings.autosaveAll = 0;
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QVERIFY(s.e().run.RunOn());
  s.stop();
  QVERIFY(s.messages.isEmpty());
}

void MainWindowTest::runFreezesTheControlsAndStopRestoresThem() {
  Session s;
  s.press("6п");
  s.press("**");
  auto* run = s.button("BtRun");
  const QStringList frozen = {"BtChange", "BtDelSel", "BtStep", "BtClearTask", "BtClearResults"};
  QTest::mouseClick(run, Qt::LeftButton);
  QCOMPARE(run->text(), QString("Stop"));
  QVERIFY(run->isEnabled());
  QVERIFY(s.e().run.RunOn() && s.e().run.IsBusy());
  for (const QString& name : frozen) QVERIFY2(!s.button(qPrintable(name))->isEnabled(), qPrintable(name));
  for (const char* box : {"CheckBox2", "CheckBox3", "CheckBox4"}) QVERIFY(!s.find<QCheckBox>(box)->isEnabled());
  QVERIFY(!s.key("7п")->isEnabled() && !s.key("**")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.RN > 0, 20000);

  s.stop();
  QCOMPARE(run->text(), QString("Run"));
  QVERIFY(!s.e().run.IsBusy());
  QVERIFY(run->isEnabled() && s.button("BtStep")->isEnabled() && s.button("BtChange")->isEnabled());
  QVERIFY(!s.button("BtDelSel")->isEnabled());  // it was disabled before the run
  QVERIFY(s.key("7п")->isEnabled() && !s.key("6п")->isEnabled() && !s.key("**")->isEnabled());
  for (const char* box : {"CheckBox2", "CheckBox3", "CheckBox4"}) QVERIFY(s.find<QCheckBox>(box)->isEnabled());
  // The run ends for good: no tick after Stop.
  const int64_t tries = s.e().run.CN;
  QVERIFY(NoTickCanCome(s.window()));
  QCOMPARE(s.e().run.CN, tries);
}

void MainWindowTest::resultsArriveInBothListsWithTheirCaptions() {
  Session s;
  s.e().settings.autosaveAll = 1;
  auto* all = s.find<QListView>("ListBox1");
  auto* filtered = s.find<QListView>("ListBox2");
  QAbstractItemModelTester allTester(all->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  QAbstractItemModelTester filteredTester(filtered->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  s.press("**");
  s.runFor(50);

  const qz::Engine& e = s.e();
  QVERIFY(e.run.filteredCount > 0);  // the default filter passes every result
  QCOMPARE(s.find<QGroupBox>("GroupBox6")->title(),
           QString("Results: ( RN / CN = %1 / %2 )").arg(e.run.RN).arg(e.run.CN));
  QCOMPARE(s.find<QGroupBox>("GroupBox5")->title(), QString("Filtered: %1").arg(e.run.filteredCount));
  QCOMPARE(all->model()->rowCount(), int(e.allResults.size()));
  QCOMPARE(filtered->model()->rowCount(), int(e.filteredResults.size()));
  for (int row : {0, 1, int(e.allResults.size()) - 1})
    QCOMPARE(all->model()->index(row, 0).data().toString(), ToQ(e.allResults.line(row)));
  // The newest result stands at the top of the view.
  QCOMPARE(all->indexAt(QPoint(4, 4)).row(), 0);
  QVERIFY(all->model()->index(0, 0).data().toString().startsWith(QString::number(e.run.RN) + "."));
  QCOMPARE(ReadFile(s.path("results.log")).count("\r\n"), qsizetype(e.allResults.size()));

  QTest::mouseClick(s.button("BtClearResults"), Qt::LeftButton);
  QCOMPARE(all->model()->rowCount(), 0);
  QCOMPARE(filtered->model()->rowCount(), 0);
  QCOMPARE(s.find<QGroupBox>("GroupBox6")->title(), QString("Results: ( RN / CN = 0 / 0 )"));
  QCOMPARE(s.find<QGroupBox>("GroupBox5")->title(), QString("Filtered: 0"));
}

// The engine empties the lists at the RN threshold inside a tick; the views
// must start over without reading a line that is gone.
void MainWindowTest::listsFollowThresholdClearingDuringARun() {
  Session s;
  s.e().settings.clearThreshold = 3;
  auto* all = s.find<QListView>("ListBox1");
  QAbstractItemModelTester tester(all->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  int resets = 0;
  connect(all->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
  QTRY_VERIFY_WITH_TIMEOUT(resets >= 3, 20000);
  s.stop();
  QVERIFY(s.e().run.RN <= 4);
  QCOMPARE(all->model()->rowCount(), int(s.e().allResults.size()));
  QCOMPARE(all->model()->index(0, 0).data().toString(), ToQ(s.e().allResults.line(0)));
}

// While the worker files a step's tick the views may paint; the models then
// show copies of the newest rows, taken before the tick began, never the
// lists the tick writes: after a Run, idle, the whole list is shown; once a
// step is started, only its tail.
void MainWindowTest::listsShowCopiesWhileTheWorkerFiles() {
  Session s;
  s.e().settings.clearThreshold = 1000000;
  auto* all = s.find<QListView>("ListBox1");
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(s.e().allResults.size() > ResultListModel::kTailRows + 100, 60000);
  s.stop();
  QTRY_COMPARE_WITH_TIMEOUT(all->model()->rowCount(), int(s.e().allResults.size()), 10000);
  QVERIFY(all->model()->rowCount() > ResultListModel::kTailRows);
  s.button("BtStep")->click();
  QVERIFY(s.window().Busy());
  QCOMPARE(all->model()->rowCount(), ResultListModel::kTailRows);
  s.waitIdle();
}

// Two drawing threads fill the lists fast; whenever the window shows them,
// the counters in the captions are those of the lists under them (during a
// Run a list shows its newest rows, so the top rows tell).
void MainWindowTest::captionsAgreeWithTheListsDuringAThreadedRun() {
  for (const int threads : {2, 1}) {
    captionsAgreeWithTheLists(threads);
    if (QTest::currentTestFailed()) return;
  }
}

void MainWindowTest::captionsAgreeWithTheLists(int threads) {
  Session s;
  s.e().UseDrawThreads(threads);
  s.e().settings.clearThreshold = 1000000;
  auto* all = s.find<QListView>("ListBox1");
  auto* filtered = s.find<QListView>("ListBox2");
  auto* allGroup = s.find<QGroupBox>("GroupBox6");
  auto* filteredGroup = s.find<QGroupBox>("GroupBox5");
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QVERIFY(s.e().drawingPool == nullptr || s.e().drawingPool->threads() == threads);
  const QRegularExpression rn("^Results: \\( RN / CN = (\\d+) / \\d+ \\)$");
  int looks = 0;
  for (int k = 0; k < 40; ++k) {
    QTest::qWait(37);
    if (all->model()->rowCount() == 0) continue;
    ++looks;
    const QRegularExpressionMatch m = rn.match(allGroup->title());
    QVERIFY2(m.hasMatch(), qPrintable(allGroup->title()));
    const QString top = all->model()->index(0, 0).data().toString();
    QCOMPARE(top, m.captured(1) + ".");
    // The default filter passes every result: the filtered list and its
    // count are those of all results.
    QCOMPARE(filtered->model()->index(0, 0).data().toString(), top);
    QCOMPARE(filteredGroup->title(), "Filtered: " + m.captured(1));
  }
  s.stop();
  QVERIFY(looks > 10);
  QVERIFY(s.e().run.RN > 100);
  QCOMPARE(s.e().drawingPool, nullptr);
}

void MainWindowTest::statusLineShowsThePaceAndTheLogs() {
  Session s;
  s.e().settings.autosaveAll = 1;
  s.e().settings.autosaveFiltered = 0;
  s.e().settings.clearThreshold = 100;  // the lists are cleared many times over
  auto* status = s.find<QLabel>("StatusLine");
  QCOMPARE(status->text(), QString());
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  const QRegularExpression running(
      "^Running \\d+:\\d\\d:\\d\\d   [1-9][\\d,]* tries/s   [1-9][\\d,]* results/s   results\\.log \\d+\\.\\d MB   "
      "seed 20240601$");
  // Until the lists have been cleared twice over, however slow the machine.
  WaitFor([&] { return s.e().run.runResults > 250 && running.match(status->text()).hasMatch(); }, 120000);
  QVERIFY2(running.match(status->text()).hasMatch(), qPrintable(status->text()));
  s.stop();
  const QRegularExpression stopped(
      "^Stopped after \\d+:\\d\\d:\\d\\d: ([\\d,]+) tries, ([\\d,]+) results, seed 20240601$");
  const QRegularExpressionMatch m = stopped.match(status->text());
  QVERIFY2(m.hasMatch(), qPrintable(status->text()));
  // The whole Run, not what is left since the last clearing.
  QCOMPARE(m.captured(2).remove(',').toLongLong(), s.e().run.runResults);
  QCOMPARE(m.captured(1).remove(',').toLongLong(), s.e().run.runTries);
  QVERIFY(s.e().run.runResults > 2 * s.e().run.RN);
}

// After a step (F6) the status line tells the step's own tries and results,
// not what the Run before it did.
void MainWindowTest::aStepShowsWhatItDidInTheStatusLine() {
  Session s;
  auto* status = s.find<QLabel>("StatusLine");
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  WaitFor([&] { return s.e().run.runResults > 30; }, 60000);
  s.stop();
  const QString afterRun = status->text();
  QVERIFY2(afterRun.startsWith("Stopped after "), qPrintable(afterRun));
  const int64_t triesBefore = s.e().run.CN, resultsBefore = s.e().run.RN;
  QTest::keyClick(&s.window(), Qt::Key_F6);
  QVERIFY(WaitFor([&] { return !s.window().Busy(); }, 60000));
  const QRegularExpression stopped(
      "^Stopped after \\d+:\\d\\d:\\d\\d: ([\\d,]+) tries?, ([\\d,]+) results?, seed 20240601$");
  const QRegularExpressionMatch m = stopped.match(status->text());
  QVERIFY2(m.hasMatch(), qPrintable(status->text()));
  QVERIFY(status->text() != afterRun);
  QCOMPARE(m.captured(1).remove(',').toLongLong(), s.e().run.CN - triesBefore);
  QCOMPARE(m.captured(2).remove(',').toLongLong(), s.e().run.RN - resultsBefore);
  QCOMPARE(m.captured(2), QString("1"));
}

// F5 with the focus on a card key: the focus goes to Stop, not into the task
// field, and neither "delete selected", Delete, Backspace nor "Clear Task"
// change the task while the Run is on.
void MainWindowTest::nothingEditsTheTaskDuringARun() {
  Session s;
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
  s.press("**");
  const QString task = s.task();
  QPushButton* key = s.key("6п");
  key->setFocus();
  QCOMPARE(QApplication::focusWidget(), key);
  QTest::keyClick(key, Qt::Key_F5);
  QVERIFY(s.e().run.InRun());
  QCOMPARE(QApplication::focusWidget(), s.button("BtRun"));
  auto* edit = s.find<QLineEdit>("Edit1");
  QVERIFY(!edit->hasSelectedText());
  QVERIFY(!s.button("BtDelSel")->isEnabled());
  edit->setFocus();
  edit->selectAll();
  QVERIFY(!s.button("BtDelSel")->isEnabled());
  for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Backspace}) QTest::keyClick(edit, k);
  QTest::mouseClick(s.button("BtDelSel"), Qt::LeftButton);
  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
  QTest::mouseClick(s.key("7п"), Qt::LeftButton);
  QCOMPARE(s.task(), task);
  QVERIFY(s.e().run.InRun());
  // Drawing, past the listing of the placements (whose stop would ask).
  QVERIFY(WaitFor([&] { return s.e().run.RN > 0; }, 60000));
  s.stop();
  QCOMPARE(s.task(), task);
  QVERIFY(s.button("BtRun")->isEnabled());
}

// Run and step refuse a task that is empty or not complete, and say why.
void MainWindowTest::runAndStepOnAnIncompleteTaskSayWhy() {
  Session s;
  for (const char* name : {"BtRun", "BtStep"}) {
    QPushButton* button = s.button(name);
    QVERIFY(!button->isEnabled());
    button->setEnabled(true);  // as if the task had changed under an enabled button
    s.messages.clear();
    button->click();
    QVERIFY(!s.window().Busy());
    QCOMPARE(s.messages, QStringList{"The task is empty: nothing runs until the card keys or Open give one."});
  }
  s.press("6п");
  s.press("**");
  s.press("Тп");
  if (!s.e().grid.taskComplete) {
    s.messages.clear();
    s.button("BtRun")->setEnabled(true);
    s.button("BtRun")->click();
    QVERIFY(!s.window().Busy());
    QCOMPARE(s.messages, QStringList{"The task is not complete: nothing runs until every card of it is placed."});
  }
}

// During a Run the close box and Quit ask one question, which says that Yes
// quits: No leaves the Run on and the window open, Yes stops it and closes.
void MainWindowTest::closeBoxAndQuitAskOneQuestionDuringARun_data() {
  QTest::addColumn<bool>("quit");
  QTest::addColumn<bool>("yes");
  QTest::newRow("close box, No") << false << false;
  QTest::newRow("close box, Yes") << false << true;
  QTest::newRow("Quit, No") << true << false;
  QTest::newRow("Quit, Yes") << true << true;
}

void MainWindowTest::closeBoxAndQuitAskOneQuestionDuringARun() {
  QFETCH(bool, quit);
  QFETCH(bool, yes);
  Session s;
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QVERIFY(WaitFor([&] { return s.e().run.RN > 0; }, 30000));
  auto* confirmation = s.forms.breakConfirmation;
  QStringList asked;
  auto answer = [&] {
    asked << confirmation->findChild<QLabel*>("Label1")->text();
    confirmation->findChild<QPushButton*>(yes ? "btYes" : "btNo")->click();
  };
  struct ShowWatch : QObject {
    std::function<void()> onShow;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) QTimer::singleShot(0, this, onShow);
      return false;
    }
  } watch;
  watch.onShow = answer;
  confirmation->installEventFilter(&watch);
  if (quit)
    s.action("Quit1")->trigger();
  else
    s.window().close();
  confirmation->removeEventFilter(&watch);
  QCOMPARE(asked, QStringList{"Stop the Run and quit?"});
  QCOMPARE(s.window().isVisible(), !yes);
  QCOMPARE(s.e().run.InRun(), !yes);
  if (!yes) {
    QCOMPARE(s.button("BtRun")->text(), QString("Stop"));
    const int64_t before = s.e().run.CN;
    QVERIFY(WaitFor([&] { return s.e().run.CN > before; }, 30000));  // the Run goes on
    s.stop();
  } else {
    QVERIFY(QFile::exists(s.path("qzc.cfg")));
  }
}

// A step lists the placements, draws and files on the window's worker; the
// window meanwhile shows the step's frozen controls and refuses the close.
void MainWindowTest::stepFreezesTheControlsAndRefusesTheClose() {
  Session s;
  EnterSixCardTask(s);
  QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
  QVERIFY(WaitFor([&] { return s.e().run.activity() == qz::Activity::kListing; }, 20000));
  QVERIFY(s.window().Busy());
  QCOMPARE(s.button("BtStep")->text(), QString("stop"));
  QVERIFY(s.button("BtStep")->isEnabled());
  QVERIFY(!s.button("BtRun")->isEnabled());
  QVERIFY(!s.button("BtClearTask")->isEnabled() && !s.key("6б")->isEnabled());
  QVERIFY(!s.window().close());
  s.action("Quit1")->trigger();
  QVERIFY(s.window().isVisible());
  // "stop", Yes: the listing breaks and the step ends.
  AnswerConfirmation(s, true);
  QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
  s.waitIdle();
  QCOMPARE(s.button("BtStep")->text(), QString("step"));
  QVERIFY(s.button("BtStep")->isEnabled() && s.button("BtRun")->isEnabled() && s.key("6б")->isEnabled());
  QVERIFY(!s.e().run.IsBusy());
  QVERIFY(s.find<QLabel>("Label2")->text().startsWith("Variants : "));
  QVERIFY(!QFile::exists(s.path("qzc.cfg")));  // no close happened

  // A step left alone draws.
  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
  for (const char* k : {"**", "6п", "**"}) s.press(k);
  s.step();
  QVERIFY(s.e().run.CN > 0);
  QCOMPARE(s.find<QLabel>("Label2")->text(), QString("Variants : 36"));
}

void MainWindowTest::rightClickPicksAResultAndSavesExactlyItsLines() {
  Session s;
  s.press("**");
  s.runFor(3);
  const qz::ResultList& list = s.e().allResults;
  // The third line of the second result from the top.
  int64_t secondHead = 1;
  while (!(list.line(secondHead)[0] >= '0' && list.line(secondHead)[0] <= '9')) ++secondHead;
  const int row = int(secondHead + 2);
  auto* view = s.find<QListView>("ListBox1");
  view->scrollTo(view->model()->index(row, 0));
  const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  QCOMPARE(s.e().resultMark.list, qz::ListMark::kAll);
  QCOMPARE(s.e().resultMark.item, int64_t(row));
  auto* menu = s.find<QMenu>("PopupMenu1");
  QVERIFY(menu->isVisible());
  menu->hide();
  QVERIFY(s.action("Save2")->isEnabled());

  s.dialogAnswer = s.path("picked.txt");
  s.action("Save2")->trigger();
  const QString number = ToQ(list.line(secondHead)).section('.', 0, 0);
  QCOMPARE(s.dialogTitles.value(0), "Save result #" + number);
  QCOMPARE(s.dialogSuffixes.value(0), QString());
  QCOMPARE(ReadFile(s.path("picked.txt")), BlockOf(list, row));

  // Below the last item nothing is picked and no menu opens.
  view->scrollToBottom();
  const int lastRow = view->model()->rowCount() - 1;
  const QRect last = view->visualRect(view->model()->index(lastRow, 0));
  if (last.bottom() + 5 < view->viewport()->height()) {
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(4, last.bottom() + 4));
    QCOMPARE(s.e().resultMark.item, int64_t(row));
    QVERIFY(!menu->isVisible());
  }
}

void MainWindowTest::saveAllResultsWritesTheListTheMenuWasOpenedOn() {
  Session s;
  s.press("**");
  s.runFor(3);
  auto* view = s.find<QListView>("ListBox2");
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  s.find<QMenu>("PopupMenu1")->hide();
  QCOMPARE(s.e().resultMark.list, qz::ListMark::kFiltered);
  s.dialogAnswer = s.path("filtered.txt");
  s.action("Saveallresults1")->trigger();
  QCOMPARE(s.dialogTitles.value(0), QString("Save all results"));
  QByteArray expected;
  for (int64_t k = 0; k < s.e().filteredResults.size(); ++k)
    expected +=
        QByteArray(s.e().filteredResults.line(k).data(), qsizetype(s.e().filteredResults.line(k).size())) + "\r\n";
  QCOMPARE(ReadFile(s.path("filtered.txt")), expected);
}

void MainWindowTest::openOfASavedResultLoadsItsChainAsTheTask() {
  Session s;
  s.press("**");
  s.runFor(1);
  auto* view = s.find<QListView>("ListBox1");
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  s.find<QMenu>("PopupMenu1")->hide();
  s.dialogAnswer = s.path("result.txt");
  s.action("Save2")->trigger();
  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);

  s.action("Open1")->trigger();
  // The chain line: 36 cards, marks and blanks dropped.
  QString chain = ToQ(s.e().allResults.line(1));
  chain.remove(QRegularExpression("[\\s\\[\\]!<>]"));
  QCOMPARE(QString(s.task()).remove(' '), chain);
  QCOMPARE(s.task().count(' '), 36);
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 36 / 36 )"));
  QVERIFY(s.button("BtRun")->isEnabled() && s.button("BtStep")->isEnabled());
}

void MainWindowTest::savedTaskOpensAsTheSameTask() {
  Session s;
  for (const char* k : {"6п", "**", "Т?", "?ч", "??"}) s.press(k);
  const QString task = s.task();
  s.dialogAnswer = s.path("task.qzt");
  s.action("Save1")->trigger();
  QCOMPARE(s.dialogTitles.value(0), QString("Save Task"));
  QCOMPARE(s.dialogSuffixes.value(0), QString("qzt"));
  QCOMPARE(s.dialogNames.value(0), QString("SaveDialog1"));
  QCOMPARE(ReadFile(s.path("task.qzt")), FromQ(task).c_str() + QByteArray("\r\n"));
  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
  s.action("Open1")->trigger();
  QCOMPARE(s.task(), task);
  QVERIFY(!s.key("6п")->isEnabled() && s.button("BtRun")->isEnabled());
  QCOMPARE(s.dialogSuffixes.value(1), QString("qzt"));
  QCOMPARE(s.dialogNames.value(1), QString("OpenDialog1"));

  // A cancelled dialog changes nothing.
  s.dialogAnswer.clear();
  QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
  s.action("Open1")->trigger();
  QCOMPARE(s.task(), QString());
}

void MainWindowTest::fileErrorsAreShownAndChangeNothing() {
  Session s;
  s.press("6п");
  s.press("**");
  s.dialogAnswer = s.path("no/such/dir/task.qzt");
  s.action("Save1")->trigger();
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("error code 2") && s.messages[0].contains("task.qzt"), qPrintable(s.messages[0]));
  s.action("Open1")->trigger();
  QCOMPARE(s.messages.size(), 2);
  QCOMPARE(s.task(), QString::fromUtf8("6п ** "));  // the task is kept
}

// A task saved under the other notation opens as the same cards in the one in
// use, and the window says so; a file with words that are cards of neither
// notation is not loaded, and the message names them.
void MainWindowTest::openReadsATaskOfTheOtherNotation() {
  Session s;
  const struct {
    const char* content;
    const char* task;     // the task afterwards
    const char* message;  // UTF-8
  } cases[] = {
      {"6s 7s ** Ah\r\n", "6п 7п ** Тч ",
       "The task is written in the En notation; it is read in the Ru notation as \"6п 7п ** Тч\"."},
      {"6s 7z ** Ah\r\n", "6п 7п ** Тч ",
       "The task is written in the En notation, and \"7z\" means nothing in either notation."},
  };
  for (const auto& c : cases) {
    QFile file(s.path("en.qzt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(c.content) == qint64(strlen(c.content)));
    file.close();
    s.messages.clear();
    s.dialogAnswer = s.path("en.qzt");
    s.action("Open1")->trigger();
    QCOMPARE(s.task(), QString::fromUtf8(c.task));
    QCOMPARE(s.messages.size(), 1);
    QVERIFY2(s.messages[0].startsWith(QString::fromUtf8(c.message)), qPrintable(s.messages[0]));
  }
  QVERIFY(!s.key("6п")->isEnabled() && s.button("BtRun")->isEnabled());
}

void MainWindowTest::menusHaveMnemonicsAndKeys() {
  Session s;
  QCOMPARE(s.find<QMenu>("File1")->title(), QString("&File"));
  const struct {
    const char* action;
    const char* text;
    QKeySequence keys;
  } cases[] = {
      {"Open1", "&Open", QKeySequence(QKeySequence::Open)},
      {"Save1", "&Save", QKeySequence(QKeySequence::Save)},
      {"Quit1", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"Options1", "O&ptions", QKeySequence()},
      {"About1", "&About", QKeySequence()},
  };
  for (const auto& c : cases) {
    QCOMPARE(s.action(c.action)->text(), QString(c.text));
    QCOMPARE(s.action(c.action)->shortcut(), c.keys);
  }
  // The standard key opens the file dialog as the menu item does.
  s.dialogAnswer = QString();
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
  QTest::keyClick(&s.window(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(s.dialogNames, QStringList{"OpenDialog1"});
}

// F5 starts and stops the Run, F6 makes a step, each only while its button
// is enabled; the tooltips name the keys.
void MainWindowTest::runAndStepHaveTheirKeys() {
  Session s;
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
  QVERIFY(s.button("BtRun")->toolTip().contains("(F5)"));
  QVERIFY(s.button("BtStep")->toolTip().contains("(F6)"));
  QTest::keyClick(&s.window(), Qt::Key_F5);  // no task yet: Run is off
  QVERIFY(!s.e().run.InRun());
  s.press("**");
  QTest::keyClick(&s.window(), Qt::Key_F6);
  s.waitIdle();
  QVERIFY(s.e().run.CN > 0);
  // The step's variants build showed the progress window, which took the
  // activation; the window system gives it back, the offscreen one does not.
  QApplication::setActiveWindow(&s.window());
  QCOMPARE(QApplication::activeWindow(), &s.window());
  QTest::keyClick(&s.window(), Qt::Key_F5);
  QVERIFY(s.e().run.RunOn());
  QCOMPARE(s.button("BtRun")->text(), QString("Stop"));
  QTest::keyClick(&s.window(), Qt::Key_F5);
  s.waitIdle();
  QVERIFY(!s.e().run.InRun());
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
}

// `qzc FILE` opens the file as File > Open would.
void MainWindowTest::aFileNamedOnTheCommandLineIsOpened() {
  Session s;
  QFile file(s.path("task.qzt"));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(qz::Utf8ToCp1251("6п ?ч ** 7? \r\n").c_str()) > 0);
  file.close();
  s.window().OpenTaskFile(s.path("task.qzt"));
  QCOMPARE(s.task(), QString::fromUtf8("6п ?ч ** 7? "));
  QVERIFY(s.messages.isEmpty());
  s.window().OpenTaskFile(s.path("missing.qzt"));
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("missing.qzt"), qPrintable(s.messages[0]));
  QCOMPARE(s.task(), QString::fromUtf8("6п ?ч ** 7? "));
}

// File > Open of a task with a word of neither notation (a Cyrillic "Х" that
// looks like the ten) says so, in qzc-batch's words, and keeps the task.
void MainWindowTest::openNamesAWordOfNeitherNotation() {
  Session s;
  s.press("**");
  const QString task = s.task();
  for (const char* line : {"6п 7п ** Хч\r\n", "Хч ** 6п\r\n"}) {
    QFile file(s.path("task.qzt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(qz::Utf8ToCp1251(line).c_str()) > 0);
    file.close();
    s.messages.clear();
    s.window().OpenTaskFile(s.path("task.qzt"));
    QCOMPARE(s.messages.size(), 1);
    QCOMPARE(s.messages[0], QString::fromUtf8("The task is written in the Ru notation, and \"Хч\" means nothing in "
                                              "either notation.\n") +
                                s.path("task.qzt"));
    QCOMPARE(s.task(), task);
  }
}

// File > Open of a task that holds a card twice names the card and keeps the
// task: its chains would fit another task than the one shown.
void MainWindowTest::openRefusesATaskHoldingACardTwice() {
  Session s;
  s.press("**");
  const QString task = s.task();
  QFile file(s.path("task.qzt"));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(qz::Utf8ToCp1251("6п ** 6п 7п\r\n").c_str()) > 0);
  file.close();
  s.window().OpenTaskFile(s.path("task.qzt"));
  QCOMPARE(s.messages.size(), 1);
  QCOMPARE(s.messages[0],
           QString::fromUtf8("The task holds the card 6п twice; a chain holds each card once.\n") + s.path("task.qzt"));
  QCOMPARE(s.task(), task);
}

// "No" is the default however the last question was answered: Enter never breaks.
void MainWindowTest::breakConfirmationDefaultsToNoAfterAYes() {
  Session s;
  auto* confirmation = s.forms.breakConfirmation;
  for (int round = 0; round < 2; ++round) {
    QTimer::singleShot(0, confirmation, [&] {
      QPushButton* yes = confirmation->findChild<QPushButton*>("btYes");
      yes->setFocus();
      QTest::keyClick(yes, Qt::Key_Space);
    });
    QVERIFY(confirmation->Ask());
    QTimer::singleShot(0, confirmation, [&] { QTest::keyClick(confirmation, Qt::Key_Return); });
    QVERIFY(!confirmation->Ask());
    QVERIFY(confirmation->findChild<QPushButton*>("btNo")->isDefault());
  }
}

// Yes and No have their letters in both languages, whichever is shown; Escape
// means No, and so does Enter; other letters answer nothing.
void MainWindowTest::breakConfirmationAnswersToItsLetters() {
  Session s;
  auto* confirmation = s.forms.breakConfirmation;
  QVERIFY(confirmation->windowFlags() & Qt::WindowStaysOnTopHint);
  struct Case {
    int key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    int expected;  // 1 Yes, 0 No, -1 still asking
  };
  const Case cases[] = {
      {Qt::Key_Y, "y", Qt::NoModifier, 1},       {Qt::Key_Y, "Y", Qt::ShiftModifier, 1},
      {0x0414, "\u0434", Qt::NoModifier, 1},     {0x0414, "\u0414", Qt::ShiftModifier, 1},
      {Qt::Key_N, "n", Qt::NoModifier, 0},       {0x041D, "\u043d", Qt::NoModifier, 0},
      {Qt::Key_Escape, "", Qt::NoModifier, 0},   {Qt::Key_Return, "\r", Qt::NoModifier, 0},
      {Qt::Key_Y, "y", Qt::ControlModifier, -1}, {Qt::Key_D, "d", Qt::NoModifier, -1},
      {0x0422, "\u0442", Qt::NoModifier, -1},
  };
  for (const Case& c : cases) {
    bool stillAsking = false;
    QTimer::singleShot(0, confirmation, [&] {
      QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
      QApplication::sendEvent(confirmation, &press);
      stillAsking = confirmation->isVisible();
      if (stillAsking) confirmation->findChild<QPushButton*>("btNo")->click();
    });
    const bool yes = confirmation->Ask();
    QVERIFY2(stillAsking == (c.expected < 0), c.text);
    if (c.expected >= 0) QVERIFY2(yes == (c.expected == 1), c.text);
  }
}

void MainWindowTest::closeWritesTheConfigurationAndRemovesTheVariants() {
  Session s;
  s.press("**");
  s.step();  // builds the variants file
  QVERIFY(QFile::exists(s.path("variants")));
  QTest::mouseClick(s.find<QCheckBox>("CheckBox2"), Qt::LeftButton);
  s.action("Quit1")->trigger();
  QVERIFY(!s.window().isVisible());
  QVERIFY(!QFile::exists(s.path("variants")));
  qz::Engine reread;
  reread.ReadConfiguration(s.path("qzc.cfg").toStdString());
  QCOMPARE(int(reread.settings.autosaveAll), 1);
}

// qzc.cfg cannot be replaced (a folder of that name): the close asks Retry,
// Close without saving or Cancel, and does what was chosen.
void MainWindowTest::failedConfigurationWriteAsksRetryCloseOrCancel() {
  {
    Session s;
    s.press("**");
    s.step();
    QVERIFY(QDir(s.dir.path()).mkdir("qzc.cfg"));
    // Cancel: the window stays as it was.
    s.saveAnswers = {SaveFailureChoice::kCancel};
    QVERIFY(!s.window().close());
    QVERIFY(s.window().isVisible());
    QCOMPARE(s.saveQuestions.size(), 1);
    QCOMPARE(s.saveQuestions[0], QString("Is a directory (error code 21)\nqzc.cfg\nThe settings were not saved"));
    QVERIFY(s.messages.isEmpty());
    QVERIFY(QFile::exists(s.path("variants")));
    QVERIFY(s.key("6п")->isVisible());  // the grid keeps its keys
    // Retry, failing again; the folder goes before the second Retry.
    s.saveAnswers = {SaveFailureChoice::kRetry, SaveFailureChoice::kRetry};
    s.onSaveQuestion = [&s] {
      if (s.saveQuestions.size() == 3) QVERIFY(QDir(s.dir.path()).rmdir("qzc.cfg"));
    };
    QTest::mouseClick(s.find<QCheckBox>("CheckBox2"), Qt::LeftButton);
    QVERIFY(s.window().close());
    QVERIFY(!s.window().isVisible());
    QCOMPARE(s.saveQuestions.size(), 3);
    QVERIFY(s.saveAnswers.isEmpty());
    QVERIFY(!QFile::exists(s.path("variants")));
    QCOMPARE(ReadFile(s.path("qzc.cfg")), QByteArray::fromStdString(qz::ConfigurationText(s.e().settings, s.e().deck)));
    QCOMPARE(int(s.e().settings.autosaveAll), 1);
  }
  {
    // Close without saving, answered in the program's own message box.
    Session s;
    s.press("**");
    s.step();
    QVERIFY(QDir(s.dir.path()).mkdir("qzc.cfg"));
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      QAbstractButton* discard = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        buttons << b->text().remove('&');
        if (b->text() == "Close without saving") discard = b;
      }
      if (discard)
        discard->click();
      else
        box->reject();
    });
    QVERIFY(s.window().close());
    QVERIFY(!s.window().isVisible());
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Cancel", "Close without saving", "Retry"}));
    QCOMPARE(s.saveQuestions.size(), 1);
    QVERIFY(!QFile::exists(s.path("variants")));
    QVERIFY(QFileInfo(s.path("qzc.cfg")).isDir());  // nothing written in its place
  }
}

// A qzc.cfg that start-up refused is named in the start-up message and kept
// as qzc.cfg.bak when the window closes; qzc.cfg then holds the settings.
void MainWindowTest::configurationThatWasNotReadIsKeptAsBak() {
  const QByteArray binary("rq_asa = 1\r\n\x01\x02\x03 rq_rnc = 0\r\n", 24);
  Session s([&binary](const QString& dir) {
    QFile file(QDir(dir).filePath("qzc.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(binary) == binary.size());
  });
  QCOMPARE(s.messages, QStringList({"The configuration file holds binary data; it was not read\nqzc.cfg\n"
                                    "The settings start from the defaults; at Quit the file is kept as qzc.cfg.bak"}));
  QVERIFY(!s.find<QCheckBox>("CheckBox2")->isChecked());  // the default, not the file's 1
  QCOMPARE(ReadFile(s.path("qzc.cfg")), binary);          // nothing moved before Quit
  QVERIFY(!QFile::exists(s.path("qzc.cfg.bak")));
  s.action("Quit1")->trigger();
  QVERIFY(!s.window().isVisible());
  QCOMPARE(ReadFile(s.path("qzc.cfg.bak")), binary);
  QCOMPARE(ReadFile(s.path("qzc.cfg")), QByteArray::fromStdString(qz::ConfigurationText(s.e().settings, s.e().deck)));
  QVERIFY(s.saveQuestions.isEmpty());
}

void MainWindowTest::menuCommandsDoNothingDuringARun() {
  Session s;
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  s.dialogAnswer = s.path("never.qzt");
  for (const char* name : {"Open1", "Save1", "About1", "Options1"}) s.action(name)->trigger();
  // Quit asks whether to stop the Run: No keeps both.
  AnswerConfirmation(s, false);
  s.action("Quit1")->trigger();
  QVERIFY(s.dialogTitles.isEmpty());
  QVERIFY(!s.forms.aboutBox->isVisible());
  QVERIFY(s.window().isVisible());
  // A right-click during the run picks nothing.
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.RN > 0, 20000);
  auto* view = s.find<QListView>("ListBox1");
  QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() > 0, 20000);
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  QCOMPARE(s.e().resultMark.list, qz::ListMark::kNone);
  QVERIFY(!s.find<QMenu>("PopupMenu1")->isVisible());

  // The window's close box ends the program during a run, once asked.
  AnswerConfirmation(s.forms.breakConfirmation, true);
  QVERIFY(s.window().close());
  QVERIFY(!s.e().run.InRun());
  QVERIFY(QFile::exists(s.path("qzc.cfg")));
}

void MainWindowTest::breakConfirmationAnswersAndStartsUnconfirmed() {
  Session s;
  auto* confirmation = s.forms.breakConfirmation;
  struct Case {
    const char* button;
    bool expected;
  };
  for (const Case& c : {Case{"btYes", true}, Case{"btNo", false}, Case{nullptr, false}}) {
    QTimer::singleShot(0, confirmation, [&] {
      if (c.button)
        QTest::mouseClick(confirmation->findChild<QPushButton*>(c.button), Qt::LeftButton);
      else
        confirmation->reject();  // closed some other way
    });
    QCOMPARE(confirmation->Ask(), c.expected);
  }
  QCOMPARE(confirmation->windowTitle(), QString());
  QCOMPARE(s.forms.progressWindow->windowTitle(), QString("Calculating variants. Please, stand by..."));
  QVERIFY(s.forms.progressWindow->windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(!(s.forms.progressWindow->windowFlags() & Qt::WindowCloseButtonHint));
  QCOMPARE(s.forms.aboutBox->windowTitle(), QString("About QZC"));
  QCOMPARE(s.forms.aboutBox->findChild<QLabel*>("Label2")->text(), QString("v3.4.21"));
  QCOMPARE(s.forms.aboutBox->findChild<QLabel*>("Image1")->pixmap().size(), QSize(176, 122));
  QCOMPARE(s.forms.aboutBox->findChild<QLabel*>("Label5")->text(),
           QString("Free software under the GNU General Public License, version 3 or later.\n"
                   "This program comes with ABSOLUTELY NO WARRANTY."));
}

// Break in the progress window ends the listing only: the step then draws
// with the placements listed so far. Answered No, the listing goes on (and
// the step's own "stop" ends it, and the step, drawing nothing).
void MainWindowTest::breakInTheProgressWindowStopsTheBuild() {
  struct Case {
    bool yes;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    Session s;
    EnterSixCardTask(s);
    QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
    QVERIFY(WaitFor(
        [&] {
          return s.e().run.activity() == qz::Activity::kListing && s.e().variants.listed > 1000 &&
                 s.forms.progressWindow->isVisible();
        },
        20000));
    AnswerConfirmation(s, c.yes);
    QTest::mouseClick(s.forms.progressWindow->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(s.e().run.BuildBroken(), c.yes);
    if (!c.yes) {
      const int64_t at = s.e().variants.listed;
      QVERIFY(WaitFor([&] { return s.e().variants.listed > at; }, 20000));
      QCOMPARE(s.e().run.activity(), qz::Activity::kListing);
      AnswerConfirmation(s, true);
      QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
    }
    s.waitIdle();
    QVERIFY(!s.forms.progressWindow->isVisible());
    const QString label = s.find<QLabel>("Label2")->text();
    QVERIFY2(label.startsWith("Variants : "), qPrintable(label));
    const int64_t count = label.mid(11).toLongLong();
    QCOMPARE(ReadFile(s.path("variants")).count('\n'), count);  // the lines written so far
    QVERIFY(count > 1000 && count < kSixCardPlacements);
    if (c.yes)
      QVERIFY(s.e().run.CN > 0);  // the step drew with a placement found
    else
      QCOMPARE(s.e().run.CN, int64_t(0));
  }
}

// "Stop" while the first tick lists the placements asks first; No lets the
// listing run to its end, and the Run draws with every placement.
void MainWindowTest::stopDuringTheBuildEndsTheRunAfterItsTick() {
  Session s;
  EnterSixCardTask(s);
  auto* run = s.button("BtRun");
  QTest::mouseClick(run, Qt::LeftButton);
  QVERIFY(WaitFor([&] { return s.e().run.activity() == qz::Activity::kListing; }, 20000));
  AnswerConfirmation(s, false);
  QTest::mouseClick(run, Qt::LeftButton);
  QCOMPARE(run->text(), QString("Stop"));
  QVERIFY(run->isEnabled() && !s.button("BtClearTask")->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(s.find<QLabel>("Label2")->text(), QString("Variants : %1").arg(kSixCardPlacements), 60000);
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.CN > 0, 20000);
  s.stop();
  QCOMPARE(run->text(), QString("Run"));
  QVERIFY(run->isEnabled() && s.button("BtClearTask")->isEnabled() && s.button("BtStep")->isEnabled());
}

// "Stop" during a long search asks; Yes ends the search with the result in
// hand and the Run. Every converged chain is counted and not written, each
// result of the searches is: RN is the two together.
void MainWindowTest::stopDuringAPatternSearchAsksAndEndsTheRun() {
  struct Case {
    const char* button;
    const char* idleText;
  };
  for (const Case& c : {Case{"BtRun", "Run"}, Case{"BtStep", "step"}}) {
    Session s(LongSearchConfiguration);
    s.press("**");
    QTest::mouseClick(s.button(c.button), Qt::LeftButton);
    QVERIFY(WaitFor([&] { return s.e().run.activity() == qz::Activity::kSearching; }, 60000));
    AnswerConfirmation(s, false);
    QTest::mouseClick(s.button(c.button), Qt::LeftButton);
    QVERIFY(s.window().Busy());
    AnswerConfirmation(s, true);
    QTest::mouseClick(s.button(c.button), Qt::LeftButton);
    s.waitIdle();
    QCOMPARE(s.button(c.button)->text(), QString(c.idleText));
    QVERIFY(s.button("BtStep")->isEnabled() && s.button("BtRun")->isEnabled());
    QVERIFY(s.e().run.searchCount > 0);
    QCOMPARE(s.e().run.RN, qz::ResultCount(s.e().allResults) + s.e().run.searchCount);
    QCOMPARE(s.e().run.activity(), qz::Activity::kIdle);
  }
}

// A task with more fixed tokens than the deck has cards: a step shows the
// refusal, and only that (it is about no file, so it names none).
void MainWindowTest::refusedTaskNamesNoFile() {
  Session s;
  s.e().LoadTaskText(s.e().deck.deckText + qz::Text("6\xEF ** "));  // every card, "6п" again and a gap
  QVERIFY(s.button("BtStep")->isEnabled());
  s.step();
  QCOMPARE(s.messages,
           QStringList{"The task holds 37 fixed tokens, more than the 36 cards of the deck: no chain can fit it."});
  QCOMPARE(s.e().run.CN, int64_t(0));
  // Reported by the window once the step's call on the worker has returned.
  QCOMPARE(s.messagesOffThread, 0);
  QCOMPARE(s.messagesWhileEngineInUse, 0);
}

// A log that fails during a Run (a full disk) stops it after the tick that
// met it, with one message naming the log; a step meets it the same way.
void MainWindowTest::failedLogStopsTheRunWithOneMessage() {
  Session s;
  s.e().paths.allLog = "/dev/full";
  s.find<QCheckBox>("CheckBox2")->setChecked(true);
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  s.waitIdle();  // the engine ends the Run itself, after the tick that met the failure
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("/dev/full"), qPrintable(s.messages[0]));
  QCOMPARE(s.e().run.RN, int64_t(1));
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  QVERIFY(s.button("BtStep")->isEnabled());
  QVERIFY(s.find<QCheckBox>("CheckBox2")->isChecked());

  // Steps until one files a result (a step may draw none).
  const int64_t rn = s.e().run.RN;
  for (int k = 0; k < 100 && s.e().run.RN == rn; ++k) s.step();
  QCOMPARE(s.e().run.RN, rn + 1);
  QCOMPARE(s.messages.size(), 2);
  QVERIFY2(s.messages[1].contains("/dev/full"), qPrintable(s.messages[1]));
  QVERIFY(!s.e().run.IsBusy());
  // Both failures were met on the worker and reported by the window once the
  // call had returned.
  QCOMPARE(s.messagesOffThread, 0);
  QCOMPARE(s.messagesWhileEngineInUse, 0);
}

// The two logs as hard links of one file: the Run does not start, nothing is
// written twice, and the message names both.
void MainWindowTest::logsThatAreOneFileAreRefused() {
  Session s;
  QVERIFY(QFile::remove(s.path("resultsf.log")));
  std::error_code linked;
  std::filesystem::create_hard_link(s.path("results.log").toStdString(), s.path("resultsf.log").toStdString(), linked);
  QVERIFY2(!linked, linked.message().c_str());
  s.find<QCheckBox>("CheckBox2")->setChecked(true);
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QVERIFY(!s.e().run.InRun());
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("resultsf.log") && s.messages[0].contains("results.log"), qPrintable(s.messages[0]));
  QCOMPARE(ReadFile(s.path("results.log")), QByteArray());
}

void MainWindowTest::optionsDialogRebuildsTheGrid() {
  Session s;
  s.press("6п");
  QTimer::singleShot(0, s.forms.optionsDialog, [&] {
    s.forms.optionsDialog->findChild<QCheckBox*>("RankCheckBox1")->setChecked(true);  // the rank 3 joins
    s.forms.optionsDialog->findChild<QComboBox*>("ComboBox3")->setEditText("750");
    s.forms.optionsDialog->accept();
  });
  s.action("Options1")->trigger();
  QCOMPARE(s.e().deck.deckSize, 40);
  QCOMPARE(s.task(), QString());  // the rank count changed
  QCOMPARE(s.find<QGroupBox>("GroupBox2")->title(), QString("Task ( L = 0 / 40 )"));
  QCOMPARE(s.find<QGroupBox>("GroupBox1")->width(), 24 * 10 + 72);
  QCOMPARE(ShownKeys(s).size(), 40 + 10 + 4 + 2);
  QVERIFY(s.key("3п")->isEnabled() && s.key("6п")->isEnabled());
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString("Clear at RN > 750"));

  // Closing it with nothing changed leaves the task alone.
  s.press("6п");
  QTimer::singleShot(0, s.forms.optionsDialog, [&] { s.forms.optionsDialog->accept(); });
  s.action("Options1")->trigger();
  QCOMPARE(s.task(), QString::fromUtf8("6п "));
}

void MainWindowTest::aboutShowsTheBoxWhenIdle() {
  Session s;
  bool shown = false;
  QTimer::singleShot(0, s.forms.aboutBox, [&] {
    shown = s.forms.aboutBox->isVisible();
    QTest::mouseClick(s.forms.aboutBox->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  });
  s.action("About1")->trigger();
  QVERIFY(shown);
  QVERIFY(!s.forms.aboutBox->isVisible());
}

// A log as a killed run leaves it: whole blocks, then the start of one.
QByteArray WholeBlockOf(const qz::Engine& e, int n) {
  return QByteArray::number(n) + ".\r\n   " + QByteArray::fromStdString(e.deck.deckText) + "\r\n   " +
         QByteArray::fromStdString(qz::Utf8ToCp1251("P(п,б,к,ч) = {0.30, 0.30, 0.20, 0.10};   F(0)=   ")) + "\r\n";
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// File > Open of a log whose last block was cut short takes the task from
// its whole blocks and names the cut; with no whole block it takes nothing.
void MainWindowTest::openOfALogWithACutTailNamesTheCut() {
  Session s;
  s.press("6п");
  s.press("**");
  const QByteArray cut = WholeBlockOf(s.e(), 2).left(30);
  WriteBytes(s.path("results.log"), WholeBlockOf(s.e(), 1) + cut);
  s.window().OpenTaskFile(s.path("results.log"));
  QCOMPARE(s.task().count(' '), 36);
  QCOMPARE(s.messages.size(), 1);
  QCOMPARE(s.messages[0], s.path("results.log") +
                              QString(" ends with a block cut short (%1 bytes after its last whole block); only its "
                                      "whole blocks are read.")
                                  .arg(cut.size()));

  const QString task = s.task();
  WriteBytes(s.path("only.log"), cut);
  s.window().OpenTaskFile(s.path("only.log"));
  QCOMPARE(s.task(), task);
  QCOMPARE(s.messages.size(), 2);
  QVERIFY2(s.messages[1].contains("cut short") && s.messages[1].contains("only.log"), qPrintable(s.messages[1]));
}

// A picture or any binary file holds no card: said, and the task is kept.
void MainWindowTest::openOfAPictureSaysWhatWasWrong() {
  Session s;
  s.press("6п");
  s.press("**");
  const QByteArray png(
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff"
      "a",
      33);
  // The words qzc-batch says for the same files.
  const struct {
    QByteArray content;
    QString said;
  } files[] = {
      {png,
       QString::fromUtf8("The task is written in the Ru notation, and \"‰PNG\" means nothing in either notation.")},
      {QByteArray(4096, '\0'), "The task is written in the Ru notation, and \"" + QString("\\x00").repeated(24) +
                                   "...\" means nothing in either notation."},
  };
  for (const auto& file : files) {
    s.messages.clear();
    WriteBytes(s.path("picture.png"), file.content);
    s.window().OpenTaskFile(s.path("picture.png"));
    QCOMPARE(s.task(), QString::fromUtf8("6п ** "));
    QCOMPARE(s.messages, QStringList{file.said + "\n" + s.path("picture.png")});
  }
}

// A Run or step opening a log that a kill left cut short moves the cut
// bytes beside it, goes on after its last whole block and says so once.
void MainWindowTest::aCutLogIsMendedOnceAndSaidSo() {
  Session s;
  s.press("**");
  const QByteArray whole = WholeBlockOf(s.e(), 1), cut = WholeBlockOf(s.e(), 2).left(50);
  WriteBytes(s.path("resultsf.log"), whole + cut);
  for (int k = 0; k < 50 && s.e().run.RN == 0; ++k) s.step();
  QVERIFY(s.e().run.RN > 0);
  QCOMPARE(s.messages.size(), 1);
  QCOMPARE(s.messages[0],
           QString("resultsf.log ended with a block cut short (50 bytes, from a run stopped while writing "
                   "it): they were moved to resultsf.log.cut, and the log goes on after its last whole "
                   "block."));
  QCOMPARE(ReadFile(s.path("resultsf.log.cut")), cut);
  const QByteArray log = ReadFile(s.path("resultsf.log"));
  QVERIFY(log.startsWith(whole + "1.\r\n"));
  s.step();
  QCOMPARE(s.messages.size(), 1);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view in the main window: the counts of a real Run, shown on
// the display clock, reset by "Clear Results", and exported as CSV, PNG, SVG.
#include "statistics_view.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "card_grid_keys.h"
#include "forwarding_view.h"
#include "qt_text.h"
#include "window_session.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// Holds the worker in the engine's next look after a result was filed,
// until released.
class HoldAfterAResult : public ForwardingView {
 public:
  explicit HoldAfterAResult(qz::Engine& e) : ForwardingView(e.view), e_(e), resultsAtStart_(e.run.RN) {}
  void WorkProgressed() override {
    if (!held && e_.run.RN > resultsAtStart_) {
      std::unique_lock lock(mutex_);
      held = true;
      released_.wait(lock, [this] { return release_; });
    }
    ForwardingView::WorkProgressed();
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }
  ~HoldAfterAResult() override { Release(); }
  std::atomic<bool> held{false};

 private:
  qz::Engine& e_;
  int64_t resultsAtStart_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

struct Session : WindowSession {
  Session() : WindowSession(17) {}
  StatisticsView* view() { return find<StatisticsView>("StatisticsView"); }
  QPushButton* key(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e().grid, FromQ(QString::fromUtf8(utf8Caption)));
    if (index < 0) qFatal("no key %s", utf8Caption);
    return find<QPushButton>(qPrintable(QString("CardKey%1").arg(index)));
  }
  // Runs until at least `results` results are in, then stops.
  void runFor(int64_t results) {
    QTest::mouseClick(key("**"), Qt::LeftButton);
    QTest::mouseClick(button("BtRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(e().run.RN >= results, 20000);
    QVERIFY(stop());
  }
  // Answers the next file dialog with `name` in the working directory.
  QString answer(const QString& name) {
    const QString path = dir.filePath(name);
    fileAnswer = [path](QFileDialog&) { return path; };
    return path;
  }
};

}  // namespace

class StatisticsViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void isADockToggledFromTheViewMenu();
  void pagesAreReachedFromTheKeyboard();
  void rejectionsListOnlyTheConditionsSwitchedOn();
  void showsTheCountsOfARunOnTheDisplayClock();
  void namesTheDirectedModesCounters();
  void chartsPaintFromACopyTakenWhileTheEngineIsFree();
  void exportsHoldTheNumbers();
  void clearResultsStartsTheCountsAgain();
  void failedExportIsShown();
};

void StatisticsViewTest::isADockToggledFromTheViewMenu() {
  Session s;
  StatisticsView* view = s.view();
  QVERIFY(!view->isVisible());
  QVERIFY(view->isFloating());  // a window of its own, docked when dragged onto the main window
  QAction* toggle = view->toggleViewAction();
  QVERIFY(s.window().ViewMenu()->actions().contains(toggle));
  QVERIFY(toggle->text().contains('&'));
  toggle->trigger();
  QVERIFY(view->isVisible());
  // Every control explains itself and takes the keyboard focus.
  for (const char* name : {"StatsTabs", "HexagramSetBox", "ExportPng", "ExportSvg", "ExportCsv"}) {
    auto* w = view->findChild<QWidget*>(name);
    QVERIFY2(w, name);
    QVERIFY2(!w->toolTip().isEmpty(), name);
    QVERIFY2(w->focusPolicy() & Qt::TabFocus, name);
  }
  toggle->trigger();
  QVERIFY(!view->isVisible());
}

// Alt+1 to Alt+5 show a page each and Ctrl+Tab / Ctrl+Shift+Tab step through
// them from anywhere in the view; a page chosen so, or a tab clicked, leaves
// the focus on the tabs.
void StatisticsViewTest::pagesAreReachedFromTheKeyboard() {
  Session s;
  StatisticsView* view = s.view();
  view->toggleViewAction()->trigger();
  QTRY_VERIFY(view->isVisible());
  view->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(view));
  auto* tabs = view->findChild<QTabWidget*>("StatsTabs");
  QTabBar* bar = tabs->tabBar();
  auto* png = view->findChild<QPushButton*>("ExportPng");
  const struct {
    QKeyCombination keys;
    int page;
  } strokes[] = {
      {Qt::ALT | Qt::Key_3, 2},
      {Qt::ALT | Qt::Key_5, 4},
      {Qt::ALT | Qt::Key_1, 0},
      {Qt::CTRL | Qt::Key_Tab, 1},
      {Qt::CTRL | Qt::Key_Tab, 2},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 1},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 0},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 4},
      {Qt::CTRL | Qt::Key_Tab, 0},
  };
  for (const auto& stroke : strokes) {
    png->setFocus();  // from outside the tabs
    QCOMPARE(QApplication::focusWidget(), png);
    QTest::keyClick(png, stroke.keys.key(), stroke.keys.keyboardModifiers());
    QCOMPARE(tabs->currentIndex(), stroke.page);
    QCOMPARE(QApplication::focusWidget(), bar);
  }
  for (int page : {3, 1}) {
    png->setFocus();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(QApplication::focusWidget(), bar);
  }
  // The shortcuts are named where the pages are.
  QVERIFY2(bar->tabToolTip(2).endsWith("(Alt+3)"), qPrintable(bar->tabToolTip(2)));
}

// A condition switched off rejects nothing: the chart's numbers and the CSV
// leave it out.
void StatisticsViewTest::rejectionsListOnlyTheConditionsSwitchedOn() {
  Session s;
  s.e().settings.transitFilterOn = 1;
  s.e().settings.smFilterOn = 0;
  s.e().settings.hexBalanceFilterOn = 0;
  StatisticsView* view = s.view();
  QTest::mouseClick(s.button("BtClearResults"), Qt::LeftButton);  // the counts start with these conditions
  s.runFor(10);
  QCOMPARE(view->stats().conditionsOn, uint8_t(qz::kRejectedByTransits));
  s.answer("numbers.csv");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportCsv"), Qt::LeftButton);
  const QByteArray text = ReadAll(s.dir.filePath("numbers.csv"));
  QVERIFY2(text.contains("rejected,,transits,"), text.constData());
  QVERIFY2(!text.contains("smPattern") && !text.contains("hexBalance"), text.constData());
  // The chart: the labels of its bars in the SVG.
  view->findChild<QTabWidget*>("StatsTabs")->setCurrentIndex(4);
  s.answer("rejections.svg");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportSvg"), Qt::LeftButton);
  const QByteArray svg = ReadAll(s.dir.filePath("rejections.svg"));
  QVERIFY2(svg.contains(">L(F) limit<"), svg.constData());
  QVERIFY(svg.contains(">any (not passed)<"));
  QVERIFY(!svg.contains("hex balance"));
  QVERIFY(!svg.contains("static/mobile pattern"));
}

void StatisticsViewTest::showsTheCountsOfARunOnTheDisplayClock() {
  Session s;
  StatisticsView* view = s.view();
  view->toggleViewAction()->trigger();
  auto* summary = view->findChild<QLabel*>("StatsSummary");
  QVERIFY(summary->text().startsWith("0 results"));
  s.runFor(40);
  const qz::RunStats& stats = view->stats();
  QCOMPARE(stats.results, s.e().run.RN);
  QCOMPARE(stats.passed, s.e().run.filteredCount);
  int64_t lf = 0;
  for (const int64_t n : stats.lf) lf += n;
  QCOMPARE(lf, stats.results);
  QCOMPARE(stats.chains, stats.results);
  // Tries up to the last converged chain: no more than CN.
  QVERIFY(stats.chainTries > 0 && stats.chainTries <= s.e().run.CN);
  QTRY_VERIFY_WITH_TIMEOUT(summary->text().startsWith(QString::number(stats.results) + " results"), 2000);
}

// A window Run in the Directed mode: every result passes, none is a fault,
// and the summary names hits, directed trials and the ending size.
void StatisticsViewTest::namesTheDirectedModesCounters() {
  Session s;
  s.e().settings.generatorMethod = qz::GeneratorMethod::kDirected;
  s.e().settings.transitFilterOn = 1;
  s.e().settings.transitLimit = 6;
  StatisticsView* view = s.view();
  view->toggleViewAction()->trigger();
  QTest::mouseClick(s.button("BtClearResults"), Qt::LeftButton);
  s.runFor(10);
  const qz::RunStats& stats = view->stats();
  QCOMPARE(stats.passed, stats.results);
  QCOMPARE(s.e().run.directedFaults, int64_t(0));
  auto* summary = view->findChild<QLabel*>("StatsSummary");
  QTRY_VERIFY_WITH_TIMEOUT(summary->text().contains("directed trials each on average, ending of 6 cards"), 2000);
  QVERIFY2(summary->text().contains("; Directed: "), qPrintable(summary->text()));
}

// A pattern search files its results on the worker, one long call: held
// there right after a result was filed, the worker has changed the counts
// since the window's copy, and the charts and their tooltips, painted
// meanwhile, show the copy; once the call has returned the copy takes the
// counts filed.
void StatisticsViewTest::chartsPaintFromACopyTakenWhileTheEngineIsFree() {
  WindowSession s(18, [](const QString& dir) {
    qz::Engine other;
    for (int rank = 0; rank < 4; ++rank) other.settings.smPattern[0][rank] = 2;
    other.settings.patternSearchOn = 1;
    QVERIFY(qz::WriteConfiguration(other.settings, other.deck, QDir(dir).filePath("qzc.cfg").toStdString()));
  });
  auto* view = s.find<StatisticsView>("StatisticsView");
  view->toggleViewAction()->trigger();
  QTRY_VERIFY(view->isVisible());
  HoldAfterAResult hold(s.e());
  s.e().SetView(&hold);
  const int index = qz::FindKeyByCaption(s.e().grid, FromQ(QString::fromUtf8("**")));
  QTest::mouseClick(s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  s.button("BtRun")->click();
  QTRY_VERIFY_WITH_TIMEOUT(hold.held, 60000);
  QVERIFY(s.window().EngineInUse());
  const int64_t shownWhileHeld = view->shown().results;
  QVERIFY(view->stats().results > shownWhileHeld);  // the worker is still, its writes seen
  auto* tabs = view->findChild<QTabWidget*>();
  QVERIFY(tabs);
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QWidget* chart = tabs->currentWidget();
    QVERIFY(!chart->grab().isNull());
    QHelpEvent help(QEvent::ToolTip, chart->rect().center(), chart->mapToGlobal(chart->rect().center()));
    QApplication::sendEvent(chart, &help);
  }
  view->Refresh();
  QTest::qWait(2 * StatisticsView::kRefreshMs);
  QCOMPARE(view->shown().results, shownWhileHeld);
  hold.Release();
  AnswerConfirmation(s.forms.breakConfirmation, true);
  s.button("BtRun")->click();
  QVERIFY(s.waitIdle());
  s.e().SetView(hold.inner());
  QTRY_COMPARE(view->shown().results, view->stats().results);
  QVERIFY(view->shown().results > shownWhileHeld);
}

void StatisticsViewTest::exportsHoldTheNumbers() {
  Session s;
  StatisticsView* view = s.view();
  view->toggleViewAction()->trigger();
  s.runFor(30);
  const qz::RunStats& stats = view->stats();

  const QString csv = s.answer("numbers.csv");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportCsv"), Qt::LeftButton);
  const QByteArray csvText = ReadAll(csv);
  QVERIFY2(csvText.contains("results,,all," + QByteArray::number(stats.results) + "\r\n"), csvText.constData());
  for (size_t n = 0; n < stats.lf.size(); ++n)
    if (stats.lf[n] != 0)
      QVERIFY(csvText.contains(QByteArray("lf,,") + QByteArray::number(qlonglong(n)) + "," +
                               QByteArray::number(stats.lf[n]) + "\r\n"));

  // The L(F) chart: its title and the result count in the drawing.
  auto* tabs = view->findChild<QTabWidget*>("StatsTabs");
  tabs->setCurrentIndex(0);
  const QString svg = s.answer("lf.svg");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportSvg"), Qt::LeftButton);
  const QByteArray svgText = ReadAll(svg);
  QVERIFY(svgText.startsWith("<?xml"));
  QVERIFY(svgText.contains("L(F): results by the number of transits"));
  QVERIFY(svgText.contains(QByteArray::number(stats.results) + " results"));

  // The hexagrams of the second set: the numbers of the hex table's cells.
  tabs->setCurrentIndex(2);
  view->findChild<QComboBox*>("HexagramSetBox")->setCurrentIndex(1);
  const QString hexSvg = s.answer("hex2.svg");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportSvg"), Qt::LeftButton);
  const QByteArray hexText = ReadAll(hexSvg);
  QVERIFY(hexText.contains("Hexagrams H2 per suit"));
  QVERIFY(hexText.contains(QByteArray::number(stats.secondSetResults) + " results with a second set"));
  for (int number : {1, 2, 43, 64}) QVERIFY(hexText.contains(">" + QByteArray::number(number) + "<"));

  const QString png = s.answer("hex2.png");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportPng"), Qt::LeftButton);
  QImage image(png);
  QCOMPARE(image.size(), StatisticsView::kExportSize);
  // Cells shaded by their counts: more than the background and the text.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
  QCOMPARE(s.messages, QStringList());
}

void StatisticsViewTest::clearResultsStartsTheCountsAgain() {
  Session s;
  StatisticsView* view = s.view();
  s.runFor(20);
  QVERIFY(view->stats().results > 0);
  QTest::mouseClick(s.button("BtClearResults"), Qt::LeftButton);
  QCOMPARE(view->stats().results, 0);
  QCOMPARE(view->stats().chains, 0);
  s.runFor(10);
  QCOMPARE(view->stats().results, s.e().run.RN);
  QCOMPARE(view->stats().chains, s.e().run.RN);
}

void StatisticsViewTest::failedExportIsShown() {
  Session s;
  StatisticsView* view = s.view();
  view->toggleViewAction()->trigger();
  s.answer("missing/numbers.csv");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportCsv"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages.front().contains("numbers.csv"), qPrintable(s.messages.front()));
  s.answer("missing/chart.png");
  QTest::mouseClick(view->findChild<QPushButton*>("ExportPng"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 2);
  // Cancelled: nothing written, nothing said.
  s.fileAnswer = [](QFileDialog&) { return QString(); };
  QTest::mouseClick(view->findChild<QPushButton*>("ExportSvg"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 2);
}

QTEST_MAIN(StatisticsViewTest)
#include "statistics_view_test.moc"

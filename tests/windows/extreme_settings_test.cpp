// SPDX-License-Identifier: GPL-3.0-or-later
// Settings at their extremes keep the main window usable: a shuffling depth of
// 2147483647, an RN threshold of 0 or below, an L(F) limit of 0, 48 cards with
// every pattern cell set and the pattern search on. The window keeps handling
// its events, and "Stop" or "stop" takes effect. The figures measured are
// printed; the bound asserted only tells a window that keeps handling events
// from one that hangs, even on a loaded machine under the sanitizers. How soon
// Stop takes effect is measured by the window benchmark (bench/window).
#include <QCheckBox>
#include <QGroupBox>
#include <QListView>
#include <QTest>
#include <climits>

#include "card_grid.h"
#include "config.h"
#include "pattern_search.h"
#include "qt_text.h"
#include "result_list.h"
#include "results.h"
#include "settings.h"
#include "window_session.h"

namespace {

constexpr qint64 kHangMs = 5000;

// What the configuration file holds when the window starts.
struct Extremes {
  int32_t depth = 1000;
  int32_t threshold = 5000;
  bool filterLfZero = false;
  bool allRanks = false;
  int pattern = 0;  // 0 none, 1 every cell set, 2 one suit's row set (long dead ends)
};

std::function<void(const QString&)> Configure(const Extremes& x) {
  return [x](const QString& dir) {
    qz::Engine other;
    qz::Settings& s = other.settings;
    s.shuffleDepth = x.depth;
    s.clearThreshold = x.threshold;
    s.clearAtThreshold = 1;
    if (x.filterLfZero) {
      s.transitFilterOn = 1;
      s.transitLimit = 0;
    }
    if (x.allRanks) {
      s.rankLetters = qz::kRuValencyScale;
      // Valency numbers 1..12 on the twelve targets: a complete assignment.
      s.lineAssignment = {{{7, 5}, {4, 6}, {8, 3}, {10, 9}, {11, 2}, {12, 1}}};
      qz::RecountDeck(other.settings, other.deck);
      qz::BuildDeckText(other.settings, other.deck);
    }
    for (int suit = 0; suit < 4; ++suit)
      for (int rank = 0; rank < 12; ++rank) {
        if (x.pattern == 1) s.smPattern[suit][rank] = uint8_t(1 + (suit + rank) % 2);
        if (x.pattern == 2 && suit == 0) s.smPattern[suit][rank] = 2;
      }
    s.patternSearchOn = x.pattern != 0;
    QVERIFY(qz::WriteConfiguration(other.settings, other.deck, QDir(dir).filePath("qzc.cfg").toStdString()));
  };
}

void PressKey(WindowSession& s, const char* caption) {
  const int index = qz::FindKeyByCaption(s.e().grid, caption);
  QVERIFY(index >= 0);
  QTest::mouseClick(s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
}

// Measures, from the moment it is armed, how long until `done` holds; it polls
// on its own timer, so it sees the moment the event loop gets there.
class Stopwatch : public QObject {
 public:
  explicit Stopwatch(std::function<bool()> done) : done_(std::move(done)) {
    poll_.setInterval(1);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] {
      if (!done_()) return;
      ms_ = clock_.elapsed();
      poll_.stop();
    });
  }
  void Arm() {
    clock_.start();
    poll_.start();
  }
  bool armed() const { return clock_.isValid(); }
  qint64 ms() const { return ms_; }  // -1 until done

 private:
  std::function<bool()> done_;
  QTimer poll_;
  QElapsedTimer clock_;
  qint64 ms_ = -1;
};

}  // namespace

class ExtremeSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void hugeDepthRunKeepsHandlingEventsAndStops();
  void hugeDepthStepStops();
  void closeInsideAHugeShuffleEndsTheTick();
  void thresholdAtOrBelowZeroClearsAtEveryResult_data();
  void thresholdAtOrBelowZeroClearsAtEveryResult();
  void patternSearchOfFortyEightCardsStops_data();
  void patternSearchOfFortyEightCardsStops();
};

// Each try is 2^31 transpositions, seconds or minutes inside one tick.
void ExtremeSettingsTest::hugeDepthRunKeepsHandlingEventsAndStops() {
  Extremes x;
  x.depth = INT32_MAX;
  WindowSession s(11, Configure(x));
  QCOMPARE(s.e().settings.shuffleDepth, INT32_MAX);
  PressKey(s, "**");
  auto* run = s.button("BtRun");
  Heartbeat beat;
  Stopwatch stop([&] { return !s.window().Busy() && run->text() == "Run" && run->isEnabled(); });
  qint64 zeroTimerMs = -1;
  bool insideTick = false;
  QElapsedTimer zeroClock;
  QTimer::singleShot(1500, &s.window(), [&] {
    insideTick = s.e().run.activity() == qz::Activity::kDrawing && s.window().EngineInUse();
    QCOMPARE(run->text(), QString("Stop"));
    QVERIFY(!s.button("BtStep")->isEnabled());
    s.find<QAction>("About1")->trigger();  // nothing while a Run is on
    zeroClock.start();
    QTimer::singleShot(0, &s.window(), [&] {
      zeroTimerMs = zeroClock.elapsed();
      stop.Arm();
      run->click();
    });
  });
  run->click();
  QTRY_VERIFY_WITH_TIMEOUT(stop.ms() >= 0, 30000);
  QVERIFY(insideTick);
  qInfo("depth 2147483647: longest wait between heartbeats %lld ms, 0 ms timer after %lld ms, Stop took %lld ms",
        beat.longestMs(), zeroTimerMs, stop.ms());
  QVERIFY(beat.beats() > 20);
  QVERIFY(beat.longestMs() < kHangMs);
  QVERIFY(zeroTimerMs >= 0 && zeroTimerMs < kHangMs);
  QVERIFY(stop.ms() < kHangMs);
  QCOMPARE(s.e().run.RN, int64_t(0));
  QVERIFY(!s.e().run.InTick() && !s.e().run.TickEnded());
  QVERIFY(s.button("BtStep")->isEnabled() && s.button("BtClearTask")->isEnabled());
  // The run is over for good.
  const int64_t tries = s.e().run.CN;
  QVERIFY(NoTickCanCome(s.window()));
  QCOMPARE(s.e().run.CN, tries);
}

void ExtremeSettingsTest::hugeDepthStepStops() {
  Extremes x;
  x.depth = INT32_MAX;
  WindowSession s(12, Configure(x));
  PressKey(s, "**");
  auto* step = s.button("BtStep");
  QTest::mouseClick(step, Qt::LeftButton);
  // A try of 2^31 transpositions lasts seconds: the step is drawing its first
  // one when "stop" comes.
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.activity() == qz::Activity::kDrawing, 30000);
  QVERIFY(s.window().EngineInUse());
  QCOMPARE(step->text(), QString("stop"));
  QVERIFY(!s.window().close());  // a step holds the window open
  QElapsedTimer stopClock;
  stopClock.start();
  step->click();
  QTRY_VERIFY_WITH_TIMEOUT(!s.window().Busy(), 30000);
  const qint64 ms = stopClock.elapsed();
  qInfo("depth 2147483647: \"stop\" of a step took %lld ms", ms);
  QVERIFY(ms < kHangMs);
  QCOMPARE(step->text(), QString("step"));
  QVERIFY(!s.e().run.IsBusy() && !s.e().run.InTick());
  QVERIFY(s.window().isVisible() && step->isEnabled() && s.button("BtRun")->isEnabled());
}

// The close box during a Run closes the window even inside a tick; the tick
// then ends at its next slice instead of running on behind a closed window.
void ExtremeSettingsTest::closeInsideAHugeShuffleEndsTheTick() {
  Extremes x;
  x.depth = INT32_MAX;
  WindowSession s(13, Configure(x));
  PressKey(s, "**");
  bool closed = false;
  Stopwatch tickEnd([&] { return !s.window().EngineInUse(); });
  QTimer::singleShot(500, &s.window(), [&] {
    QCOMPARE(s.e().run.activity(), qz::Activity::kDrawing);
    AnswerConfirmation(s.forms.breakConfirmation, true);  // "Stop the Run and quit?"
    closed = s.window().close();
    tickEnd.Arm();
  });
  s.button("BtRun")->click();
  QTRY_VERIFY_WITH_TIMEOUT(tickEnd.ms() >= 0, 30000);
  QVERIFY(closed);
  qInfo("depth 2147483647: the tick ended %lld ms after the close", tickEnd.ms());
  QVERIFY(tickEnd.ms() < kHangMs);
  QVERIFY(!s.window().isVisible() && !s.e().run.InRun());
  QVERIFY(QFile::exists(s.dir.filePath("qzc.cfg")));
  QVERIFY(!QFile::exists(s.dir.filePath("variants")));
}

void ExtremeSettingsTest::thresholdAtOrBelowZeroClearsAtEveryResult_data() {
  QTest::addColumn<int>("threshold");
  QTest::newRow("0") << 0;
  QTest::newRow("-1") << -1;
  QTest::newRow("INT32_MIN") << int(INT32_MIN);
}

// Every result empties the lists and the counters before it goes in; with the
// L(F) limit at 0 the filter passes nothing that has a transit.
void ExtremeSettingsTest::thresholdAtOrBelowZeroClearsAtEveryResult() {
  QFETCH(int, threshold);
  Extremes x;
  x.threshold = threshold;
  x.filterLfZero = true;
  WindowSession s(14, Configure(x));
  QCOMPARE(s.e().settings.clearThreshold, threshold);
  QCOMPARE(int(s.e().settings.transitLimit), 0);
  QCOMPARE(s.find<QCheckBox>("CheckBox4")->text(), QString("Clear at RN > %1").arg(threshold));
  PressKey(s, "**");
  auto* all = s.find<QListView>("ListBox1");
  int resets = 0, worstHeads = 0;
  connect(all->model(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
  Heartbeat beat;
  QTimer watch;
  watch.setInterval(3);
  // The lists are read while the engine is the window's, between ticks.
  connect(&watch, &QTimer::timeout, this, [&] {
    if (!s.window().EngineInUse()) worstHeads = std::max(worstHeads, int(qz::ResultCount(s.e().allResults)));
  });
  watch.start();
  s.button("BtRun")->click();
  QTRY_VERIFY_WITH_TIMEOUT(resets >= 20, 30000);
  Stopwatch stop([&] { return !s.window().Busy(); });
  stop.Arm();
  s.button("BtRun")->click();
  QTRY_VERIFY(stop.ms() >= 0);
  qInfo("RN threshold %d: %d clearings shown, longest wait between heartbeats %lld ms, Stop took %lld ms", threshold,
        resets, beat.longestMs(), stop.ms());
  QVERIFY(beat.longestMs() < kHangMs);
  QVERIFY(stop.ms() < kHangMs);
  QCOMPARE(worstHeads, 1);
  QCOMPARE(qz::ResultCount(s.e().allResults), int64_t(1));
  QVERIFY(s.e().run.RN <= 1);
  for (int64_t k = 0; k < s.e().filteredResults.size(); ++k)
    QVERIFY(ToQ(s.e().filteredResults.line(k)).contains("F(0)="));
  s.window().FlushDisplay();
  QCOMPARE(all->model()->rowCount(), int(s.e().allResults.size()));
  QCOMPARE(s.find<QGroupBox>("GroupBox6")->title(),
           QString("Results: ( RN / CN = %1 / %2 )").arg(s.e().run.RN).arg(s.e().run.CN));
  // The window is idle and usable again.
  QVERIFY(s.button("BtClearResults")->isEnabled());
  s.button("BtClearResults")->click();
  QCOMPARE(all->model()->rowCount(), 0);
}

void ExtremeSettingsTest::patternSearchOfFortyEightCardsStops_data() {
  QTest::addColumn<int>("pattern");
  QTest::addColumn<qint64>("searchFor");  // how long a search must have run when Stop comes; 0: any moment
  QTest::newRow("every cell") << 1 << qint64(0);
  QTest::newRow("one suit's row") << 2 << qint64(300);
}

// The pattern search of 48 cards with twelve pattern columns; "Stop" during a
// search asks the confirmation, and Yes ends it.
void ExtremeSettingsTest::patternSearchOfFortyEightCardsStops() {
  QFETCH(int, pattern);
  QFETCH(qint64, searchFor);
  Extremes x;
  x.allRanks = true;
  x.pattern = pattern;
  WindowSession s(15, Configure(x));
  QCOMPARE(s.e().deck.deckSize, 48);
  QCOMPARE(int(s.e().smColumns.count), 12);
  QVERIFY(s.e().settings.patternSearchOn != 0);
  PressKey(s, "**");
  auto* run = s.button("BtRun");
  Heartbeat beat;
  Stopwatch stop([&] { return !s.window().Busy() && run->text() == "Run"; });
  QElapsedTimer started, searchClock;
  started.start();
  QTimer poll;
  poll.setInterval(2);
  bool askedDuringSearch = false;
  connect(&poll, &QTimer::timeout, this, [&] {
    if (stop.armed()) return;
    // A search that began since the last look starts the clock again.
    const bool searching = s.e().run.activity() == qz::Activity::kSearching;
    if (!searching) searchClock.invalidate();
    if (searching && !searchClock.isValid()) searchClock.start();
    const bool due = searchFor == 0 ? started.elapsed() >= 1000
                                    : searching && searchClock.isValid() && searchClock.elapsed() >= searchFor;
    if (!due) return;
    askedDuringSearch = searching;
    if (askedDuringSearch) AnswerConfirmation(s.forms.breakConfirmation, true);
    stop.Arm();
    run->click();
  });
  poll.start();
  run->click();
  QTRY_VERIFY_WITH_TIMEOUT(stop.ms() >= 0, 120000);
  qInfo(
      "48 cards, pattern %d: %lld searches, %lld results, longest wait between heartbeats %lld ms, Stop%s took %lld ms",
      pattern, qlonglong(s.e().run.searchCount), qlonglong(qz::ResultCount(s.e().allResults)), beat.longestMs(),
      askedDuringSearch ? " and Yes" : "", stop.ms());
  QVERIFY(s.e().run.searchCount > 0);
  if (searchFor > 0) QVERIFY(askedDuringSearch);
  QVERIFY(beat.longestMs() < kHangMs);
  QVERIFY(stop.ms() < kHangMs);
  QVERIFY(!s.e().run.IsBusy());
  QVERIFY(s.button("BtStep")->isEnabled());
}

QTEST_MAIN(ExtremeSettingsTest)
#include "extreme_settings_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The long work of a Run or a step (the placements listing, the pattern
// search) runs beside the window: the window keeps handling its events, Stop
// and "stop" ask the break confirmation, and a Yes ends the work at once. How
// soon is measured from the Yes to the window being idle and printed; the
// bound asserted is wide (a loaded machine, the sanitizers), and that the work
// stopped early is asserted by its counts.
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "card_grid.h"
#include "config.h"
#include "forwarding_view.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_list.h"
#include "settings.h"
#include "window_session.h"

namespace {

constexpr qint64 kStopBoundMs = 2000;
constexpr qint64 kHangMs = 5000;
// Six movable single cards among 30 free ones: C(36, 6) placements, listed
// whatever the size of their file, so that there is a listing to stop.
constexpr int64_t kSixCardPlacements = 1947792;

void PressKey(WindowSession& s, const char* utf8Caption) {
  const int index = qz::FindKeyByCaption(s.e().grid, FromQ(QString::fromUtf8(utf8Caption)));
  QVERIFY(index >= 0);
  QTest::mouseClick(s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
}

void EnterSixCardTask(WindowSession& s) {
  s.e().variants.listingBound = qz::kListEverything;
  for (const char* k : {"**", "6п", "**", "7п", "**", "8п", "**", "9п", "**", "Тп", "**", "Кп", "**"}) PressKey(s, k);
}

// Waits, handling events, until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(1);
  return done();
}

// Answers the next confirmation; `clock` starts as Yes is clicked.
void AnswerYesTimed(BreakConfirmation* confirmation, QElapsedTimer& clock) {
  QTimer::singleShot(0, confirmation, [confirmation, &clock] {
    clock.start();
    confirmation->findChild<QPushButton*>("btYes")->click();
  });
}

// Counts the looks of the engine's long loops, on the worker's thread.
class LookCounter : public ForwardingView {
 public:
  using ForwardingView::ForwardingView;
  void WorkProgressed() override {
    ++looks;
    ForwardingView::WorkProgressed();
  }
  std::atomic<int64_t> looks{0};
};

bool Near(QPoint a, QPoint b) { return (a - b).manhattanLength() <= 4; }

}  // namespace

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void stopDuringAListingAsksAndEndsItSoon_data();
  void stopDuringAListingAsksAndEndsItSoon();
  void stopDuringASearchAsksAndEndsItSoon();
  void stopRightAfterTheStepIsNeverLost();
  void breakQuestionPausesTheWorkOverTheWindowThatAsked_data();
  void breakQuestionPausesTheWorkOverTheWindowThatAsked();
  void menusDuringARunAreOffOrAsk();
};

void LongWorkTest::stopDuringAListingAsksAndEndsItSoon_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("stopText");
  QTest::addColumn<QString>("idleText");
  QTest::newRow("Run") << "BtRun"
                       << "Stop"
                       << "Run";
  QTest::newRow("step") << "BtStep"
                        << "stop"
                        << "step";
}

void LongWorkTest::stopDuringAListingAsksAndEndsItSoon() {
  QFETCH(QString, button);
  QFETCH(QString, stopText);
  QFETCH(QString, idleText);
  WindowSession s(21);
  EnterSixCardTask(s);
  auto* start = s.button(qPrintable(button));
  Heartbeat beat;
  start->click();
  QCOMPARE(start->text(), stopText);
  // The listing is under way, and shown.
  QVERIFY(
      WaitFor([&] { return s.e().run.activity() == qz::Activity::kListing && s.e().variants.listed > 1000; }, 30000));
  QVERIFY(WaitFor([&] { return s.forms.progressWindow->isVisible(); }, kHangMs));
  QVERIFY(s.window().Busy());

  // No: the listing goes on.
  AnswerConfirmation(s.forms.breakConfirmation, false);
  start->click();
  const int64_t afterNo = s.e().variants.listed;
  QVERIFY(WaitFor([&] { return s.e().variants.listed > afterNo; }, kHangMs));
  QCOMPARE(s.e().run.activity(), qz::Activity::kListing);

  // Yes: it stops, and the window is idle again.
  QElapsedTimer sinceYes;
  AnswerYesTimed(s.forms.breakConfirmation, sinceYes);
  start->click();
  QVERIFY(sinceYes.isValid());
  QVERIFY(WaitFor([&] { return !s.window().Busy(); }, 30000));
  const qint64 ms = sinceYes.elapsed();
  qInfo("%s: idle %lld ms after the Yes; longest wait between heartbeats %lld ms", qPrintable(button), ms,
        beat.longestMs());
  QVERIFY2(ms < kStopBoundMs, qPrintable(QString::number(ms)));
  QVERIFY(beat.longestMs() < kHangMs);
  QCOMPARE(start->text(), idleText);
  QVERIFY(s.button("BtRun")->isEnabled() && s.button("BtStep")->isEnabled() && s.button("BtClearTask")->isEnabled());
  QVERIFY(!s.forms.progressWindow->isVisible());
  QCOMPARE(s.e().run.activity(), qz::Activity::kIdle);
  QVERIFY(!s.e().run.IsBusy() && !s.e().run.InTick());
  // Fewer placements than the task has (the listing ended at the Yes, not at
  // its end; how far it got depends on the machine's load), and nothing drawn
  // with them.
  const QString label = s.find<QLabel>("Label2")->text();
  QVERIFY2(label.startsWith("Variants : "), qPrintable(label));
  const int64_t listed = label.mid(11).toLongLong();
  QVERIFY2(listed > 1000 && listed < kSixCardPlacements, qPrintable(label));
  QCOMPARE(s.e().run.CN, int64_t(0));
}

// "stop" clicked at once after "step", whether or not the worker has begun
// the step's tick: the stop reaches it, the listing breaks and nothing is
// drawn. (A stop that came before the worker had begun was dropped when
// the step began there, and the listing ran to its end.)
void LongWorkTest::stopRightAfterTheStepIsNeverLost() {
  WindowSession s(24);
  EnterSixCardTask(s);
  auto* step = s.button("BtStep");
  step->click();
  AnswerConfirmation(s.forms.breakConfirmation, true);  // asked if the listing has begun
  step->click();
  QVERIFY(WaitFor([&] { return !s.window().Busy(); }, 60000));
  QCOMPARE(step->text(), QString("step"));
  QCOMPARE(s.e().run.activity(), qz::Activity::kIdle);
  const QString label = s.find<QLabel>("Label2")->text();
  QVERIFY2(label.startsWith("Variants : "), qPrintable(label));
  QVERIFY2(label.mid(11).toLongLong() < kSixCardPlacements / 2, qPrintable(label));
  QCOMPARE(s.e().run.CN, int64_t(0));
}

void LongWorkTest::stopDuringASearchAsksAndEndsItSoon() {
  WindowSession s(22, LongSearchConfiguration);
  QCOMPARE(s.e().deck.deckSize, 48);
  QCOMPARE(int(s.e().smColumns.count), 12);
  PressKey(s, "**");
  auto* run = s.button("BtRun");
  Heartbeat beat;
  run->click();
  // A search that has run a while: one that ends by itself would not.
  QElapsedTimer searching;
  QVERIFY(WaitFor(
      [&] {
        if (s.e().run.activity() != qz::Activity::kSearching) {
          searching.invalidate();
          return false;
        }
        if (!searching.isValid()) searching.start();
        return searching.elapsed() >= 300;
      },
      60000));

  AnswerConfirmation(s.forms.breakConfirmation, false);
  run->click();
  QCOMPARE(run->text(), QString("Stop"));
  QVERIFY(s.window().Busy());

  QElapsedTimer sinceYes;
  AnswerYesTimed(s.forms.breakConfirmation, sinceYes);
  run->click();
  QVERIFY(sinceYes.isValid());
  QVERIFY(WaitFor([&] { return !s.window().Busy(); }, 30000));
  const qint64 ms = sinceYes.elapsed();
  qInfo("search: idle %lld ms after the Yes; longest wait between heartbeats %lld ms", ms, beat.longestMs());
  QVERIFY2(ms < kStopBoundMs, qPrintable(QString::number(ms)));
  QVERIFY(beat.longestMs() < kHangMs);
  QCOMPARE(run->text(), QString("Run"));
  QVERIFY(!s.e().run.InRun() && !s.e().run.Searching() && !s.e().run.IsBusy());
  QCOMPARE(s.e().run.activity(), qz::Activity::kIdle);
  QVERIFY(s.e().run.searchCount > 0);
  // The Run is over for good: nothing more is drawn or searched.
  const int64_t tries = s.e().run.CN, searches = s.e().run.searchCount;
  QVERIFY(NoTickCanCome(s.window()));
  QCOMPARE(s.e().run.CN, tries);
  QCOMPARE(s.e().run.searchCount, searches);
}

// F5 asks from wherever the focus is (the progress window during a listing,
// the main window during a search); the question opens on top, centred on
// the window that asked, and the work makes no step while it is shown.
// Answered No by a letter, the work goes on; answered Yes, it stops.
void LongWorkTest::breakQuestionPausesTheWorkOverTheWindowThatAsked_data() {
  QTest::addColumn<bool>("search");
  QTest::newRow("listing") << false;
  QTest::newRow("search") << true;
}

void LongWorkTest::breakQuestionPausesTheWorkOverTheWindowThatAsked() {
  QFETCH(bool, search);
  WindowSession s(25, search ? LongSearchConfiguration : std::function<void(const QString&)>());
  LookCounter counter(s.e().view);
  s.e().SetView(&counter);
  if (search)
    PressKey(s, "**");
  else
    EnterSixCardTask(s);
  s.button("BtRun")->click();
  const qz::Activity working = search ? qz::Activity::kSearching : qz::Activity::kListing;
  QVERIFY(WaitFor([&] { return s.e().run.activity() == working && counter.looks > 10; }, 60000));
  QWidget* asker = &s.window();
  if (!search) {
    asker = s.forms.progressWindow;
    QVERIFY(WaitFor([&] { return asker->isVisible(); }, kHangMs));
  }

  auto* confirmation = s.forms.breakConfirmation;
  struct Seen {
    bool shown = false;
    QPoint centre;
    int64_t looksWhileAsked = -1;
  };
  auto askAndAnswer = [&](const char* letter, int key) {
    Seen seen;
    asker->activateWindow();
    if (!WaitFor([&] { return QApplication::activeWindow() == asker; }, kHangMs)) return seen;
    QTimer::singleShot(0, confirmation, [&, letter, key] {
      seen.shown = confirmation->isVisible();
      seen.centre = confirmation->frameGeometry().center();
      QTest::qWait(100);  // a step in hand when the question came ends at its next look
      const int64_t before = counter.looks;
      QTest::qWait(400);
      seen.looksWhileAsked = counter.looks - before;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(letter));
      QApplication::sendEvent(confirmation, &press);
    });
    QTest::keyClick(asker, Qt::Key_F5);
    return seen;
  };

  const Seen no = askAndAnswer("\u043d", 0x041D);
  QVERIFY(no.shown);
  QVERIFY2(Near(no.centre, asker->frameGeometry().center()),
           qPrintable(QString("%1,%2").arg(no.centre.x()).arg(no.centre.y())));
  QCOMPARE(no.looksWhileAsked, int64_t(0));
  QVERIFY(!confirmation->isVisible());
  const int64_t afterNo = counter.looks;
  QVERIFY(WaitFor([&] { return counter.looks > afterNo + 10; }, kHangMs));
  QCOMPARE(s.e().run.activity(), working);
  QVERIFY(s.e().run.InRun());

  const Seen yes = askAndAnswer("y", Qt::Key_Y);
  QVERIFY(yes.shown);
  QCOMPARE(yes.looksWhileAsked, int64_t(0));
  QVERIFY(WaitFor([&] { return !s.window().Busy(); }, 30000));
  QVERIFY(!s.e().run.InRun());
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  s.e().SetView(counter.inner());
}

// During a Run, Open, Save, Options and the results database are off; Quit
// asks whether to stop the Run: No leaves it on, Yes stops it and quits.
void LongWorkTest::menusDuringARunAreOffOrAsk() {
  WindowSession s(23);
  PressKey(s, "**");
  const char* const idleOnly[] = {"Open1", "Save1", "Options1", "ResultsDatabase1"};
  for (const char* name : idleOnly) QVERIFY2(s.find<QAction>(name)->isEnabled(), name);
  s.button("BtRun")->click();
  QVERIFY(WaitFor([&] { return s.e().run.RN > 0; }, 30000));
  for (const char* name : idleOnly) QVERIFY2(!s.find<QAction>(name)->isEnabled(), name);
  QVERIFY(!s.find<QAction>("NoResultsDatabase1")->isEnabled());
  QVERIFY(s.find<QAction>("Quit1")->isEnabled());

  AnswerConfirmation(s.forms.breakConfirmation, false);
  s.find<QAction>("Quit1")->trigger();
  QVERIFY(s.window().isVisible());
  QCOMPARE(s.button("BtRun")->text(), QString("Stop"));
  QVERIFY(s.window().Busy());

  AnswerConfirmation(s.forms.breakConfirmation, true);
  s.find<QAction>("Quit1")->trigger();
  QVERIFY(!s.window().isVisible());
  QVERIFY(!s.e().run.InRun());
  QCOMPARE(s.e().run.activity(), qz::Activity::kIdle);
  QVERIFY(QFile::exists(s.dir.filePath("qzc.cfg")));

  // Stopped with the window open, the commands are back.
  WindowSession again(24);
  PressKey(again, "**");
  again.button("BtRun")->click();
  again.button("BtRun")->click();
  QVERIFY(WaitFor([&] { return !again.window().Busy(); }, 30000));
  for (const char* name : idleOnly) QVERIFY2(again.find<QAction>(name)->isEnabled(), name);
  QVERIFY(!again.find<QAction>("NoResultsDatabase1")->isEnabled());  // no database chosen
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"

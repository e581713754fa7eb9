// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the engine's view, against a display that records
// what it is asked to show: rare changes shown at once, per-result changes
// gathered and shown on the display clock with captions that agree with the
// engine, nothing read from the engine while a call of it is in hand, and
// everything said from another thread shown on the window's.
#include "window_view.h"

#include <QTest>
#include <QWidget>
#include <thread>

#include "engine.h"

namespace {

constexpr int kWaitMs = 30000;

struct Display : MainWindowDisplay {
  QStringList results, filtered, task, variants;
  QList<bool> refreshes;  // RefreshLists' `emptied`, in order
  int syncTask = 0, syncGrid = 0, syncSettings = 0;
  bool engineInUse = false;
  // Calls that came on a thread other than the test's.
  int offThread = 0;

  void Note() { offThread += QThread::currentThread() != QCoreApplication::instance()->thread(); }
  void ShowResultsCaption(const QString& c) override { Note(), results << c; }
  void ShowFilteredCaption(const QString& c) override { Note(), filtered << c; }
  void ShowTaskCaption(const QString& c) override { Note(), task << c; }
  void ShowVariantsLabel(const QString& l) override { Note(), variants << l; }
  void RefreshLists(bool emptied) override { Note(), refreshes << emptied; }
  void SyncTask() override { Note(), ++syncTask; }
  void SyncGrid() override { Note(), ++syncGrid; }
  void SyncSettings() override { Note(), ++syncSettings; }
  bool EngineInUse() const override { return engineInUse; }
};

// An engine with a view over a recording display.
struct Fixture {
  qz::Engine e;
  Display display;
  QWidget parent;
  WindowHooks hooks;
  QStringList messages;
  std::unique_ptr<WindowView> view;
  Fixture() {
    hooks.showMessage = [this](QWidget* over, const QString& text) {
      QCOMPARE(over, &parent);
      messages << text;
    };
    view = std::make_unique<WindowView>(e, display, parent, hooks);
  }
  void AddResult(const char* line) {
    const qz::Text lines[] = {line};
    e.allResults.InsertTop(lines, 1);
  }
};

}  // namespace

class WindowViewTest : public QObject {
  Q_OBJECT

 private slots:
  void rareChangesAreShownAtOnce();
  void resultsAreGatheredAndShownOnTheDisplayClock();
  void anEmptyingIsNeverLost();
  void nothingIsReadWhileTheEngineIsInUse();
  void whatTheWorkerSaysIsShownOnTheWindowsThread();
  void logMendsAreShownOverTheMessageParent();
  void fileErrorsNameTheirCodeAndPath();
};

void WindowViewTest::rareChangesAreShownAtOnce() {
  Fixture f;
  f.e.variants.variantCount = 12;
  f.view->TaskCaptionChanged({3, 36});
  f.view->VariantsLabelChanged("Variants : 12");
  f.view->TaskChanged();
  f.view->GridChanged();
  f.view->SettingsChanged();
  QCOMPARE(f.display.task, QStringList{"Task ( L = 3 / 36 )"});
  QCOMPARE(f.display.variants, QStringList{"Variants : 12"});
  QCOMPARE(f.display.syncTask, 1);
  QCOMPARE(f.display.syncGrid, 1);
  QCOMPARE(f.display.syncSettings, 1);
  QVERIFY(!f.view->dirty());
}

// A thousand results make one showing, after the clock: both captions as the
// engine's counters are then, and the lists refreshed once, not emptied.
void WindowViewTest::resultsAreGatheredAndShownOnTheDisplayClock() {
  Fixture f;
  f.e.run.RN = 1;  // counters not at zero: nothing was emptied
  for (int k = 0; k < 1000; ++k) {
    f.AddResult("result");
    f.view->ResultListsChanged();
    f.view->ResultsCaptionChanged(1, 0);
  }
  QVERIFY(f.view->dirty());
  QVERIFY(f.display.refreshes.isEmpty());
  f.e.run.RN = 1000;
  f.e.run.CN = 4321;
  QTRY_COMPARE_WITH_TIMEOUT(f.display.refreshes, QList<bool>{false}, kWaitMs);
  QCOMPARE(f.display.results, QStringList{"Results: ( RN / CN = 1000 / 4321 )"});
  QCOMPARE(f.display.filtered.size(), 1);
  QVERIFY(!f.view->dirty());
  // Nothing more is due: no showing queued, and the clock is not wound.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QVERIFY(!f.view->dirty());
  QCOMPARE(f.display.refreshes.size(), 1);
}

// Lists that shrank, or counters back at zero, make the next showing start
// the lists over, even when results came in after the emptying.
void WindowViewTest::anEmptyingIsNeverLost() {
  const struct {
    const char* name;
    bool clearList, zeroCounters, emptied;
  } cases[] = {
      {"more results", false, false, false},
      {"the lists emptied", true, false, true},
      {"the counters at zero", false, true, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.e.run.RN = f.e.run.CN = 5;
    for (int k = 0; k < 5; ++k) f.AddResult("result");
    f.view->ResultListsChanged();
    f.view->Flush();
    f.display.refreshes.clear();
    if (c.clearList) f.e.allResults.Clear();
    if (c.zeroCounters) f.e.run.RN = f.e.run.CN = 0;
    f.view->ResultListsChanged();
    f.e.run.RN = f.e.run.CN = 1;
    f.AddResult("the next result");
    f.view->ResultListsChanged();
    f.view->Flush();
    QVERIFY2(f.display.refreshes == QList<bool>{c.emptied}, c.name);
  }
}

// While a call runs on the worker the engine is not read: the clock's
// showing and the syncs wait, and come once when the engine is free.
void WindowViewTest::nothingIsReadWhileTheEngineIsInUse() {
  Fixture f;
  f.display.engineInUse = true;
  f.view->ResultListsChanged();
  f.view->TaskChanged();
  f.view->GridChanged();
  f.view->TaskChanged();
  f.view->Flush();
  QVERIFY(f.display.refreshes.isEmpty() && f.display.results.isEmpty());
  QCOMPARE(f.display.syncTask + f.display.syncGrid + f.display.syncSettings, 0);
  f.display.engineInUse = false;
  f.view->EngineFree();
  QCOMPARE(f.display.refreshes.size(), 1);
  QCOMPARE(f.display.results.size(), 1);
  QCOMPARE(f.display.syncTask, 1);
  QCOMPARE(f.display.syncGrid, 1);
  QCOMPARE(f.display.syncSettings, 0);
  f.view->EngineFree();
  QCOMPARE(f.display.refreshes.size(), 1);
  QCOMPARE(f.display.syncTask, 1);
}

void WindowViewTest::whatTheWorkerSaysIsShownOnTheWindowsThread() {
  Fixture f;
  f.display.engineInUse = true;
  std::thread worker([&] {
    f.view->TaskCaptionChanged({7, 36});
    f.view->ProgressStarted(0, 10);
    for (int k = 0; k < 200; ++k) f.view->ResultListsChanged();
    f.view->SettingsChanged();
  });
  worker.join();
  QVERIFY(f.display.task.isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(f.display.task, QStringList{"Task ( L = 7 / 36 )"}, kWaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(f.view->dirty(), kWaitMs);
  QCOMPARE(f.display.syncSettings, 0);
  f.display.engineInUse = false;
  f.view->EngineFree();
  QCOMPARE(f.display.syncSettings, 1);
  QTRY_COMPARE_WITH_TIMEOUT(f.display.refreshes.size(), 1, kWaitMs);
  QCOMPARE(f.display.offThread, 0);
}

void WindowViewTest::logMendsAreShownOverTheMessageParent() {
  Fixture f;
  qz::LogMend mend;
  mend.path = "results.log";
  mend.cutPath = "results.log.cut";
  mend.bytes = 17;
  f.view->LogMended(mend);
  QCOMPARE(f.messages.size(), 1);
  QCOMPARE(f.messages[0], QString::fromStdString(qz::DescribeLogMend(mend)) + ".");
  QVERIFY2(f.messages[0].contains("results.log"), qPrintable(f.messages[0]));
}

void WindowViewTest::fileErrorsNameTheirCodeAndPath() {
  const struct {
    qz::Error error;
    const char* text;
  } cases[] = {
      {{"qzc.cfg", 13, "cannot write"}, "cannot write (error code 13)\nqzc.cfg"},
      {{"", -1, "out of memory"}, "out of memory"},
      {{"a/b.log", 0, "gone"}, "gone\na/b.log"},
  };
  for (const auto& c : cases) QCOMPARE(FileErrorText(c.error), QString(c.text));
}

QTEST_MAIN(WindowViewTest)
#include "window_view_test.moc"

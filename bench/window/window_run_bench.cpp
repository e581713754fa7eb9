// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of the window: how fast a Run goes in the window compared with the
// engine alone, and how soon "Stop" takes effect. The figures are printed,
// never asserted. Run it offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/qz-window-bench
// Set QZ_SCREENSHOT to a file name to also save a picture of the window after
// a short run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "batch_runner.h"
#include "card_grid.h"
#include "engine.h"
#include "forms.h"
#include "forwarding_view.h"
#include "main_window.h"
#include "run_control.h"

namespace {

constexpr int kTurns = 10;
constexpr int kTurnMs = 250;
constexpr uint64_t kSeed = 777;

// Counts the tries of every tick from the caption the tick shows, across the
// emptying of the lists at the RN threshold (which zeroes CN), and passes
// everything on to the window.
class CountingView : public ForwardingView {
 public:
  CountingView(qz::Engine& e, qz::EngineView* inner) : ForwardingView(inner), e_(e) {}
  int64_t tries = 0;
  int64_t results = 0;
  int64_t ticks = 0;

  void ResultsCaptionChanged(int64_t rn, int64_t cn) override {
    tries += cn >= lastCN_ ? cn - lastCN_ : cn;
    lastCN_ = cn;
    results += rn >= lastRN_ ? rn - lastRN_ : rn;
    lastRN_ = rn;
    ++ticks;
    ForwardingView::ResultsCaptionChanged(rn, cn);
  }

 private:
  qz::Engine& e_;
  int64_t lastCN_ = 0;
  int64_t lastRN_ = 0;
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The main thread's CPU time is the one core the Run has; the process's adds
// the helper threads the painting may start.
struct Clocks {
  QElapsedTimer wall;
  double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  Clocks() { wall.start(); }
  int64_t wallMs() const { return wall.elapsed(); }
};

struct Figures {
  int64_t tries = 0, ticks = 0, results = 0;
  double wall = 0, thread = 0, process = 0;
  void Add(const Clocks& c) {
    wall += double(c.wall.nsecsElapsed()) / 1e9;
    thread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c.thread0;
    process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c.process0;
  }
  double rate() const { return double(tries) / thread; }
  void Print(const char* name, const Figures* base) const {
    qInfo(
        "%s: %8.0f tries per CPU second of the main thread (%8.0f of the process, %8.0f per wall second), "
        "%5.0f ticks/s, %5.0f results/s",
        name, rate(), double(tries) / process, double(tries) / wall, double(ticks) / wall, double(results) / wall);
    if (base)
      qInfo("the window reaches %.1f %% of the engine's tries per CPU second (%.1f %% counting every thread)",
            100.0 * rate() / base->rate(), 100.0 * (double(tries) / process) / (double(base->tries) / base->process));
  }
};

void PressGap(qz::Engine& e) { e.CardKeyClick(qz::FindKeyByCaption(e.grid, "**")); }

void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A click that comes through the event queue, as the window system's would.
void PostClick(QWidget* target) {
  const QPointF at = QRectF(target->rect()).center();
  const QPointF global = target->mapToGlobal(at);
  QCoreApplication::postEvent(
      target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The windows on an engine with the gap task pressed, every tick counted.
struct CountedWindow {
  qz::Engine e;
  Forms forms = CreateForms(e);
  CountingView counter{e, e.view};
  QPushButton* run = forms.mainWindow->findChild<QPushButton*>("BtRun");
  CountedWindow() {
    forms.mainWindow->show();
    PressGap(e);
    e.random.Seed(kSeed);
    e.SetView(&counter);
  }
  ~CountedWindow() { e.SetView(counter.inner()); }
};

}  // namespace

class WindowRunBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(dir_.isValid());
    QDir::setCurrent(dir_.path());
  }
  void runInTheWindowAgainstTheEngineAlone();
  void workersAgainstOneEngineAndTheBatchRunner();
  void stopTakesEffectPromptly();
  void screenshotAfterAShortRun();
  void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

 private:
  QTemporaryDir dir_;
};

// The machine may be shared: the two are measured in turns, several times,
// on the process's CPU time as well as on the wall clock.
void WindowRunBench::runInTheWindowAgainstTheEngineAlone() {
  // The engine alone works in a folder of its own: the window's engine would
  // find the variants file locked by it.
  qz::Engine alone;
  QVERIFY(QDir(dir_.path()).mkpath("alone"));
  alone.paths = qz::Paths::In(dir_.filePath("alone").toStdString());
  qz::CreateLogFiles(alone.paths);
  alone.BuildCardGrid(true);
  PressGap(alone);
  alone.random.Seed(kSeed);

  CountedWindow counted;
  qz::Engine& e = counted.e;
  CountingView& counter = counted.counter;
  QPushButton* run = counted.run;

  Figures engine, window;
  for (int turn = 0; turn < kTurns; ++turn) {
    // The engine alone: ticks back to back.
    alone.StartRun();
    Clocks clocks;
    while (clocks.wallMs() < kTurnMs) {
      const qz::TickOutcome tick = alone.RunGeneratorTick();
      engine.tries += tick.tries;
      engine.results += tick.results;
      ++engine.ticks;
    }
    engine.Add(clocks);
    alone.StopRun();

    // The window, driven by its timer.
    const int64_t tries = counter.tries, ticks = counter.ticks, results = counter.results;
    Clocks windowClocks;
    QTest::mouseClick(run, Qt::LeftButton);
    Spin(kTurnMs);
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!counted.forms.mainWindow->Busy(), 30000);
    window.Add(windowClocks);
    window.tries += counter.tries - tries;
    window.ticks += counter.ticks - ticks;
    window.results += counter.results - results;
  }
  engine.Print("engine alone", nullptr);
  window.Print("window      ", &engine);
  QVERIFY(window.tries > 0);
  QVERIFY(!e.run.InRun());
}

// A Run in the window with 2 drawing threads against one engine, and each
// against the batch runner with as many threads, in tries per wall-clock
// second (the workers' CPU time is the point), measured in turns.
void WindowRunBench::workersAgainstOneEngineAndTheBatchRunner() {
  CountedWindow counted;
  qz::Engine& e = counted.e;
  CountingView& counter = counted.counter;
  QPushButton* run = counted.run;

  struct Rate {
    int64_t tries = 0;
    double wall = 0;
    double perSecond() const { return wall > 0 ? double(tries) / wall : 0; }
  };
  // Turns of a second: the ticks drawn but not yet filed when a Run stops
  // are dropped, which weighs less the longer the Run.
  constexpr int kLongTurns = 4, kLongTurnMs = 1000;
  Rate window[2], batch[2];
  for (int turn = 0; turn < kLongTurns; ++turn) {
    for (int threads = 1; threads <= 2; ++threads) {
      e.UseDrawThreads(threads);
      const int64_t tries = counter.tries;
      QElapsedTimer clock;
      clock.start();
      QTest::mouseClick(run, Qt::LeftButton);
      Spin(kLongTurnMs);
      QTest::mouseClick(run, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!counted.forms.mainWindow->Busy(), 30000);
      window[threads - 1].wall += double(clock.nsecsElapsed()) / 1e9;
      window[threads - 1].tries += counter.tries - tries;

      qz::batch::Options options;
      options.task = "** ";
      options.seconds = kLongTurnMs / 1000.0;
      options.threads = threads;
      options.seed = kSeed + uint64_t(turn);
      options.quiet = true;
      const qz::batch::Outcome outcome = qz::batch::Run(options, {});
      QCOMPARE(outcome.exitCode, 0);
      batch[threads - 1].tries += outcome.totals.tries;
      batch[threads - 1].wall += outcome.totals.seconds;
    }
  }
  for (int k = 0; k < 2; ++k)
    qInfo("%d drawing thread(s): window %9.0f tries per wall second, batch runner %9.0f (window at %.1f %%)", k + 1,
          window[k].perSecond(), batch[k].perSecond(), 100.0 * window[k].perSecond() / batch[k].perSecond());
  qInfo("window, 2 threads against 1: %.2f times", window[1].perSecond() / window[0].perSecond());
  QVERIFY(window[1].tries > 0);
  QVERIFY(!e.run.InRun());
}

// The picture of the window in the README.
void WindowRunBench::screenshotAfterAShortRun() {
  const QByteArray shot = qgetenv("QZ_SCREENSHOT");
  if (shot.isEmpty()) QSKIP("QZ_SCREENSHOT names no file");
  qz::Engine e;
  Forms forms = CreateForms(e);
  forms.mainWindow->show();
  for (const char* key : {"6\xEF", "**", "\xD2?", "?\xF7", "**", "7\xEA"})
    e.CardKeyClick(qz::FindKeyByCaption(e.grid, key));
  forms.mainWindow->SyncTask();
  forms.mainWindow->SyncGrid();
  e.random.Seed(kSeed);
  // No clearing at the threshold in the picture: the counters then read as
  // the lists do.
  e.settings.clearAtThreshold = 0;
  forms.mainWindow->SyncSettings();
  auto* run = forms.mainWindow->findChild<QPushButton*>("BtRun");
  QTest::mouseClick(run, Qt::LeftButton);
  // Long enough for the status line's pace over a whole second.
  Spin(1600);
  forms.mainWindow->FlushDisplay();
  const bool saved = forms.mainWindow->grab().save(QString::fromLocal8Bit(shot));
  QTest::mouseClick(run, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!forms.mainWindow->Busy(), 30000);
  QVERIFY(saved);
}

void WindowRunBench::stopTakesEffectPromptly() {
  qz::Engine e;
  Forms forms = CreateForms(e);
  forms.mainWindow->show();
  PressGap(e);
  auto* run = forms.mainWindow->findChild<QPushButton*>("BtRun");
  std::vector<double> delays;
  QElapsedTimer clock;
  bool stopped = false;
  // The Run has stopped once the window is idle: the tick in hand returned.
  QTimer poll;
  poll.setInterval(0);
  connect(&poll, &QTimer::timeout, this, [&] {
    if (stopped || !clock.isValid() || forms.mainWindow->Busy()) return;
    stopped = true;
    delays.push_back(double(clock.nsecsElapsed()) / 1e6);
  });
  poll.start();
  for (int i = 0; i < 20; ++i) {
    QTest::mouseClick(run, Qt::LeftButton);
    QVERIFY(e.run.InRun());
    Spin(100);
    clock.invalidate();
    stopped = false;
    clock.start();
    PostClick(run);
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 5000);
  }
  std::sort(delays.begin(), delays.end());
  qInfo("Stop takes effect after %.2f ms (median), %.2f ms (longest of %zu)", delays[delays.size() / 2], delays.back(),
        delays.size());
}

QTEST_MAIN(WindowRunBench)
#include "window_run_bench.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's words, on a clock the test moves: no pace before a whole
// second has been measured, the counts until then; the placements listed
// against how many there are.
#include "run_status.h"

#include <QTest>

#include "engine.h"

class RunStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void paceIsShownOnceASecondIsMeasured();
  void listingShowsTheCountAgainstTheTotal();
  void directedModeNamesItsCounters();
};

void RunStatusTest::paceIsShownOnceASecondIsMeasured() {
  qz::Engine e;
  e.run.seed = 42;
  RunStatus::Clock::time_point now{};
  RunStatus status(e, [&now] { return now; });
  QCOMPARE(status.Line(false), QString());
  status.Started();
  const struct {
    int ms;  // since the start
    int64_t tries, results;
    const char* line;
  } moments[] = {
      {0, 0, 0, "Running 0:00:00   0 tries   0 results   seed 42"},
      {400, 12000, 1500, "Running 0:00:00   12,000 tries   1,500 results   seed 42"},
      {999, 30000, 3000, "Running 0:00:00   30,000 tries   3,000 results   seed 42"},
      {1250, 50000, 5000, "Running 0:00:01   40,000 tries/s   4,000 results/s   seed 42"},
      {1500, 60000, 6000, "Running 0:00:01   40,000 tries/s   4,000 results/s   seed 42"},
      {2500, 60000, 6000, "Running 0:00:02   8,000 tries/s   800 results/s   seed 42"},
  };
  for (const auto& m : moments) {
    now = RunStatus::Clock::time_point{} + std::chrono::milliseconds(m.ms);
    e.run.runTries = m.tries;
    e.run.runResults = m.results;
    QCOMPARE(status.Line(false), QString(m.line));
  }
  now += std::chrono::seconds(1);
  status.Stopped();
  QCOMPARE(status.Line(false), QString("Stopped after 0:00:03: 60,000 tries, 6,000 results, seed 42"));
  // A new Run measures its own pace again.
  status.Started();
  e.run.runTries = 100;
  e.run.runResults = 2;
  QCOMPARE(status.Line(false), QString("Running 0:00:00   100 tries   2 results   seed 42"));
}

void RunStatusTest::listingShowsTheCountAgainstTheTotal() {
  qz::Engine e;
  RunStatus status(e);
  e.variants.listed = 19000000;
  e.variants.total = 30045015;
  QCOMPARE(status.Line(true), QString("Listing placements: 19,000,000 of 30,045,015"));
  e.variants.total = 0;  // not known
  QCOMPARE(status.Line(true), QString("Listing placements: 19,000,000"));
}

// The Directed mode counts directed trials; chosen with no filter condition
// on, it draws as Random and the line says so.
void RunStatusTest::directedModeNamesItsCounters() {
  qz::Engine e;
  e.run.seed = 7;
  e.settings.generatorMethod = qz::GeneratorMethod::kDirected;
  e.settings.smFilterOn = 0;
  RunStatus::Clock::time_point now{};
  RunStatus status(e, [&now] { return now; });
  status.Started();
  e.run.runTries = 3000;
  e.run.runResults = 40;
  QCOMPARE(status.Line(false),
           QString("Running 0:00:00   3,000 tries   40 results   Directed with no filter condition: drawn as Random   "
                   "seed 7"));
  e.settings.transitFilterOn = 1;
  QCOMPARE(status.Line(false), QString("Running 0:00:00   3,000 directed trials   40 results   seed 7"));
  now += std::chrono::milliseconds(1500);
  e.run.runTries = 6000;
  QCOMPARE(status.Line(false), QString("Running 0:00:01   4,000 directed trials/s   26 results/s   seed 7"));
  status.Stopped();
  QCOMPARE(status.Line(false), QString("Stopped after 0:00:01: 6,000 directed trials, 40 results, seed 7"));
}

QTEST_MAIN(RunStatusTest)
#include "run_status_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// File > "Results database..." in the main window: a step stores its results
// in the chosen file, the choice is remembered (QSettings in test mode) and
// "No results database" stops the storing; a file that cannot be a database
// is reported.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "card_grid.h"
#include "qt_text.h"
#include "result_block.h"
#include "results_database.h"
#include "sqlite_db.h"
#include "window_session.h"

namespace {

int64_t Count(const QString& db, const char* sql) {
  qz::store::Database d;
  if (!d.Open(QFile::encodeName(db).toStdString(), false, true)) return -1;
  int64_t value = -1;
  if (!d.QueryInt(sql, value)) return -1;
  return value;
}

QByteArray Blocks(const QString& db, const char* sql) {
  qz::store::Database d;
  QByteArray all;
  qz::store::Statement q;
  if (!d.Open(QFile::encodeName(db).toStdString(), false, true) || !d.Prepare(sql, q)) return "no database";
  qz::Status s;
  while (q.Step(s)) all += QByteArray::fromStdString(q.String(0));
  return all;
}

struct Session : WindowSession {
  explicit Session(const std::function<void(const QString&)>& prepare = {}) : WindowSession(20240601, prepare) {}
  ResultsDatabase& database() { return *window().findChild<ResultsDatabase*>("ResultsDatabase"); }
  QAction* action(const char* name) { return find<QAction>(name); }
  void press(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e().grid, FromQ(QString::fromUtf8(utf8Caption)));
    QVERIFY(index >= 0);
    QTest::mouseClick(button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  }
  // Steps until the lists hold a result.
  void stepToAResult() {
    for (int k = 0; k < 50 && e().run.RN == 0; ++k) QVERIFY(step());
    QVERIFY(e().run.RN > 0);
  }
};

}  // namespace

class ResultsDatabaseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The settings of this process alone: other runs of the test on the same
  // account would otherwise clear them meanwhile.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(
        QString("results_database_window_test-%1").arg(QCoreApplication::applicationPid()));
  }
  void cleanupTestCase() { QFile::remove(QSettings().fileName()); }
  void init() { QSettings().clear(); }
  void stepStoresItsResults();
  void choiceBelongsToTheWorkingFolder();
  void fileThatIsNoDatabaseIsReported();
  void fileThatIsNoDatabaseKeepsTheOneInUse();
  void readOnlyDatabaseIsRefusedWhenChosen();
  void databaseThatIsALogKeepsRunAndStepFromStarting();
  void filteredOnlyStoresWhatPassesAndIsRemembered();
  void runThatClearsAtTheThresholdStoresEveryResult();
  void runStoppedByTheUserIsInterruptedWithItsTotals();
  void runThatAFileEndsRecordsTheFailure();
  void databaseThatRefusesResultsIsReportedOnceAndLetGo();
};

// A Run whose lists are cleared at RN > 20 numbers its results from 1 again
// each time: the database holds every one of them, as results.log does, each
// clearing beginning the next numbering of the run.
void ResultsDatabaseWindowTest::runThatClearsAtTheThresholdStoresEveryResult() {
  const auto clearing = [](const QString& dir) {
    QFile cfg(QDir(dir).filePath("qzc.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("rq_rnc = 1\r\nrn_t = 20\r\nrq_asa = 1\r\n");
  };
  Session s(clearing);
  s.fileAnswer = [](QFileDialog&) { return QString("results.db"); };
  s.action("ResultsDatabase1")->trigger();
  const QString db = s.dir.filePath("results.db");
  s.press("**");
  s.button("BtRun")->click();
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.runResults >= 100, 60000);
  QVERIFY(s.stop());
  const int64_t results = s.e().run.runResults;
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM runs WHERE ended IS NOT NULL"), int64_t(1), 5000);
  QCOMPARE(Count(db, "SELECT count(*) FROM results"), results);
  QCOMPARE(Count(db, "SELECT results FROM runs"), results);
  QFile all(s.dir.filePath("results.log"));
  QVERIFY(all.open(QIODevice::ReadOnly));
  QCOMPARE(Blocks(db, "SELECT block FROM results ORDER BY id"), all.readAll());
  // 21 results to a numbering: the lists are cleared when RN passes 20.
  QCOMPARE(Count(db, "SELECT max(number) FROM results"), int64_t(21));
  QCOMPARE(Count(db, "SELECT max(numbering) FROM results"), (results - 1) / 21);
  QCOMPARE(Count(db, "SELECT count(*) FROM results WHERE number = 1"), (results - 1) / 21 + 1);
}

// A Run the user stops: its row is begun as it starts (before any result)
// and ended at the Stop as interrupted, with the seed, the tries made and
// the tick range drawn.
void ResultsDatabaseWindowTest::runStoppedByTheUserIsInterruptedWithItsTotals() {
  Session s;
  s.fileAnswer = [](QFileDialog&) { return QString("runs.db"); };
  s.action("ResultsDatabase1")->trigger();
  const QString db = s.dir.filePath("runs.db");
  s.press("**");
  s.button("BtRun")->click();
  QCOMPARE(Count(db, "SELECT count(*) FROM runs WHERE ended IS NULL"), int64_t(1));
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.runResults >= 5, 60000);
  QVERIFY(s.stop());
  QCOMPARE(Count(db, "SELECT count(*) FROM runs"), int64_t(1));
  QCOMPARE(Blocks(db, "SELECT outcome FROM runs"), QByteArray("interrupted"));
  QVERIFY(s.e().run.runTries > 0);
  QCOMPARE(Count(db, "SELECT tries FROM runs"), s.e().run.runTries);
  QCOMPARE(Count(db, "SELECT ticks FROM runs"), s.e().run.nextTick - s.e().run.firstTick);
  QCOMPARE(Count(db, "SELECT results FROM runs"), s.e().run.runResults);
  QCOMPARE(Count(db, "SELECT count(*) FROM results"), s.e().run.runResults);
  QCOMPARE(Count(db, "SELECT seed FROM runs"), int64_t(s.e().run.seed));
  QCOMPARE(Count(db, "SELECT count(*) FROM runs WHERE ended IS NOT NULL"), int64_t(1));
  QCOMPARE(s.messages, QStringList());
}

// A Run whose log fails is ended by the engine: its row says why, the
// failure as the window reported it.
void ResultsDatabaseWindowTest::runThatAFileEndsRecordsTheFailure() {
  const auto fullDisk = [](const QString& dir) {
    QFile cfg(QDir(dir).filePath("qzc.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("rq_asa = 1\r\n");
    cfg.close();
    QVERIFY(QFile::link("/dev/full", QDir(dir).filePath("results.log")));
  };
  Session s(fullDisk);
  s.fileAnswer = [](QFileDialog&) { return QString("runs.db"); };
  s.action("ResultsDatabase1")->trigger();
  const QString db = s.dir.filePath("runs.db");
  s.messages.clear();
  s.press("**");
  s.button("BtRun")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!s.e().run.InRun(), 60000);
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM runs WHERE ended IS NOT NULL"), int64_t(1), 5000);
  const QByteArray outcome = Blocks(db, "SELECT outcome FROM runs");
  QVERIFY2(outcome.startsWith("failed: ") && outcome.endsWith("results.log: No space left on device (error 28)"),
           outcome.constData());
  QCOMPARE(Count(db, "SELECT tries FROM runs"), s.e().run.runTries);
  QVERIFY(!s.messages.isEmpty());
}

// A database that refuses what the window stores (another program's
// trigger): the failure the store returns is said once, however many calls
// return it after, and the database is let go while the lists and logs go
// on. A Run's results are refused by a commit the filing finds failed while
// the Run goes on; a step's row by the filing of its first result.
void ResultsDatabaseWindowTest::databaseThatRefusesResultsIsReportedOnceAndLetGo() {
  struct Case {
    const char* name;
    const char* table;  // the table the trigger refuses rows of
    bool run;           // a Run stopped after a few results, else steps
  };
  const Case cases[] = {{"run", "result_rows", true}, {"steps", "runs", false}};
  for (const Case& c : cases) {
    Session s;
    s.fileAnswer = [](QFileDialog&) { return QString("refusing.db"); };
    s.action("ResultsDatabase1")->trigger();
    const QString db = s.dir.filePath("refusing.db");
    QCOMPARE(s.database().path(), db);
    {
      qz::store::Database other;
      QVERIFY(other.Open(QFile::encodeName(db).toStdString(), false));
      const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + c.table +
                                  " BEGIN SELECT RAISE(ABORT, 'refused here'); END";
      QVERIFY(other.Exec(trigger.c_str()));
    }
    s.messages.clear();
    s.press("**");
    if (c.run) {
      s.button("BtRun")->click();
      QTRY_COMPARE_WITH_TIMEOUT(s.messages.size(), 1, 120000);
      QVERIFY(s.e().run.InRun());
      QVERIFY(s.stop());
    } else {
      s.stepToAResult();
      QTRY_COMPARE_WITH_TIMEOUT(s.messages.size(), 1, 5000);
    }
    QVERIFY2(s.messages[0].contains("refused here") &&
                 s.messages[0].endsWith("\nThe results are not stored in the database any more."),
             qPrintable(QString(c.name) + ": " + s.messages[0]));
    QCOMPARE(s.database().path(), QString());
    // The events still queued, the window's clock and a step after say
    // nothing more.
    QTest::qWait(1500);
    QVERIFY(s.step());
    QTest::qWait(200);
    QCOMPARE(s.messages.size(), 1);
    QCOMPARE(Count(db, "SELECT count(*) FROM results"), int64_t(0));
  }
}

// "Store only filtered results": the database holds exactly the blocks of
// resultsf.log, its runs row counts every result; the box is remembered.
void ResultsDatabaseWindowTest::filteredOnlyStoresWhatPassesAndIsRemembered() {
  // A filter on L(F) that rejects most results of the task "**".
  const auto strict = [](const QString& dir) {
    QFile cfg(QDir(dir).filePath("qzc.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("rq_lf = 1\r\nlf_t = 12\r\nrq_asf = 1\r\n");
  };
  {
    Session s(strict);
    QAction* only = s.action("DatabaseFilteredOnly1");
    QVERIFY(only->isCheckable());
    QVERIFY(!only->isChecked());
    QCOMPARE(only->text(), QString("Store only &filtered results"));
    only->trigger();
    s.fileAnswer = [](QFileDialog&) { return QString("hits.db"); };
    s.action("ResultsDatabase1")->trigger();
    const QString db = s.dir.filePath("hits.db");
    QCOMPARE(s.find<QLabel>("DatabaseLabel")->text(),
             "Database: " + QDir::toNativeSeparators(db) + " (filtered results only)");
    s.press("**");
    // Each step to its end: a click while a step is on the worker would stop it.
    for (int k = 0; k < 400 && (s.e().run.RN < 40 || s.e().run.filteredCount == 0); ++k) QVERIFY(s.step());
    QVERIFY(s.e().run.filteredCount > 0);
    QVERIFY(s.e().run.filteredCount < s.e().run.RN);
    // Each step the window's clock finds over is a run's row of its own.
    QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM runs WHERE ended IS NULL"), int64_t(0), 5000);
    QFile filtered(s.dir.filePath("resultsf.log"));
    QVERIFY(filtered.open(QIODevice::ReadOnly));
    QCOMPARE(Blocks(db, "SELECT block FROM results ORDER BY id"), filtered.readAll());
    QCOMPARE(Count(db, "SELECT sum(results) FROM runs"), s.e().run.RN);
    QCOMPARE(Count(db, "SELECT sum(filtered) FROM runs"), Count(db, "SELECT count(*) FROM results"));
  }
  Session again;
  QVERIFY(again.action("DatabaseFilteredOnly1")->isChecked());
  again.action("DatabaseFilteredOnly1")->trigger();
  QVERIFY(!QSettings().value(ResultsDatabase::kFilteredOnlyKey).toBool());
}

void ResultsDatabaseWindowTest::stepStoresItsResults() {
  Session s;
  QVERIFY(!s.action("NoResultsDatabase1")->isEnabled());
  s.fileAnswer = [](QFileDialog& dialog) {
    return dialog.objectName() == "DatabaseDialog1" ? QString("results.db") : QString();
  };
  s.action("ResultsDatabase1")->trigger();
  const QString db = s.dir.filePath("results.db");
  QCOMPARE(s.database().path(), db);
  QVERIFY(s.action("ResultsDatabase1")->text().contains("results.db"));
  QVERIFY(s.action("NoResultsDatabase1")->isEnabled());
  s.press("**");
  s.stepToAResult();
  // The run's row is completed by the window's clock once the step is over.
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM runs WHERE ended IS NOT NULL"), int64_t(1), 5000);
  QCOMPARE(Count(db, "SELECT count(*) FROM results"), s.e().run.RN);
  QCOMPARE(Count(db, "SELECT results FROM runs"), s.e().run.RN);
  // The filtered ones as resultsf.log holds them, every block its chain's analysis.
  QFile filtered(s.dir.filePath("resultsf.log"));
  QVERIFY(filtered.open(QIODevice::ReadOnly));
  QCOMPARE(Blocks(db, "SELECT block FROM results WHERE filtered = 1 ORDER BY id"), filtered.readAll());
  const QByteArray first = Blocks(db, "SELECT block FROM results ORDER BY id LIMIT 1");
  QVERIFY(first.startsWith("1.\r\n"));
  QCOMPARE(s.messages, QStringList());
  QCOMPARE(ResultsDatabase::Remembered(), db);
  QCOMPARE(s.find<QLabel>("DatabaseLabel")->text(), "Database: " + QDir::toNativeSeparators(db));
}

// The choice is the working folder's: a session in another folder stores in
// no database (or its own), the first folder's next session in the same one.
void ResultsDatabaseWindowTest::choiceBelongsToTheWorkingFolder() {
  QTemporaryDir shared, home;
  const QString db = shared.filePath("kept.db");
  const auto atHome = [&home](const QString&) { QDir::setCurrent(home.path()); };
  {
    Session s(atHome);
    s.fileAnswer = [&db](QFileDialog&) { return db; };
    s.action("ResultsDatabase1")->trigger();
    QCOMPARE(s.database().path(), db);
  }
  {
    Session s;  // another folder
    QVERIFY(s.database().path().isEmpty());
    QVERIFY(!s.find<QLabel>("DatabaseLabel")->isVisibleTo(&s.window()));
    s.press("**");
    s.stepToAResult();
    QCOMPARE(Count(db, "SELECT count(*) FROM results"), int64_t(0));
  }
  Session s(atHome);
  QCOMPARE(s.database().path(), db);
  s.press("**");
  s.stepToAResult();
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM results"), s.e().run.RN, 60000);
  s.action("NoResultsDatabase1")->trigger();
  QVERIFY(s.database().path().isEmpty());
  QVERIFY(ResultsDatabase::Remembered().isEmpty());
  const int64_t stored = Count(db, "SELECT count(*) FROM results");
  const int64_t before = s.e().run.RN;
  for (int k = 0; k < 50 && s.e().run.RN == before; ++k) QVERIFY(s.step());
  QVERIFY(s.e().run.RN > before);
  QCOMPARE(Count(db, "SELECT count(*) FROM results"), stored);
}

void ResultsDatabaseWindowTest::fileThatIsNoDatabaseIsReported() {
  Session s;
  QFile text(s.dir.filePath("notes.db"));
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(8192, 'x'));
  text.close();
  s.fileAnswer = [](QFileDialog&) { return QString("notes.db"); };
  s.action("ResultsDatabase1")->trigger();
  QVERIFY(s.database().path().isEmpty());
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("notes.db"), qPrintable(s.messages[0]));
  QVERIFY(s.messages[0].contains("not stored"));
  QVERIFY(!s.action("NoResultsDatabase1")->isEnabled());
}

// Choosing a file that cannot be a database leaves the one in use storing.
void ResultsDatabaseWindowTest::fileThatIsNoDatabaseKeepsTheOneInUse() {
  Session s;
  QFile text(s.dir.filePath("notes.db"));
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(8192, 'x'));
  text.close();
  QString answer = "results.db";
  s.fileAnswer = [&answer](QFileDialog&) { return answer; };
  s.action("ResultsDatabase1")->trigger();
  const QString db = s.dir.filePath("results.db");
  QCOMPARE(s.database().path(), db);
  answer = "notes.db";
  s.action("ResultsDatabase1")->trigger();
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("notes.db") && s.messages[0].contains("results.db"), qPrintable(s.messages[0]));
  QCOMPARE(s.database().path(), db);
  QCOMPARE(ResultsDatabase::Remembered(), db);
  QCOMPARE(s.find<QLabel>("DatabaseLabel")->text(), "Database: " + QDir::toNativeSeparators(db));
  s.press("**");
  s.stepToAResult();
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM results"), s.e().run.RN, 60000);
}

// A database the user may only read is refused when it is chosen, not at
// the next Run.
void ResultsDatabaseWindowTest::readOnlyDatabaseIsRefusedWhenChosen() {
  Session s;
  {
    qz::store::ResultsStore made;
    QVERIFY(made.Open(QFile::encodeName(s.dir.filePath("old.db")).toStdString()));
  }
  QFile::setPermissions(s.dir.filePath("old.db"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  if (QFile writable(s.dir.filePath("old.db")); writable.open(QIODevice::ReadWrite))
    QSKIP("the user may write any file (root)");
  s.fileAnswer = [](QFileDialog&) { return QString("old.db"); };
  s.action("ResultsDatabase1")->trigger();
  QVERIFY(s.database().path().isEmpty());
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].contains("old.db") && s.messages[0].contains("read-only"), qPrintable(s.messages[0]));
}

// The remembered database is the log the window writes (the filtered one, on
// by default): a step or a Run would append blocks to the database file and
// SQLite write pages over the blocks. Neither starts, and the file is left
// as the database made it.
void ResultsDatabaseWindowTest::databaseThatIsALogKeepsRunAndStepFromStarting() {
  WindowSession s(20240601, [](const QString& dir) {
    QSettings().setValue(ResultsDatabase::kSettingsKey, QVariantMap{{QDir(dir).absolutePath(), dir + "/resultsf.log"}});
  });
  auto* database = s.window().findChild<ResultsDatabase*>("ResultsDatabase");
  QVERIFY(database->path().endsWith("/resultsf.log"));
  QVERIFY(s.e().settings.autosaveFiltered != 0);
  const int index = qz::FindKeyByCaption(s.e().grid, "**");
  QVERIFY(index >= 0);
  QTest::mouseClick(s.button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  QFile log(s.dir.filePath("resultsf.log"));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QByteArray before = log.readAll();
  log.close();
  QVERIFY(before.startsWith("SQLite format 3"));

  QVERIFY(s.step());
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].startsWith("The log of filtered results (Autosave: filtered) and the results database name "
                                    "the same file"),
           qPrintable(s.messages[0]));
  QCOMPARE(s.e().run.CN, 0);
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 2);
  QVERIFY(!s.e().run.InRun());
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  QVERIFY(s.button("BtStep")->isEnabled());
  QVERIFY(log.open(QIODevice::ReadOnly));
  QCOMPARE(log.readAll(), before);
  log.close();
  QCOMPARE(Count(s.dir.filePath("resultsf.log"), "SELECT count(*) FROM results"), int64_t(0));
}

QTEST_MAIN(ResultsDatabaseWindowTest)
#include "results_database_window_test.moc"

// File > "Results database..." in the main window: a step stores its results
// in the chosen file, the choice is remembered (QSettings in test mode) and
// "No results database" stops the storing; a file that cannot be a database
// is reported.
#include <QAction>
#include <QFile>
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
  qz::IoStatus s;
  while (q.Step(s)) all += QByteArray::fromStdString(q.String(0));
  return all;
}

struct Session : WindowSession {
  Session() : WindowSession(20240601) {}
  ResultsDatabase& database() { return *window().findChild<ResultsDatabase*>("ResultsDatabase"); }
  QAction* action(const char* name) { return find<QAction>(name); }
  void press(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e(), FromQ(QString::fromUtf8(utf8Caption)));
    QVERIFY(index >= 0);
    QTest::mouseClick(button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  }
  // Steps until the lists hold a result.
  void stepToAResult() {
    for (int k = 0; k < 50 && e().run.RN == 0; ++k) QTest::mouseClick(button("BtStep"), Qt::LeftButton);
    QVERIFY(e().run.RN > 0);
  }
};

}  // namespace

class ResultsDatabaseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { QSettings().clear(); }
  void stepStoresItsResults();
  void choiceIsRememberedUntilNone();
  void fileThatIsNoDatabaseIsReported();
  void databaseThatIsALogKeepsRunAndStepFromStarting();
};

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
  QVERIFY(QSettings().value(ResultsDatabase::kSettingsKey).toString() == db);
}

void ResultsDatabaseWindowTest::choiceIsRememberedUntilNone() {
  QTemporaryDir shared;
  const QString db = shared.filePath("kept.db");
  {
    Session s;
    s.fileAnswer = [&db](QFileDialog&) { return db; };
    s.action("ResultsDatabase1")->trigger();
    QCOMPARE(s.database().path(), db);
  }
  Session s;  // another folder: the database is the same file
  QCOMPARE(s.database().path(), db);
  s.press("**");
  s.stepToAResult();
  QTRY_COMPARE_WITH_TIMEOUT(Count(db, "SELECT count(*) FROM results"), s.e().run.RN, 5000);
  s.action("NoResultsDatabase1")->trigger();
  QVERIFY(s.database().path().isEmpty());
  QVERIFY(QSettings().value(ResultsDatabase::kSettingsKey).toString().isEmpty());
  const int64_t stored = Count(db, "SELECT count(*) FROM results");
  const int64_t before = s.e().run.RN;
  for (int k = 0; k < 50 && s.e().run.RN == before; ++k) QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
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

// The remembered database is the log the window writes (the filtered one, on
// by default): a step or a Run would append blocks to the database file and
// SQLite write pages over the blocks. Neither starts, and the file is left
// as the database made it.
void ResultsDatabaseWindowTest::databaseThatIsALogKeepsRunAndStepFromStarting() {
  WindowSession s(
      20240601, [](const QString& dir) { QSettings().setValue(ResultsDatabase::kSettingsKey, dir + "/resultsf.log"); });
  auto* database = s.window().findChild<ResultsDatabase*>("ResultsDatabase");
  QVERIFY(database->path().endsWith("/resultsf.log"));
  QVERIFY(s.e().settings.autosaveFiltered != 0);
  const int index = qz::FindKeyByCaption(s.e(), "**");
  QVERIFY(index >= 0);
  QTest::mouseClick(s.button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  QFile log(s.dir.filePath("resultsf.log"));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QByteArray before = log.readAll();
  log.close();
  QVERIFY(before.startsWith("SQLite format 3"));

  QTest::mouseClick(s.button("BtStep"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 1);
  QVERIFY2(s.messages[0].startsWith("The log of filtered results (Autosave: filtered) and the results database name "
                                    "the same file"),
           qPrintable(s.messages[0]));
  QCOMPARE(s.e().run.CN, 0);
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 2);
  QVERIFY(!s.e().run.running);
  QCOMPARE(s.button("BtRun")->text(), QString("Run"));
  QVERIFY(s.button("BtStep")->isEnabled());
  QVERIFY(log.open(QIODevice::ReadOnly));
  QCOMPARE(log.readAll(), before);
  log.close();
  QCOMPARE(Count(s.dir.filePath("resultsf.log"), "SELECT count(*) FROM results"), int64_t(0));
}

QTEST_MAIN(ResultsDatabaseWindowTest)
#include "results_database_window_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The runs table of a results database: made by many programs at once,
// refused when it cannot be written, upgraded from schema version 1, and
// saying how each run ended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <latch>
#include <memory>
#include <thread>

#include "batch_process.h"
#include "results_db.h"
#include "results_store.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::Rows;
using test::TempDir;

std::vector<std::string> ShortRun(const std::string& db, const char* ticks = "2") {
  return {"--task", "** ", "--threads", "1", "--ticks", ticks, "--db", db, "-q"};
}

// Programs that create one new database at the same moment all store their run.
TEST(ResultsRuns, ManyProgramsCreateOneNewDatabaseAtOnce) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  constexpr int kPrograms = 24;
  std::vector<std::unique_ptr<test::BatchProcess>> programs;
  for (int k = 0; k < kPrograms; ++k)
    programs.push_back(std::make_unique<test::BatchProcess>(dir.path(), ShortRun("new.db")));
  for (auto& program : programs) {
    const auto done = program->WaitUpTo(std::chrono::minutes(5));
    EXPECT_EQ(done.exitCode, 0) << done.err;
  }
  const std::string db = dir.file("new.db");
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs"), kPrograms);
  EXPECT_EQ(QueryInt(db, "SELECT count(DISTINCT uid) FROM runs"), kPrograms);
  EXPECT_EQ(QueryInt(db, "PRAGMA user_version"), store::kSchemaVersion);
  EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (Rows{{"ok"}}));
}

// The same at closer quarters: connections of one process opening new files
// together, round after round, all find the tables whole.
TEST(ResultsRuns, ConnectionsOpeningOneNewFileTogetherAllSucceed) {
  TempDir dir;
  constexpr int kConnections = 12;
  for (int round = 0; round < 20; ++round) {
    const std::string db = dir.file("new" + std::to_string(round) + ".db");
    std::latch start(kConnections);
    std::vector<std::string> failures(kConnections);
    std::vector<std::thread> threads;
    for (int k = 0; k < kConnections; ++k)
      threads.emplace_back([&, k] {
        store::ResultsStore s;
        start.arrive_and_wait();
        if (const Status opened = s.Open(db); !opened) failures[size_t(k)] = opened.error.message;
      });
    for (auto& t : threads) t.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "") << "round " << round;
    EXPECT_EQ(QueryInt(db, "PRAGMA user_version"), store::kSchemaVersion);
  }
}

// A database the program may not write is refused before the run, and
// nothing is left beside it that would fail the runs after it may be written
// again.
TEST(ResultsRuns, AReadOnlyDatabaseIsRefusedAndLeavesNothing) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  fs::permissions(dir.file("qzc.cfg"), fs::perms(0666));
  auto run = [&] { return test::BatchProcess(dir.path(), ShortRun("r.db"), test::AsNobody{}).Wait(); };
  const auto made = run();
  if (made.exitCode == 126) GTEST_SKIP() << "cannot run as another user";
  ASSERT_EQ(made.exitCode, 0) << made.err;
  fs::permissions(dir.file("r.db"), fs::perms(0444));
  const auto refused = run();
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("r.db: the file is read-only"), std::string::npos) << refused.err;
  EXPECT_EQ(test::FilesIn(dir.path()), (std::vector<std::string>{"qzc.cfg", "r.db"}));
  fs::permissions(dir.file("r.db"), fs::perms(0644));
  const auto again = run();
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(QueryInt(dir.file("r.db"), "SELECT count(*) FROM runs"), 2);
}

// A file of schema version 1 (no run identities) is read as a part as it is,
// and upgraded when a run stores into it; its old runs get the same identity
// both ways, so they are merged once.
TEST(ResultsRuns, SchemaVersion1IsUpgradedAndItsRunsKeepOneIdentity) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const std::string old = dir.file("old.db");
  for (int k = 0; k < 2; ++k) ASSERT_EQ(test::RunBatch(dir.path(), ShortRun("old.db")).exitCode, 0);
  test::MakeOldSchema(old, 1);
  for (int k = 0; k < 2; ++k) {
    const auto merged = test::RunBatch(dir.path(), {"--merge", "old.db", "--db", "all.db"});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
  }
  const std::string all = dir.file("all.db");
  EXPECT_EQ(QueryInt(old, "PRAGMA user_version"), 1);
  EXPECT_EQ(QueryRows(all, "SELECT task, outcome FROM runs", 2), (Rows{{"**", "NULL"}, {"**", "NULL"}}));

  ASSERT_EQ(test::RunBatch(dir.path(), ShortRun("old.db")).exitCode, 0);
  EXPECT_EQ(QueryInt(old, "PRAGMA user_version"), store::kSchemaVersion);
  EXPECT_EQ(QueryInt(old, "SELECT count(DISTINCT uid) FROM runs"), 3);
  EXPECT_EQ(QueryRows(old, "SELECT uid, task FROM runs WHERE id <= 2 ORDER BY id", 2),
            QueryRows(all, "SELECT uid, task FROM runs ORDER BY id", 2));
  const auto merged = test::RunBatch(dir.path(), {"--merge", "old.db", "--db", "all.db"});
  EXPECT_NE(merged.out.find("old.db: 1 run, "), std::string::npos) << merged.out;
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM runs"), 3);
  EXPECT_EQ(QueryRows(old, "PRAGMA integrity_check", 1), (Rows{{"ok"}}));
}

// How each run ended, in its row; a run that failed before its first tick
// leaves no row, as it leaves no other file.
TEST(ResultsRuns, EachRunSaysHowItEnded) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const std::string db = dir.file("r.db");
  const auto done = test::RunBatch(dir.path(), {"--task", "6п 7п ** Тч ", "--ticks", "3", "--db", "r.db"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.err.find("task \"6п 7п ** Тч\""), std::string::npos) << done.err;
  EXPECT_EQ(QueryRows(db, "SELECT task, outcome, ended IS NOT NULL FROM runs", 3),
            (Rows{{"6п 7п ** Тч", "done", "1"}}));

  fs::create_directory(dir.file("a-folder"));
  std::vector<std::string> toFolder = ShortRun("r.db");
  toFolder.insert(toFolder.end(), {"--all", "a-folder"});
  EXPECT_EQ(test::RunBatch(dir.path(), toFolder).exitCode, 1);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs"), 1);

  {
    store::Database d;
    ASSERT_TRUE(d.Open(db, false));
    ASSERT_TRUE(
        d.Exec("CREATE TRIGGER refuse BEFORE INSERT ON result_rows BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
  }
  // A run far longer than the store takes to commit its first results: the
  // refusal, not the run's end, stops it.
  test::BatchProcess refused(dir.path(), {"--task", "** ", "--threads", "1", "--seconds", "600", "--db", "r.db", "-q"});
  const auto failed = refused.WaitUpTo(std::chrono::seconds(120));
  EXPECT_FALSE(failed.hung);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("refused here"), std::string::npos) << failed.err;
  EXPECT_EQ(QueryRows(db, "SELECT outcome, ended IS NOT NULL, results FROM runs WHERE id = 2", 3),
            (Rows{{"failed: refused here", "1", "0"}}));
  {
    store::Database d;
    ASSERT_TRUE(d.Open(db, false));
    ASSERT_TRUE(d.Exec("DROP TRIGGER refuse"));
  }

  // Ctrl+C once the run has committed a batch.
  test::BatchProcess run(dir.path(), {"--task", "** ", "--threads", "1", "--seconds", "600", "--db", "r.db", "-q"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int64_t stored = 0;
  while (stored == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    store::Database d;
    if (d.Open(db, false, true)) (void)d.QueryInt("SELECT coalesce(max(results), 0) FROM runs WHERE id = 3", stored);
  }
  run.Interrupt();
  // Stopped before its --seconds: interrupted.
  EXPECT_EQ(run.WaitUpTo(std::chrono::seconds(120)).exitCode, 3);
  EXPECT_EQ(QueryRows(db, "SELECT outcome, ended IS NOT NULL, results > 0 FROM runs WHERE id = 3", 3),
            (Rows{{"interrupted", "1", "1"}}));
}

}  // namespace
}  // namespace qz

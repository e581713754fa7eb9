// SPDX-License-Identifier: GPL-3.0-or-later
// The results database under SIGKILL at random moments: the file passes the
// integrity check, each run holds a whole prefix of its results (every
// committed batch, nothing half-written) and its row's counts agree.
// ctest -R ResultsDatabaseCrash; about half a minute.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "batch_process.h"
#include "config.h"
#include "results_db.h"
#include "sqlite_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::QueryInt;
using test::QueryRows;
using test::TempDir;

constexpr char kConfig[] = "rq_asa = 0\r\nrq_asf = 0\r\n";

// A count from a database that a run may be writing; -1 while it cannot be read.
int64_t CountNow(const std::string& db, const std::string& sql) {
  store::Database d;
  int64_t value = -1;
  if (!d.Open(db, false, true) || !d.QueryInt(sql, value)) return -1;
  return value;
}

// Waits until the count reaches `least`; false after a limit far beyond what
// a run on any machine takes to get there.
bool WaitForCount(const std::string& db, const std::string& sql, int64_t least) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (CountNow(db, sql) < least) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(ResultsDatabaseCrash, FiftyKillsLeaveWholeBatches) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kConfig);
  // One engine and one seed: every run draws the same results in the same
  // order. A run is never done before its kill.
  const std::vector<std::string> run = {"--task", "** ", "--threads", "1", "--seed", "7", "-q"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = run;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };

  // Every kill falls after the run's row is written; every other one after
  // its first batch is committed too.
  const std::string db = dir.file("r.db");
  std::mt19937 random(2027);
  int kills = 0, afterACommit = 0;
  for (; kills < 50; ++kills) {
    test::BatchProcess batch(dir.path(), with({"--results", "1000000000", "--db", "r.db"}));
    ASSERT_TRUE(WaitForCount(db, "SELECT count(*) FROM runs", kills + 1)) << "run " << kills << " wrote no row";
    if (kills % 2 == 0) {
      ASSERT_TRUE(WaitForCount(db, "SELECT count(*) FROM results WHERE run_id = (SELECT max(id) FROM runs)", 1));
      ++afterACommit;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 900));
    batch.Kill();
    const auto done = batch.Wait();
    ASSERT_EQ(done.exitCode, 128 + test::kSigKill) << done.err;
  }
  // The same draws, as many as the longest killed run stored.
  const int64_t longest = QueryInt(db, "SELECT max(results) FROM runs");
  ASSERT_GT(longest, 0);
  ASSERT_EQ(test::RunBatch(dir.path(), with({"--results", std::to_string(longest), "--db", "ref.db"})).exitCode, 0);
  const auto reference = QueryRows(dir.file("ref.db"), "SELECT block FROM results ORDER BY id", 1);

  EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (std::vector<std::vector<std::string>>{{"ok"}}));
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs"), kills);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs WHERE ended IS NOT NULL"), 0);
  EXPECT_EQ(QueryInt(db,
                     "SELECT count(*) FROM runs r WHERE results <> (SELECT count(*) FROM results WHERE run_id = "
                     "r.id) OR filtered <> (SELECT count(*) FROM results WHERE run_id = r.id AND filtered = 1)"),
            0);
  int committed = 0;
  for (const auto& id : QueryRows(db, "SELECT id FROM runs ORDER BY id", 1)) {
    SCOPED_TRACE("run " + id[0]);
    const auto blocks = QueryRows(db, "SELECT block FROM results WHERE run_id = " + id[0] + " ORDER BY id", 1);
    ASSERT_LE(blocks.size(), reference.size());
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), reference.begin()));
    if (!blocks.empty()) ++committed;
  }
  EXPECT_GE(committed, afterACommit);
  Engine e;
  ASSERT_TRUE(e.ReadConfiguration(dir.file("qzc.cfg")).io);
  for (const auto& row : QueryRows(db, "SELECT block FROM results", 1))
    ASSERT_TRUE(test::ReanalysesToItself(e, row[0]));
}

}  // namespace
}  // namespace qz

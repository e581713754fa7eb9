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

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::QueryInt;
using test::QueryRows;
using test::TempDir;

constexpr char kConfig[] = "rq_asa = 0\r\nrq_asf = 0\r\n";

TEST(ResultsDatabaseCrash, FiftyKillsLeaveWholeBatches) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kConfig);
  // One engine and one seed: every run draws the same results in the same order.
  const std::vector<std::string> run = {"--task", "** ", "--threads", "1", "--seed", "7", "-q"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = run;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  // More results than a run killed within a second can commit (about 8000 a
  // second here, in batches of up to 16384).
  ASSERT_EQ(test::RunBatch(dir.path(), with({"--results", "20000", "--db", "ref.db"})).exitCode, 0);
  const auto reference = QueryRows(dir.file("ref.db"), "SELECT block FROM results ORDER BY id", 1);

  const std::string db = dir.file("r.db");
  std::mt19937 random(2027);
  int kills = 0;
  for (; kills < 50; ++kills) {
    test::BatchProcess batch(dir.path(), with({"--seconds", "30", "--db", "r.db"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code ec;
    while (!fs::exists(db + "-wal", ec) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 900));
    batch.Kill();
    const auto done = batch.Wait();
    ASSERT_EQ(done.exitCode, 128 + SIGKILL) << done.err;
  }

  EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (std::vector<std::vector<std::string>>{{"ok"}}));
  // A kill can fall before the run's row is written.
  EXPECT_LE(QueryInt(db, "SELECT count(*) FROM runs"), kills);
  EXPECT_GE(QueryInt(db, "SELECT count(*) FROM runs"), kills - 10);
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
  // Most kills fall after a commit or more (a batch is a quarter of a second).
  EXPECT_GE(committed, 25);
  Engine e;
  ASSERT_TRUE(ReadConfiguration(e, dir.file("qzc.cfg")).io);
  for (const auto& row : QueryRows(db, "SELECT block FROM results", 1))
    ASSERT_TRUE(test::ReanalysesToItself(e, row[0]));
}

}  // namespace
}  // namespace qz

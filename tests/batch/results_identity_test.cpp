// SPDX-License-Identifier: GPL-3.0-or-later
// The identity of a result of a seeded run (seed, settings, task, tick and
// place within the tick): parts whose tick ranges overlap merge without a
// result twice, and a run merged before it ended is completed by a later
// merge of the part where it has.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch_process.h"
#include "results_db.h"
#include "sqlite_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::Rows;
using test::TempDir;

class Identity : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(dir.file("qzc.cfg"), kPlainConfig); }
  // A seeded run of the ticks [first, first + ticks) into `db`.
  void Part(const std::string& db, const char* seed, const char* first, const char* ticks,
            std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--task", "** ",     "--threads", "2",    "--seed", seed, "--first-tick",
                                     first,    "--ticks", ticks,       "--db", db,       "-q"};
    args.insert(args.end(), more.begin(), more.end());
    const auto done = test::RunBatch(dir.path(), args);
    ASSERT_EQ(done.exitCode, 0) << done.err;
  }
  test::Finished Merge(const std::vector<std::string>& parts, const std::string& into) {
    std::vector<std::string> args = {"--merge"};
    args.insert(args.end(), parts.begin(), parts.end());
    args.insert(args.end(), {"--db", into});
    return test::RunBatch(dir.path(), args);
  }
  // Each result as its seed, tick, place and chain name it, in that order.
  Rows Results(const std::string& db) {
    return QueryRows(dir.file(db),
                     "SELECT u.seed, r.tick, r.place, r.chain FROM results r JOIN runs u ON u.id = r.run_id "
                     "ORDER BY 1, 2, 3",
                     4);
  }
  int64_t Count(const std::string& db, const std::string& where) {
    return QueryInt(dir.file(db), "SELECT count(*) FROM results r JOIN runs u ON u.id = r.run_id " + where);
  }

  TempDir dir;
};

// Every result of a seeded run is stored with its tick and place; parts
// whose ranges overlap, merged, hold each result once, as the whole run
// does, and the merge says how many it left out. Runs of another seed or
// other settings share no result with them.
TEST_F(Identity, OverlappingPartsMergeWithoutDuplicates) {
  Part("whole.db", "8", "0", "30");
  Part("a.db", "8", "0", "20");
  Part("b.db", "8", "10", "20");  // ticks 10 to 29: 10 to 19 are in a.db too
  Part("c.db", "9", "10", "20");
  Part("d.db", "8", "10", "20", {"--set", "rq_lf=0"});
  EXPECT_EQ(Count("whole.db", "WHERE r.tick IS NULL OR r.place IS NULL"), 0);
  EXPECT_EQ(QueryInt(dir.file("whole.db"), "SELECT count(DISTINCT tick || '-' || place) FROM results"),
            Count("whole.db", ""));
  const int64_t overlap = Count("a.db", "WHERE r.tick >= 10");
  ASSERT_GT(overlap, 0);

  const auto merged = Merge({"a.db", "b.db", "c.db", "d.db", "b.db"}, "m.db");
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_NE(merged.out.find("b.db: 1 run, " + std::to_string(Count("b.db", "") - overlap) + " results; " +
                            std::to_string(overlap) + " results present already, left out"),
            std::string::npos)
      << merged.out;
  EXPECT_NE(merged.out.find("c.db: 1 run, " + std::to_string(Count("c.db", "")) + " results\n"), std::string::npos)
      << merged.out;
  EXPECT_NE(merged.out.find("d.db: 1 run, " + std::to_string(Count("d.db", "")) + " results\n"), std::string::npos)
      << merged.out;
  // Seed 8 under the first settings: the whole run's results, each once.
  const std::string first = "WHERE u.settings = (SELECT settings FROM runs WHERE id = 1) AND u.seed = '8'";
  EXPECT_EQ(Count("m.db", first), Count("whole.db", ""));
  EXPECT_EQ(QueryRows(dir.file("m.db"),
                      "SELECT r.tick, r.place, r.chain FROM results r JOIN runs u ON u.id = r.run_id " + first +
                          " ORDER BY 1, 2",
                      3),
            QueryRows(dir.file("whole.db"), "SELECT tick, place, chain FROM results ORDER BY 1, 2", 3));
  EXPECT_EQ(Count("m.db", "WHERE u.seed = '9'"), Count("c.db", ""));
  EXPECT_EQ(Count("m.db", ""), Count("whole.db", "") + Count("c.db", "") + Count("d.db", ""));
  // Merged again: nothing more.
  const auto again = Merge({"b.db", "a.db"}, "m.db");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("merged 0 runs, 0 results into m.db; 2 runs present already, left out"), std::string::npos)
      << again.out;
}

// A part merged while its run still stored into it (its row not ended, half
// its results): a later merge of the part, where the run has ended, replaces
// what the first one copied with the whole run.
TEST_F(Identity, ARunMergedBeforeItEndedIsCompletedLater) {
  Part("p.db", "3", "0", "30");
  fs::copy_file(dir.file("p.db"), dir.file("half.db"));
  {
    store::Database half;
    ASSERT_TRUE(half.Open(dir.file("half.db"), false));
    ASSERT_TRUE(
        half.Exec("UPDATE runs SET ended = NULL, outcome = NULL, ticks = NULL, tries = NULL; "
                  "DELETE FROM results WHERE id > (SELECT max(id) / 2 FROM results)"));
  }
  const auto early = Merge({"half.db"}, "m.db");
  ASSERT_EQ(early.exitCode, 0) << early.err;
  ASSERT_LT(Count("m.db", ""), Count("p.db", ""));

  const auto later = Merge({"p.db"}, "m.db");
  ASSERT_EQ(later.exitCode, 0) << later.err;
  EXPECT_NE(
      later.out.find("p.db: 0 runs, " + std::to_string(Count("p.db", "")) + " results; 1 unfinished run completed"),
      std::string::npos)
      << later.out;
  EXPECT_EQ(Results("m.db"), Results("p.db"));
  const std::string row = "SELECT uid, outcome, ticks, results FROM runs";
  EXPECT_EQ(QueryRows(dir.file("m.db"), row, 4), QueryRows(dir.file("p.db"), row, 4));
  // The half part again, or the whole: the run has ended in m.db, and stays.
  const auto after = Merge({"half.db", "p.db"}, "m.db");
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(Results("m.db"), Results("p.db"));
}

}  // namespace
}  // namespace qz

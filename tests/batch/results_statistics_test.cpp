// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's statistics a run, an import and a merge leave: those of a
// full analysis, every row of every index counted, not estimates from a
// sample that mislead the planner on large files.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch_process.h"
#include "results_db.h"
#include "sqlite_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::kPlainConfig;
using test::QueryRows;
using test::Rows;
using test::TempDir;

constexpr char kStatistics[] = "SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2";

// The statistics a full ANALYZE makes of `db`, on a copy of it.
Rows FullStatistics(const TempDir& dir, const std::string& db) {
  const std::string copy = dir.file("copy.db");
  fs::remove(copy);
  store::Database from;
  EXPECT_TRUE(from.Open(dir.file(db), false));
  EXPECT_TRUE(from.Exec(("VACUUM INTO '" + copy + "'").c_str()));
  store::Database d;
  EXPECT_TRUE(d.Open(copy, false));
  EXPECT_TRUE(d.Exec("PRAGMA analysis_limit=0; ANALYZE"));
  (void)d.Close();
  return QueryRows(copy, kStatistics, 3);
}

TEST(ResultsStatistics, RunsImportsAndMergesLeaveTheStatisticsOfEveryRow) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  // More rows than a sample of the indexes would read.
  const auto run = test::RunBatch(dir.path(), {"--task", "** ", "--threads", "2", "--seed", "4", "--results", "3000",
                                               "--all", "a.log", "--db", "run.db", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto imported = test::RunBatch(dir.path(), {"--import", "a.log", "--db", "import.db"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const auto merged = test::RunBatch(dir.path(), {"--merge", "run.db", "import.db", "--db", "merge.db"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  for (const char* db : {"run.db", "import.db", "merge.db"}) {
    SCOPED_TRACE(db);
    const Rows stored = QueryRows(dir.file(db), kStatistics, 3);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored, FullStatistics(dir, db));
  }
}

}  // namespace
}  // namespace qz

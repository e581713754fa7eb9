// SPDX-License-Identifier: GPL-3.0-or-later
// One run split into tick ranges of its seed, run by GNU parallel as the user
// guide's recipe does and merged: the merged database holds the results of
// the whole run on one engine, and the guide's query finds a range missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch_process.h"
#include "results_db.h"

namespace qz {
namespace {

using test::QueryRows;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// The stored blocks without their head lines ("12."): each part numbers its
// results from 1.
const char* const kBlocksOfSeed =
    "SELECT substr(r.block, instr(r.block, char(13, 10)) + 2) FROM results r JOIN runs u ON u.id = r.run_id "
    "WHERE u.seed = '77' ORDER BY u.first_tick, r.id";

// The guide's query of the tick ranges missing from a seed's finished parts.
const char* const kMissingRanges =
    "WITH parts AS (SELECT first_tick AS a, first_tick + ticks AS b FROM runs "
    "               WHERE seed = '77' AND ticks IS NOT NULL), "
    "     ends AS (SELECT a, max(b) OVER (ORDER BY a ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS reached "
    "              FROM parts) "
    "SELECT coalesce(reached, 0) AS missing_from, a - 1 AS missing_to FROM ends WHERE a > coalesce(reached, 0)";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(TickPartsTest, PartsRunByParallelAndMergedHoldTheWholeRun) {
  QZ_NEEDS_POSIX("a POSIX shell and GNU parallel, which the guide's recipe runs");
  TempDir dir;
  // "6п ** " as File > Save writes it: windows-1251, CR LF.
  WriteFile(dir.file("task.qzt"), "6\xEF ** \r\n");
  const std::string parts = "cd " + Quoted(dir.path().string()) + " && parallel -j2 " + Quoted(QZ_BATCH_EXE) +
                            " --task-file task.qzt --threads 1 --seed 77 --first-tick {} --ticks 30"
                            " --db part-{}.db -q ::: 0 30 60 > parallel.out 2>&1";
  ASSERT_EQ(std::system(parts.c_str()), 0) << test::ReadFile(dir.file("parallel.out"));

  const auto merged = RunBatch(dir.path(), {"--merge", "part-60.db", "part-0.db", "part-30.db", "--db", "all.db"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  const auto whole =
      RunBatch(dir.path(), {"--task-file", "task.qzt", "--seed", "77", "--ticks", "90", "--db", "whole.db", "-q"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;

  const auto stored = QueryRows(dir.file("all.db"), kBlocksOfSeed, 1);
  EXPECT_GT(stored.size(), 10u);
  EXPECT_TRUE(stored == QueryRows(dir.file("whole.db"), kBlocksOfSeed, 1));
  // Each part keeps its seed and tick range through the merge.
  const std::vector<std::vector<std::string>> ranges{{"77", "0", "30"}, {"77", "30", "30"}, {"77", "60", "30"}};
  EXPECT_EQ(QueryRows(dir.file("all.db"), "SELECT seed, first_tick, ticks FROM runs ORDER BY first_tick", 3), ranges);
  EXPECT_TRUE(QueryRows(dir.file("all.db"), kMissingRanges, 2).empty());

  // Without the middle part, the query names its range.
  const auto gap = RunBatch(dir.path(), {"--merge", "part-0.db", "part-60.db", "--db", "gap.db"});
  ASSERT_EQ(gap.exitCode, 0) << gap.err;
  const std::vector<std::vector<std::string>> missing{{"30", "59"}};
  EXPECT_EQ(QueryRows(dir.file("gap.db"), kMissingRanges, 2), missing);
}

}  // namespace
}  // namespace qz

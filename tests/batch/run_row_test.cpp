// SPDX-License-Identifier: GPL-3.0-or-later
// The runs row of one Run, read back: begun with the Run, its ticks, tries
// and results, and how the Run ended; a failure outweighs a stop request and
// only the first failure is the reason.
#include "run_row.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis_fixture.h"
#include "engine.h"
#include "results_db.h"
#include "results_store.h"
#include "test_util.h"

namespace qz {
namespace {

using test::QueryInt;
using test::QueryRows;
using test::Rows;
using test::TempDir;

TEST(RunOutcome, FailureFirstThenStopRequestElseDone) {
  const struct {
    store::RunEnd end;
    const char* outcome;
  } cases[] = {
      {{"", false}, "done"},
      {{"", true}, "interrupted"},
      {{"results.log: No space left on device (error 28)", false},
       "failed: results.log: No space left on device (error 28)"},
      {{"refused here", true}, "failed: refused here"},
  };
  for (const auto& c : cases) EXPECT_EQ(store::OutcomeOf(c.end), c.outcome) << c.outcome;
}

// Three results filed under a row begun for a seeded Run.
class RunRowStore : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpExample(e);
    e.task = "** ";
    e.SetView(&view);
    ASSERT_TRUE(store.Open(db));
    joined = e.resultSinks.Add(store);
  }
  void FileThree() {
    for (int k = 0; k < 3; ++k) {
      ClearTrace(e.triedChain);
      e.FileResult();
    }
  }

  TempDir dir;
  std::string db = dir.file("r.db");
  Engine e;
  EngineView view;
  store::ResultsStore store;
  ResultSinks::Registration joined;  // leaves before the store closes
};

TEST_F(RunRowStore, EndRecordsTotalsAndHowTheRunEnded) {
  const struct {
    const char* name;
    const char* firstFailure;
    const char* laterFailure;
    bool stopRequested;
    const char* outcome;
  } cases[] = {
      {"ended by itself", "", "", false, "done"},
      {"stopped by the user or a signal", "", "", true, "interrupted"},
      {"a file failed, then the user stopped", "resultsf.log: refused", "results.log: refused", true,
       "failed: resultsf.log: refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::RunRow row(store);
    ASSERT_TRUE(row.Begin(e, store::RunRecord{"test", 77, 2, {}, 5}));
    EXPECT_TRUE(row.open());
    FileThree();
    row.SetTotals(4, 4 * 210);
    if (*c.firstFailure) row.Fail(c.firstFailure);
    if (*c.laterFailure) row.Fail(c.laterFailure);
    if (c.stopRequested) row.StopRequested();
    ASSERT_TRUE(row.End());
    EXPECT_FALSE(row.open());
    // Each case's row is the last one.
    const Rows rows = QueryRows(
        db, "SELECT outcome, ticks, tries, results, seed, first_tick, ended IS NOT NULL FROM runs ORDER BY id DESC", 7);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (std::vector<std::string>{c.outcome, "4", "840", "3", "77", "5", "1"}));
  }
}

// A Run that failed before it drew anything leaves no row; closing ends the
// row with the store.
TEST_F(RunRowStore, DiscardTakesTheRowBackAndEndAndCloseEndsIt) {
  store::RunRow row(store);
  ASSERT_TRUE(row.Begin(e, store::RunRecord{"test", 1, 1, {}, 0}));
  ASSERT_TRUE(row.Discard());
  EXPECT_FALSE(row.open());
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs"), 0);

  ASSERT_TRUE(row.Begin(e, store::RunRecord{"test", 9, 1, {}, 0}));
  FileThree();
  row.SetTotals(1, 12);
  row.Fail(Error{"qzc.cfg", 13, "Permission denied"});
  joined.Reset();
  ASSERT_TRUE(row.EndAndClose());
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(QueryRows(db, "SELECT outcome, ticks, tries, results FROM runs", 4),
            (Rows{{"failed: qzc.cfg: Permission denied (error 13)", "1", "12", "3"}}));
}

}  // namespace
}  // namespace qz

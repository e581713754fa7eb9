// SPDX-License-Identifier: GPL-3.0-or-later
// When the results reach the database: a result committed soon after it is
// filed even when no other follows, a failure during the run recorded in the
// run's row, and a lock another program holds waited out, in bounded memory,
// up to a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "analysis_fixture.h"
#include "batch_process.h"
#include "engine.h"
#include "filter.h"
#include "result_text.h"
#include "results_db.h"
#include "results_store.h"

namespace qz {
namespace {

using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::Rows;
using test::TempDir;
using namespace std::chrono_literals;

// Far more than any wait the tests expect; a condition not met by then is
// a fault, not a slow machine.
constexpr auto kPatience = 60s;

// Waits until `holds()` or kPatience has passed; whether it held.
template <typename Condition>
bool WaitFor(Condition holds) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The worked example's chain filed as a run files a result, to every sink.
class StoreFiling : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpExample(e);
    e.task = "** ";
    e.SetView(&view);
  }
  // Files one result; with `rejected`, one the filter rejects.
  void File(bool rejected = false) {
    e.settings.transitFilterOn = rejected ? 1 : 0;
    e.settings.transitLimit = 0;
    ClearTrace(e.triedChain);
    e.FileResult();
  }
  int64_t Count(const std::string& sql) { return QueryInt(db, sql); }

  TempDir dir;
  std::string db = dir.file("r.db");
  Engine e;
  EngineView view;
};

// A result is in the database a moment after it is filed, with the counts
// of the runs row, though no other result follows and nothing else is
// asked of the store; under --db-filtered a rejected result's counts too.
TEST_F(StoreFiling, AResultIsCommittedSoonWhetherOrNotAnotherFollows) {
  struct Case {
    const char* name;
    bool onlyFiltered;
    bool rejected;
    int64_t rows;
  };
  for (const Case& c : {Case{"stored", false, false, 1}, Case{"rejected, stored", false, true, 1},
                        Case{"rejected, only the filtered stored", true, true, 0},
                        Case{"passed, only the filtered stored", true, false, 1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(db);
    store::ResultsStore s;
    ASSERT_TRUE(s.Open(db));
    s.SetOnlyFiltered(c.onlyFiltered);
    ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
    const auto joined = e.resultSinks.Add(s);
    File(c.rejected);
    EXPECT_TRUE(WaitFor([&] { return Count("SELECT results FROM runs") == 1; }));
    EXPECT_EQ(Count("SELECT filtered FROM runs"), c.rejected ? 0 : 1);
    EXPECT_EQ(Count("SELECT count(*) FROM results"), c.rows);
    EXPECT_TRUE(s.Close());
  }
}

// Storing that fails while the run goes on (not at its close) leaves the
// run's row ended, saying why, with the counts of its last commit.
TEST_F(StoreFiling, AFailureDuringTheRunIsRecordedInTheRunsRow) {
  store::ResultsStore s;
  ASSERT_TRUE(s.Open(db));
  s.SetBatchLimits(1, std::chrono::hours(1));
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
  const auto joined = e.resultSinks.Add(s);
  File();
  ASSERT_TRUE(s.Commit());
  {
    // Another program makes the file refuse further results.
    store::Database other;
    ASSERT_TRUE(other.Open(db, false));
    ASSERT_TRUE(other.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON result_rows BEGIN SELECT RAISE(ABORT, 'no more rows'); END"));
  }
  for (int k = 0; k < 100 && s.status(); ++k) File();
  ASSERT_FALSE(s.status());
  EXPECT_NE(s.status().error.message.find("no more rows"), std::string::npos) << s.status().error.message;
  EXPECT_FALSE(s.Close(store::RunTotals{5, 50, "done"}));
  const Rows row = QueryRows(db, "SELECT ended IS NOT NULL, outcome, ticks, tries, results FROM runs", 5);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "1");
  EXPECT_EQ(row[0][1].rfind("failed: ", 0), 0u) << row[0][1];
  EXPECT_NE(row[0][1].find("no more rows"), std::string::npos) << row[0][1];
  EXPECT_EQ(row[0][2], "5");
  EXPECT_EQ(row[0][3], "50");
  EXPECT_EQ(row[0][4], "1");  // what the last commit stored
}

// Under --db-filtered the numbering counts the restarts of the run's list,
// those among the results left out too: a restart between two rows stored
// shows, though their numbers rise.
TEST_F(StoreFiling, NumberingCountsTheRunsRestartsUnderOnlyFiltered) {
  store::ResultsStore s;
  ASSERT_TRUE(s.Open(db));
  s.SetOnlyFiltered(true);
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
  const auto joined = e.resultSinks.Add(s);
  struct Filed {
    int64_t number;
    bool rejected;
  };
  // 1 (kept), 2, 3; the list restarts: 1, 2 (kept); again: 1, 5 (kept).
  for (const Filed f : {Filed{1, false}, Filed{2, true}, Filed{3, true}, Filed{1, true}, Filed{2, false},
                        Filed{1, true}, Filed{5, false}}) {
    e.run.RN = f.number - 1;
    File(f.rejected);
  }
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(QueryRows(db, "SELECT number, numbering FROM results ORDER BY id", 2),
            (Rows{{"1", "0"}, {"2", "1"}, {"5", "2"}}));
  EXPECT_EQ(QueryRows(db, "SELECT results, filtered FROM runs", 2), (Rows{{"7", "3"}}));
}

// With no other program reading, the write-ahead log stays within its bound
// however many batches follow one another, each written while the next
// fills: the log starts again before a batch would take it past the bound.
TEST_F(StoreFiling, TheLogStaysWithinItsBound) {
  store::ResultsStore s;
  constexpr int kBound = 64;  // pages of 16 KB
  s.SetLogBound(kBound);
  ASSERT_TRUE(s.Open(db));
  constexpr int kBatch = 200;
  s.SetBatchLimits(kBatch, std::chrono::hours(1));
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
  const auto joined = e.resultSinks.Add(s);
  const std::string log = db + "-wal";
  // The log's header, and each page with the header of its frame.
  constexpr uintmax_t kLargest = 32 + uintmax_t(kBound) * (16384 + 24);
  uintmax_t largest = 0;
  for (int k = 0; k < 60 * kBatch; ++k) {
    File();
    if (k % kBatch == kBatch - 1) largest = std::max(largest, std::filesystem::file_size(log));
  }
  EXPECT_TRUE(s.Close());
  EXPECT_GT(largest, uintmax_t(0));
  EXPECT_LE(largest, kLargest);
  EXPECT_EQ(Count("SELECT count(*) FROM results"), 60 * kBatch);
}

// Holds the write lock of `db` as another program would (a merge, the
// sqlite3 shell's BEGIN EXCLUSIVE) until Release.
class LockHolder {
 public:
  explicit LockHolder(const std::string& db) {
    EXPECT_TRUE(conn_.Open(db, false));
    EXPECT_TRUE(conn_.Exec("BEGIN EXCLUSIVE"));
  }
  void Release() {
    if (conn_.InTransaction()) {
      EXPECT_TRUE(conn_.Exec("COMMIT"));
    }
  }
  ~LockHolder() { Release(); }

 private:
  store::Database conn_;
};

// While another program holds the lock, the writer waits and says so once;
// the filing goes on into the next batch and then waits in turn, so that
// no more than two batches are held; once the lock is free every result
// is stored.
TEST_F(StoreFiling, ALockIsWaitedOutInBoundedMemory) {
  store::ResultsStore s;
  std::atomic<int> said{0};
  std::string file;
  s.onLockWait = [&](const std::string& f) {
    file = f;
    ++said;
  };
  ASSERT_TRUE(s.Open(db));
  constexpr int kBatch = 4, kResults = 100;
  s.SetBatchLimits(kBatch, std::chrono::hours(1));
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
  const auto joined = e.resultSinks.Add(s);
  LockHolder lock(db);
  std::atomic<int> filed{0};
  std::thread filing([&] {
    for (int k = 0; k < kResults; ++k) {
      File();
      ++filed;
    }
  });
  ASSERT_TRUE(WaitFor([&] { return said.load() > 0; }));
  // The batch the writer holds, the one filled, and the result whose filing
  // waits to hand it over.
  EXPECT_LE(filed.load(), 2 * kBatch);
  EXPECT_EQ(file, db);
  lock.Release();
  filing.join();
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(said.load(), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM results"), kResults);
  EXPECT_EQ(QueryRows(db, "SELECT outcome, results FROM runs", 2), (Rows{{"done", "100"}}));
}

// A lock held past the limit fails the storing; the row records it once the
// file can be written again.
TEST_F(StoreFiling, ALockHeldPastTheLimitFailsAndTheRowSaysSo) {
  store::ResultsStore s;
  s.SetLockWait(200ms);
  ASSERT_TRUE(s.Open(db));
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", 1, 1, {}, 0}));
  const auto joined = e.resultSinks.Add(s);
  {
    LockHolder lock(db);
    File();
    const Status committed = s.Commit();
    ASSERT_FALSE(committed);
    EXPECT_NE(committed.error.message.find("locked"), std::string::npos) << committed.error.message;
  }
  EXPECT_FALSE(s.Close(store::RunTotals{1, 1, "done"}));
  const Rows row = QueryRows(db, "SELECT ended IS NOT NULL, outcome FROM runs", 2);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "1");
  EXPECT_NE(row[0][1].find("failed: database is locked"), std::string::npos) << row[0][1];
}

// A folder's settings and an empty results database d.db in it, for a run
// to find when another program holds its lock; the database's path.
std::string NewDatabase(const TempDir& dir) {
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const std::string db = dir.file("d.db");
  store::ResultsStore made;
  EXPECT_TRUE(made.Open(db));
  return db;
}

// qzc-batch waits for a lock another program holds on its database, however
// long within the limit, says so once on standard error, and stores every
// result once it is free.
TEST(ResultsLock, ARunWaitsOutALockAnotherProgramHolds) {
  TempDir dir;
  const std::string db = NewDatabase(dir);
  auto lock = std::make_unique<LockHolder>(db);
  test::BatchProcess run(dir.path(),
                         {"--task", "** ", "--seed", "8", "--threads", "2", "--ticks", "40", "--db", "d.db", "-q"});
  test::Finished early;
  bool ended = false;
  const bool said = WaitFor([&] {
    if (!ended) ended = run.EndsWithin(0ms, early);
    return ended || run.ErrSoFar().find("waiting for") != std::string::npos;
  });
  ASSERT_FALSE(ended) << "ended while the lock was held: " << early.exitCode << " " << early.err;
  ASSERT_TRUE(said);
  lock.reset();
  const auto done = run.WaitUpTo(std::chrono::minutes(5));
  EXPECT_EQ(done.exitCode, 0) << done.err;
  const std::string waits = "waiting for d.db: another program holds its lock";
  EXPECT_NE(done.err.find(waits), std::string::npos) << done.err;
  EXPECT_EQ(done.err.find(waits), done.err.rfind(waits)) << "said more than once: " << done.err;
  EXPECT_EQ(QueryRows(db, "SELECT outcome, ticks FROM runs", 2), (Rows{{"done", "40"}}));
  EXPECT_GT(QueryInt(db, "SELECT results FROM runs"), 0);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results"), QueryInt(db, "SELECT results FROM runs"));
}

// Ctrl+C while the run waits for a lock ends the wait and the run at once:
// the results waiting for the lock are not stored (the logs hold them).
TEST(ResultsLock, CtrlCEndsTheWait) {
  TempDir dir;
  const std::string db = NewDatabase(dir);
  LockHolder lock(db);
  test::BatchProcess run(dir.path(), {"--task", "** ", "--seed", "8", "--threads", "2", "--db", "d.db", "-q"});
  test::Finished early;
  bool ended = false;
  ASSERT_TRUE(WaitFor([&] {
    if (!ended) ended = run.EndsWithin(0ms, early);
    return ended || run.ErrSoFar().find("waiting for") != std::string::npos;
  }));
  ASSERT_FALSE(ended) << early.err;
  run.Interrupt();
  const auto done = run.WaitUpTo(kPatience);
  EXPECT_FALSE(done.hung) << "still waiting after Ctrl+C";
  EXPECT_NE(done.err.find("database is locked"), std::string::npos) << done.err;
}

}  // namespace
}  // namespace qz

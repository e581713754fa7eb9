// SPDX-License-Identifier: GPL-3.0-or-later
// The results table of the current schema: files of older versions upgraded
// and merged with every value as it was, a row little larger than its block,
// and a value kept apart only where the block and the hexagram numbers do
// not give it.
#include "results_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "batch_process.h"
#include "results_db.h"

namespace qz {
namespace {

using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::ResultRows;
using test::Rows;
using test::TempDir;

std::vector<std::string> SeededRun(const std::string& db, const char* seed, const char* results = "300") {
  return {"--task", "** ", "--threads", "1", "--seed", seed, "--results", results, "--db", db, "-q"};
}

// How a file gives the column `column` of its results: "stored" in the
// results table, "generated" by it (a virtual generated column, made at every
// insert), or "shown" by the view `results` of a table of rows that does not
// hold it.
std::string HowShown(const std::string& db, const std::string& column) {
  if (QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'view' AND name = 'results'") == 1)
    return QueryInt(db, "SELECT count(*) FROM pragma_table_xinfo('result_rows') WHERE name = '" + column + "'") == 0
               ? "shown"
               : "stored";
  const int64_t hidden = QueryInt(db, "SELECT hidden FROM pragma_table_xinfo('results') WHERE name = '" + column + "'");
  return hidden == 0 ? "stored" : hidden == 2 ? "generated" : "?";
}

// The columns of the table of rows that SQLite makes at an insert.
constexpr char kGeneratedInRows[] = "SELECT count(*) FROM pragma_table_xinfo('result_rows') WHERE hidden <> 0";

// Stores in `db` a run of 150 results and the import of a log that holds its
// blocks twice: a run whose numbers restart once, half way.
void StoreRunAndRestartedImport(const TempDir& dir, const std::string& db, const char* seed) {
  const std::string log = db + ".log";
  const auto run = test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--seed", seed, "--results", "150",
                                               "--all", log, "--db", db, "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string blocks = test::ReadFile(dir.file(log));
  test::WriteFile(dir.file(log), blocks + blocks);
  const auto imported = test::RunBatch(dir.path(), {"--import", log, "--db", db, "-q"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
}

Rows Numberings(const std::string& db) {
  return QueryRows(db, "SELECT run_id, number, numbering FROM results ORDER BY id", 3);
}

bool KeyIsUnique(const std::string& db) {
  const std::string table =
      QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'result_rows'") == 1 ? "result_rows" : "results";
  return QueryInt(db, "SELECT \"unique\" FROM pragma_index_list('" + table + "') WHERE name = 'results_run'") == 1;
}

constexpr char kKeptAnywhere[] = "SELECT count(*) FROM results WHERE coalesce(kept_chain, kept_f) IS NOT NULL";

// Rows deleted through the view, as from the results table of the versions
// before, leave the table of rows: the first five of run `run`, of `rows`.
void ExpectDeletesThroughTheView(const std::string& db, int run, int64_t rows) {
  const std::string ofRun = " WHERE run_id = " + std::to_string(run);
  ASSERT_GE(QueryInt(db, "SELECT count(*) FROM result_rows" + ofRun), rows);
  const int64_t before = QueryInt(db, "SELECT count(*) FROM result_rows");
  {
    store::Database d;
    ASSERT_TRUE(d.Open(db, false));
    const Status deleted = d.Exec(("DELETE FROM results" + ofRun + " AND number <= 5").c_str());
    ASSERT_TRUE(deleted) << deleted.error.message;
  }
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM result_rows"), before - 5);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results" + ofRun + " AND number <= 5"), 0);
}

// A file of an older version is upgraded when a run stores into it: every
// value of its results as it was, under the same ids, in rows that keep only
// what the current version keeps, each numbered within its run (the import's
// numbers restart); its runs and the view still answer, and the index by run
// and number is the key. The rows are kept in a table without generated
// columns, shown through the view.
TEST(ResultsSchema, OlderVersionsAreUpgradedWithEveryValueKept) {
  for (const int version : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE("version " + std::to_string(version));
    TempDir dir;
    test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    const std::string db = dir.file("old.db");
    StoreRunAndRestartedImport(dir, "old.db", "5");
    const Rows before = ResultRows(db), numbered = Numberings(db);
    ASSERT_EQ(QueryInt(db, "SELECT max(numbering) FROM results WHERE run_id = 2"), 1);
    test::MakeOldSchema(db, version);
    ASSERT_EQ(QueryInt(db, "PRAGMA user_version"), version);
    ASSERT_EQ(HowShown(db, "chain"), version < 3 ? "stored" : version < 5 ? "generated" : "shown");
    ASSERT_EQ(ResultRows(db), before);
    ASSERT_EQ(KeyIsUnique(db), version >= 4);

    const auto stored = test::RunBatch(dir.path(), SeededRun("old.db", "6", "20"));
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(QueryInt(db, "PRAGMA user_version"), store::kSchemaVersion);
    EXPECT_EQ(HowShown(db, "chain"), "shown");
    EXPECT_EQ(HowShown(db, "p_4"), "shown");
    EXPECT_EQ(HowShown(db, "block"), "stored");
    EXPECT_EQ(QueryInt(db, kGeneratedInRows), 0);
    EXPECT_EQ(ResultRows(db, "WHERE run_id <= 2"), before);
    const Rows upgraded = Numberings(db);
    EXPECT_EQ(Rows(upgraded.begin(), upgraded.begin() + ptrdiff_t(numbered.size())), numbered);
    EXPECT_TRUE(KeyIsUnique(db));
    EXPECT_EQ(QueryInt(db, kKeptAnywhere), 0);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM runs"), 3);
    EXPECT_GE(QueryInt(db, "SELECT count(*) FROM results WHERE run_id = 3"), 20);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM hexagrams"), 4 * QueryInt(db, "SELECT count(*) FROM results"));
    EXPECT_EQ(
        QueryRows(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'result_rows' ORDER BY 1", 1),
        (Rows{{"results_lf"}, {"results_run"}, {"results_tick"}}));
    // The rows of before have no identity; those stored since have.
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE run_id <= 2 AND tick IS NOT NULL"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE run_id = 3 AND tick IS NULL"), 0);
    // The statistics are those of the table of rows; none is left for a name
    // that is now the view's.
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'results'"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'result_rows'"), 3);
    EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (Rows{{"ok"}}));
    ExpectDeletesThroughTheView(db, 3, 20);
  }
}

// Parts of every version merged into one file: each part's results, in
// order, with every value they had, and numbered as they were (the import
// in each part restarts its numbers).
TEST(ResultsSchema, MergeTakesPartsOfEveryVersion) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const char* const seeds[] = {"1", "2", "3", "4", "5", "6"};
  static_assert(std::size(seeds) == store::kSchemaVersion);
  std::vector<std::string> parts;
  Rows expected, numbered;
  for (int version = 1; version <= store::kSchemaVersion; ++version) {
    const std::string part = "v" + std::to_string(version) + ".db";
    StoreRunAndRestartedImport(dir, part, seeds[version - 1]);
    for (auto row : Numberings(dir.file(part))) numbered.push_back({row[1], row[2]});
    if (version < store::kSchemaVersion) test::MakeOldSchema(dir.file(part), version);
    for (auto row : ResultRows(dir.file(part))) {
      row.erase(row.begin(), row.begin() + 2);  // the id and the run's id change
      expected.push_back(row);
    }
    parts.push_back(part);
  }
  std::vector<std::string> args = {"--merge"};
  args.insert(args.end(), parts.begin(), parts.end());
  args.insert(args.end(), {"--db", "all.db"});
  const auto merged = test::RunBatch(dir.path(), args);
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  const std::string all = dir.file("all.db");
  Rows got = ResultRows(all);
  for (auto& row : got) row.erase(row.begin(), row.begin() + 2);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(QueryRows(all, "SELECT number, numbering FROM results ORDER BY id", 2), numbered);
  EXPECT_EQ(QueryRows(all, "SELECT seed FROM runs WHERE seed IS NOT NULL ORDER BY id", 1),
            (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}));
  EXPECT_EQ(QueryInt(all, kKeptAnywhere), 0);
  for (int version = 1; version <= store::kSchemaVersion; ++version)
    EXPECT_EQ(QueryInt(dir.file(parts[size_t(version - 1)]), "PRAGMA user_version"), version);
}

// A result is named by its run, number and numbering: where the numbers
// restart (a log holding a run's blocks twice), every row is stored, the
// second time under the next numbering; a row of a key already present is
// refused; and a question by run and number is answered from that key.
TEST(ResultsSchema, TheKeyNamesOneRowWhereNumbersRestart) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  StoreRunAndRestartedImport(dir, "r.db", "7");
  const std::string db = dir.file("r.db");
  const int64_t blocks = QueryInt(db, "SELECT count(*) FROM results WHERE run_id = 1");
  ASSERT_GE(blocks, 150);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE run_id = 2"), 2 * blocks);
  EXPECT_EQ(QueryInt(db, "SELECT results FROM runs WHERE id = 2"), 2 * blocks);
  EXPECT_EQ(QueryRows(db,
                      "SELECT numbering, count(*), min(number), max(number) FROM results WHERE run_id = 2 "
                      "GROUP BY numbering",
                      4),
            (Rows{{"0", std::to_string(blocks), "1", std::to_string(blocks)},
                  {"1", std::to_string(blocks), "1", std::to_string(blocks)}}));
  EXPECT_EQ(QueryRows(db, "SELECT numbering FROM results WHERE run_id = 2 AND number = 7 ORDER BY id", 1),
            (Rows{{"0"}, {"1"}}));
  const Rows plan = QueryRows(db, "EXPLAIN QUERY PLAN SELECT block FROM results WHERE run_id = 2 AND number = 7", 4);
  ASSERT_EQ(plan.size(), 1U);
  EXPECT_EQ(plan[0][3], "SEARCH result_rows USING INDEX results_run (run_id=? AND number=?)");

  store::Database d;
  ASSERT_TRUE(d.Open(db, false));
  const std::string copy =
      "INSERT INTO result_rows (run_id, number, numbering, lf, transits, filtered, rejected_by, block) "
      "SELECT run_id, number, numbering + ";
  const std::string ofRow = ", lf, transits, filtered, rejected_by, block FROM results WHERE run_id = 2 AND number = 7";
  const Status duplicate = d.Exec((copy + "0" + ofRow + " AND numbering = 1").c_str());
  EXPECT_FALSE(duplicate);
  EXPECT_NE(duplicate.error.message.find(
                "UNIQUE constraint failed: result_rows.run_id, result_rows.number, result_rows.numbering"),
            std::string::npos)
      << duplicate.error.message;
  EXPECT_TRUE(d.Exec((copy + "1" + ofRow + " AND numbering = 1").c_str()));
}

// A part whose hex balance or weights are none the program writes (an edited
// file) cannot be stored as codes: the merge names the part and the result,
// and stores nothing.
TEST(ResultsSchema, MergeRefusesValuesTheProgramNeverWrites) {
  const struct {
    const char* edit;
    const char* message;
  } cases[] = {
      {"UPDATE results SET hb = '+/+' WHERE number = 3", "result 3 of run 1 cannot be stored: its hex balance '+/+'"},
      {"UPDATE results SET p_2 = 0.3 WHERE number = 4", "result 4 of run 1 cannot be stored: its weight 0.300000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    TempDir dir;
    test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    ASSERT_EQ(test::RunBatch(dir.path(), SeededRun("part.db", "1", "20")).exitCode, 0);
    test::MakeOldSchema(dir.file("part.db"), 2);
    {
      store::Database d;
      ASSERT_TRUE(d.Open(dir.file("part.db"), false));
      ASSERT_TRUE(d.Exec(c.edit));
    }
    const auto merged = test::RunBatch(dir.path(), {"--merge", "part.db", "--db", "all.db"});
    EXPECT_EQ(merged.exitCode, 1);
    EXPECT_NE(merged.err.find(c.message), std::string::npos) << merged.err;
    EXPECT_NE(merged.err.find("part.db"), std::string::npos) << merged.err;
    EXPECT_EQ(QueryInt(dir.file("all.db"), "SELECT count(*) FROM runs"), 0);
  }
}

// A stored result takes at most a third more than its block in the log: the
// table's pages and its indexes' (dbstat), per result, against the log's
// bytes per result. Versions 1 and 2 took 2.2 times the log.
TEST(ResultsSchema, AStoredResultTakesLittleMoreThanItsLogBlock) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const auto done = test::RunBatch(dir.path(), {"--task", "6п 7п ** ", "--threads", "1", "--seed", "8", "--results",
                                                "5000", "--all", "all.log", "--db", "r.db", "-q"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::string db = dir.file("r.db");
  const double rows = double(QueryInt(db, "SELECT count(*) FROM results"));
  const double stored =
      double(QueryInt(db, "SELECT sum(pgsize) FROM dbstat WHERE name IN ('result_rows', 'results_run', 'results_lf')"));
  const double logged = double(std::filesystem::file_size(dir.file("all.log")));
  ASSERT_GE(rows, 5000);
  std::cout << "bytes per result: " << stored / rows << " stored, " << logged / rows << " in the log\n";
  EXPECT_LE(stored / rows, 1.3 * logged / rows);
  // A row holds its block: less would mean pages left uncounted.
  EXPECT_GE(stored / rows, logged / rows);
}

// A new file keeps its rows in a table that SQLite has nothing to compute for
// at an insert, and shows every column through the view, in the order of the
// columns (SELECT * of the results table of the versions before).
TEST(ResultsSchema, ANewFileShowsItsRowsThroughTheView) {
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  ASSERT_EQ(test::RunBatch(dir.path(), SeededRun("r.db", "3", "20")).exitCode, 0);
  const std::string db = dir.file("r.db");
  EXPECT_EQ(QueryInt(db, "PRAGMA user_version"), store::kSchemaVersion);
  EXPECT_EQ(QueryInt(db, kGeneratedInRows), 0);
  for (const char* column : {"chain", "f", "lines_1", "lines2_4", "hb", "hb2", "p_1", "p_4"})
    EXPECT_EQ(HowShown(db, column), "shown") << column;
  for (const char* column : {"block", "lf", "h_1", "h2_4", "hb_code", "p_code", "kept_chain", "numbering"})
    EXPECT_EQ(HowShown(db, column), "stored") << column;
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM pragma_table_info('results')"), store::kColumnCount + 1);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results"), 20);
  ExpectDeletesThroughTheView(db, 1, 20);
}

// Which values are kept apart, setting by setting: none under the usual
// settings, with marks in the chain line, or with an incomplete line
// assignment (no hexagrams, weights all the same); the chain when its line
// has no blanks to read the cards by. The values shown are
// those the analysis gave either way (the block checks in
// ResultsDatabase.StoresEveryResultAsTheLogsHoldIt).
TEST(ResultsSchema, ValuesAreKeptApartOnlyWhereTheyCannotBeMade) {
  const struct {
    const char* name;
    const char* settings;
    const char* kept;  // the kept columns that hold a value in every row
  } cases[] = {
      {"usual settings", "", ""},
      {"marked transits and fixed cards", "rq_mt = 1\r\nrq_ms = 2\r\n", ""},
      {"fixed cards marked with !", "rq_ms = 1\r\n", ""},
      {"no blanks in the chain line", "rq_ds = 1\r\nrq_mt = 1\r\n", "kept_chain"},
      {"incomplete line assignment", "V2L = ---------\r\n", ""},
  };
  const std::vector<std::string> keptColumns = {"kept_chain", "kept_f"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::WriteFile(dir.file("qzc.cfg"), std::string(kPlainConfig) + c.settings);
    ASSERT_EQ(test::RunBatch(dir.path(), SeededRun("r.db", "4", "100")).exitCode, 0);
    const std::string db = dir.file("r.db");
    const int64_t rows = QueryInt(db, "SELECT count(*) FROM results");
    ASSERT_GE(rows, 100);
    EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE p_1 IS NULL"), 0);
    for (const std::string& column : keptColumns) {
      const bool kept = std::string_view(c.kept).find(column) != std::string_view::npos;
      EXPECT_EQ(QueryInt(db, "SELECT count(" + column + ") FROM results"), kept ? rows : 0) << column;
      if (kept) {
        const std::string shown = column.substr(5);
        EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE " + shown + " IS NOT " + column), 0) << shown;
      }
    }
  }
}

}  // namespace
}  // namespace qz

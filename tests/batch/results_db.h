// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a results database in the tests: plain queries, and the check that
// a stored block is what the analysis of its chain gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "result_block.h"
#include "result_columns.h"
#include "results_schema.h"
#include "sqlite_db.h"

namespace qz::test {

// The first column of the first row of `sql` as an integer (-1 without a row).
inline int64_t QueryInt(const std::string& db, const std::string& sql) {
  store::Database d;
  EXPECT_TRUE(d.Open(db, false, true)) << db;
  int64_t value = -1;
  const Status s = d.QueryInt(sql, value);
  EXPECT_TRUE(s) << s.error.message << " in " << sql;
  return value;
}

using Rows = std::vector<std::vector<std::string>>;

// The settings of the database tests: no logs, and a filter on L(F) that
// about every result passes.
inline constexpr char kPlainConfig[] = "rq_asa = 0\r\nrq_asf = 0\r\nrq_lf = 1\r\nlf_t = 9\r\n";

// Every row of `sql`, each column as text (NULL as "NULL").
inline std::vector<std::vector<std::string>> QueryRows(const std::string& db, const std::string& sql, int columns) {
  store::Database d;
  EXPECT_TRUE(d.Open(db, false, true)) << db;
  store::Statement q;
  Status s = d.Prepare(sql, q);
  EXPECT_TRUE(s) << s.error.message << " in " << sql;
  std::vector<std::vector<std::string>> rows;
  while (s && q.Step(s)) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(q.IsNull(c) ? "NULL" : q.String(c));
  }
  EXPECT_TRUE(s) << s.error.message;
  return rows;
}

// Every column a result row shows, after its id, as text.
inline Rows ResultRows(const std::string& db, const std::string& where = "") {
  return QueryRows(db, "SELECT id, " + store::ResultColumnNames() + " FROM results " + where + " ORDER BY id",
                   store::kResultColumnCount + 1);
}

// The columns of the table of rows, by name: "id, run_id, ..., numbering".
inline std::string StoredColumnNames(store::Database& d) {
  std::string names;
  store::Statement q;
  Status s = d.Prepare(std::string("SELECT name FROM pragma_table_info('") + store::kResultRowsTable + "')", q);
  while (s && q.Step(s)) names += (names.empty() ? "" : ", ") + q.String(0);
  EXPECT_TRUE(s) << s.error.message;
  return names;
}

// Rewrites a database this program made as an older schema version wrote it.
// Version 5: no identity of a result (tick, place) and no index of it.
// Version 4: the columns a row does not store generated in the results table
// itself, no view of it. Version 3: also no numbering, and an index by run
// and number that is not unique. Versions 1 and 2: every column of a result
// stored, seven indexes, the hexagrams view as a union; version 1 also
// without the run identities, how a run ended and its first tick, and with
// the blank at the end of each task.
inline void MakeOldSchema(const std::string& db, int version) {
  store::Database d;
  ASSERT_TRUE(d.Open(db, false));
  const std::string v5 = std::string("DROP VIEW hexagrams; DROP VIEW results; DROP INDEX results_tick; ") +
                         "ALTER TABLE result_rows DROP COLUMN place; ALTER TABLE result_rows DROP COLUMN tick; " +
                         store::ResultsViewSql(false) + ";" + store::HexagramsViewSql() + "PRAGMA user_version = 5";
  const Status without = d.Exec(v5.c_str());
  ASSERT_TRUE(without) << without.error.message;
  if (version == 5) return;
  const std::string stored = StoredColumnNames(d);
  // The hexagrams view reads `results`, whichever it is.
  const std::string v4 = "DROP VIEW results; DROP INDEX results_run; DROP INDEX results_lf; " +
                         store::GeneratedResultsTableSql() + "; INSERT INTO results (" + stored + ") SELECT " + stored +
                         " FROM result_rows; DROP TABLE result_rows; " +
                         "CREATE UNIQUE INDEX results_run ON results(run_id, number, numbering); "
                         "CREATE INDEX results_lf ON results(lf, h_1, h_2, h_3, h_4, filtered, rejected_by); "
                         "UPDATE sqlite_stat1 SET tbl = 'results' WHERE tbl = 'result_rows'; PRAGMA user_version = 4";
  const Status made = d.Exec(v4.c_str());
  ASSERT_TRUE(made) << made.error.message;
  if (version == 4) return;
  if (version == 3) {
    const Status s = d.Exec(
        "DROP INDEX results_run; ALTER TABLE results DROP COLUMN numbering; "
        "CREATE INDEX results_run ON results(run_id, number); PRAGMA user_version = 3");
    ASSERT_TRUE(s) << s.error.message;
    return;
  }
  std::string sql = R"sql(
DROP VIEW hexagrams; DROP INDEX results_run; DROP INDEX results_lf;
ALTER TABLE results RENAME TO results_3;
CREATE TABLE results (
  id INTEGER PRIMARY KEY,
  run_id INTEGER NOT NULL REFERENCES runs(id),
  number INTEGER NOT NULL,
  search_count INTEGER,
  permutation INTEGER,
  search_number INTEGER,
  chain TEXT NOT NULL,
  lf INTEGER NOT NULL,
  transits INTEGER NOT NULL,
  f TEXT NOT NULL,
  h_1 INTEGER, h_2 INTEGER, h_3 INTEGER, h_4 INTEGER,
  lines_1 TEXT, lines_2 TEXT, lines_3 TEXT, lines_4 TEXT,
  h2_1 INTEGER, h2_2 INTEGER, h2_3 INTEGER, h2_4 INTEGER,
  lines2_1 TEXT, lines2_2 TEXT, lines2_3 TEXT, lines2_4 TEXT,
  hb TEXT,
  hb2 TEXT,
  p_1 REAL, p_2 REAL, p_3 REAL, p_4 REAL,
  filtered INTEGER NOT NULL,
  rejected_by INTEGER NOT NULL,
  block BLOB NOT NULL
);
INSERT INTO results SELECT id, run_id, number, search_count, permutation, search_number, chain, lf, transits, f,
  h_1, h_2, h_3, h_4, lines_1, lines_2, lines_3, lines_4, h2_1, h2_2, h2_3, h2_4,
  lines2_1, lines2_2, lines2_3, lines2_4, hb, hb2, p_1, p_2, p_3, p_4, filtered, rejected_by, block
  FROM results_3;
DROP TABLE results_3;
CREATE INDEX results_run ON results(run_id, number);
CREATE INDEX results_lf ON results(lf);
CREATE INDEX results_filtered ON results(filtered, lf);
CREATE INDEX results_h_1 ON results(h_1);
CREATE INDEX results_h_2 ON results(h_2);
CREATE INDEX results_h_3 ON results(h_3);
CREATE INDEX results_h_4 ON results(h_4);
CREATE VIEW hexagrams AS
  SELECT r.id AS result_id, r.run_id, 1 AS position, substr(u.suits, 1, 1) AS suit,
         r.h_1 AS h, r.lines_1 AS lines, r.h2_1 AS h2, r.lines2_1 AS lines2, r.p_1 AS p
    FROM results r JOIN runs u ON u.id = r.run_id
  UNION ALL
  SELECT r.id, r.run_id, 2, substr(u.suits, 2, 1), r.h_2, r.lines_2, r.h2_2, r.lines2_2, r.p_2
    FROM results r JOIN runs u ON u.id = r.run_id
  UNION ALL
  SELECT r.id, r.run_id, 3, substr(u.suits, 3, 1), r.h_3, r.lines_3, r.h2_3, r.lines2_3, r.p_3
    FROM results r JOIN runs u ON u.id = r.run_id
  UNION ALL
  SELECT r.id, r.run_id, 4, substr(u.suits, 4, 1), r.h_4, r.lines_4, r.h2_4, r.lines2_4, r.p_4
    FROM results r JOIN runs u ON u.id = r.run_id;
PRAGMA user_version = 2;
)sql";
  if (version == 1)
    sql +=
        "DROP INDEX runs_uid; ALTER TABLE runs DROP COLUMN uid; ALTER TABLE runs DROP COLUMN outcome; "
        "ALTER TABLE runs DROP COLUMN first_tick; UPDATE runs SET task = task || ' '; PRAGMA user_version = 1;";
  const Status s = d.Exec(sql.c_str());
  ASSERT_TRUE(s) << s.error.message;
}

// The lines of a block as the logs hold it (each ended by CR LF).
inline std::vector<std::string_view> BlockLines(std::string_view block) {
  std::vector<std::string_view> lines;
  while (!block.empty()) {
    const size_t end = block.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(block);
      break;
    }
    lines.push_back(block.substr(0, end));
    block.remove_prefix(end + 2);
  }
  return lines;
}

// Whether `block` is exactly what its chain's analysis gives under e's settings.
inline bool ReanalysesToItself(Engine& e, std::string_view block) {
  const std::vector<std::string_view> lines = BlockLines(block);
  ReadBlock read;
  if (!ReadResultBlock(e.settings, e.deck, lines, read)) return false;
  ResultRecord again;
  WriteResultBlock(e.settings, e.deck, read, again);
  if (size_t(again.text.count) != lines.size()) return false;
  for (size_t k = 0; k < lines.size(); ++k)
    if (again.text.lines[k] != lines[k]) return false;
  return true;
}

}  // namespace qz::test

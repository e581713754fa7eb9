// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_schema.h"

#include <vector>

#include "result_columns.h"
#include "result_values.h"
#include "run_identity.h"

namespace qz::store {

namespace {

// The tables of schema version 1; the upgrades bring them to the current
// version. docs/user-guide.md describes every column.
constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY,
  started TEXT NOT NULL,
  ended TEXT,
  host TEXT NOT NULL,
  program TEXT NOT NULL,
  seed TEXT,
  threads INTEGER NOT NULL,
  task TEXT NOT NULL,
  suits TEXT NOT NULL,
  settings BLOB NOT NULL,
  ticks INTEGER,
  tries INTEGER,
  results INTEGER NOT NULL DEFAULT 0,
  filtered INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS results (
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
CREATE INDEX IF NOT EXISTS results_run ON results(run_id, number);
CREATE INDEX IF NOT EXISTS results_lf ON results(lf);
CREATE INDEX IF NOT EXISTS results_filtered ON results(filtered, lf);
CREATE INDEX IF NOT EXISTS results_h_1 ON results(h_1);
CREATE INDEX IF NOT EXISTS results_h_2 ON results(h_2);
CREATE INDEX IF NOT EXISTS results_h_3 ON results(h_3);
CREATE INDEX IF NOT EXISTS results_h_4 ON results(h_4);
)sql";

// One row per result and suit, to ask by suit letter. A join with the four
// positions, not a union of four selects: a union would be made whole
// (every result four times) before a question's own conditions narrow it.
constexpr const char* kHexagramsView = R"sql(
CREATE VIEW hexagrams AS
  SELECT r.id AS result_id, r.run_id, k.position, substr(u.suits, k.position, 1) AS suit,
         CASE k.position WHEN 1 THEN r.h_1 WHEN 2 THEN r.h_2 WHEN 3 THEN r.h_3 ELSE r.h_4 END AS h,
         CASE k.position WHEN 1 THEN r.lines_1 WHEN 2 THEN r.lines_2 WHEN 3 THEN r.lines_3 ELSE r.lines_4 END AS lines,
         CASE k.position WHEN 1 THEN r.h2_1 WHEN 2 THEN r.h2_2 WHEN 3 THEN r.h2_3 ELSE r.h2_4 END AS h2,
         CASE k.position WHEN 1 THEN r.lines2_1 WHEN 2 THEN r.lines2_2 WHEN 3 THEN r.lines2_3 ELSE r.lines2_4 END
           AS lines2,
         CASE k.position WHEN 1 THEN r.p_1 WHEN 2 THEN r.p_2 WHEN 3 THEN r.p_3 ELSE r.p_4 END AS p
    FROM results r JOIN runs u ON u.id = r.run_id
    JOIN (SELECT 1 AS position UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) k;
)sql";

// Every run gets its identity (unique), and records how it ended and the
// tick of its seed it began at. The tasks
// lose the blank at their end, as they are shown everywhere else.
Status UpgradeToVersion2(Database& db) {
  if (Status s = db.Exec("ALTER TABLE runs ADD COLUMN uid TEXT; ALTER TABLE runs ADD COLUMN outcome TEXT; "
                         "ALTER TABLE runs ADD COLUMN first_tick INTEGER");
      !s)
    return s;
  std::vector<std::pair<int64_t, std::string>> uids;
  {
    Statement runs;
    Status s = db.Prepare(std::string("SELECT ") + kLegacyIdentityColumns + " FROM runs", runs);
    while (s && runs.Step(s)) uids.emplace_back(runs.Int(0), LegacyRunUid(runs, 0));
    if (!s) return s;
  }
  Statement update;
  Status s = db.Prepare("UPDATE runs SET uid = ?1, task = rtrim(task, ' ') WHERE id = ?2", update);
  for (size_t k = 0; s && k < uids.size(); ++k) {
    update.BindText(1, uids[k].second);
    update.Bind(2, uids[k].first);
    s = update.Run();
  }
  if (s) s = db.Exec("CREATE UNIQUE INDEX runs_uid ON runs(uid); PRAGMA user_version = 2");
  return s;
}

// The results table made again, each row without the columns its block and
// hexagram numbers give (ResultsTableSql), under the same ids, each numbered
// within its run. The view and the indexes of the old table go with it.
Status RebuildResultsTable(Database& db) {
  std::string sql =
      "DROP VIEW IF EXISTS hexagrams; DROP INDEX IF EXISTS results_run; DROP INDEX IF EXISTS results_lf; "
      "DROP INDEX IF EXISTS results_filtered; ";
  for (const char* s : {"1", "2", "3", "4"}) sql += std::string("DROP INDEX IF EXISTS results_h_") + s + "; ";
  sql += "ALTER TABLE results RENAME TO results_2; " + ResultsTableSql() + ";";
  if (Status s = db.Exec(sql.c_str()); !s) return s;
  {
    Statement read, write;
    Status s = db.Prepare("SELECT id, " + ResultColumnNames() + " FROM results_2 ORDER BY run_id, id", read);
    if (s) s = db.Prepare(InsertResultSql(true), write);
    int64_t copied = 0;
    if (s) s = CopyResultRows(read, 1, write, std::nullopt, true, db.path(), nullptr, copied);
    if (!s) return s;
  }
  sql = "DROP TABLE results_2; " + ResultsIndexSql() + ResultsViewSql() + ";" + kHexagramsView;
  return db.Exec(sql.c_str());
}

// Version 3 had no numbering, and its index by run and number was not
// unique: each row is numbered within its run (the key is made once the
// table is the table of rows).
Status AddNumbering(Database& db) {
  const std::string sql = AddNumberingSql() + "; DROP INDEX results_run";
  if (Status s = db.Exec(sql.c_str()); !s) return s;
  Statement rows, update;
  Status s = db.Prepare("SELECT id, run_id, number FROM results ORDER BY run_id, id", rows);
  if (s) s = db.Prepare("UPDATE results SET numbering = ?1 WHERE id = ?2", update);
  Numbering numbering;
  while (s && rows.Step(s)) {
    // Most rows keep the 0 the new column gives them.
    if (const int64_t n = numbering.Next(rows.Int(1), rows.Int(2)); n != 0) {
      update.Bind(1, n);
      update.Bind(2, rows.Int(0));
      s = update.Run();
    }
  }
  return s;
}

// Versions 3 and 4 made the shown columns as generated columns of the
// results table: it becomes the table of rows, and `results` the view. The
// planner's statistics of its indexes go with it.
Status ShowResultsThroughView(Database& db, bool addKey) {
  std::string sql = "DROP VIEW hexagrams; " + DropDerivedColumnsSql() + ";";
  if (addKey) sql += ResultsKeySql() + ";";
  sql += AddIdentitySql() + ResultsViewSql() + ";" + kHexagramsView;
  if (Status s = db.Exec(sql.c_str()); !s) return s;
  int64_t statistics = 0;
  Status s = db.QueryInt("SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'", statistics);
  if (s && statistics > 0)
    s = db.Exec(
        (std::string("UPDATE sqlite_stat1 SET tbl = '") + kResultRowsTable + "' WHERE tbl = 'results'").c_str());
  return s;
}

// Version 5 had no identity of a result: the rows of before have none (NULL),
// and the view shows the new columns.
Status AddIdentity(Database& db) {
  const std::string sql =
      "DROP VIEW hexagrams; DROP VIEW results; " + AddIdentitySql() + ResultsViewSql() + ";" + kHexagramsView;
  return db.Exec(sql.c_str());
}

Status CreateOrUpgrade(Database& db) {
  int64_t version = 0;
  if (Status s = db.QueryInt("PRAGMA user_version", version); !s) return s;
  int64_t tables = 0;
  if (Status s = db.QueryInt("SELECT count(*) FROM sqlite_schema", tables); !s) return s;
  // A new file is made as version 1 and upgraded: one way to the tables.
  if (tables == 0) {
    if (Status s = db.Exec(kSchemaVersion1); !s) return s;
    version = 1;
  } else if (Status s = CheckSchemaVersion(db.path(), version); !s) {
    return s;
  }
  if (version == kSchemaVersion) return {};
  Status s;
  if (version == 1) s = UpgradeToVersion2(db);
  if (s && version <= 2) s = RebuildResultsTable(db);
  if (s && version == 3) s = AddNumbering(db);
  if (s && (version == 3 || version == 4)) s = ShowResultsThroughView(db, version == 3);
  if (s && version == 5) s = AddIdentity(db);
  if (s) s = db.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  return s;
}

}  // namespace

Status PrepareSchema(Database& db) {
  // Large pages: a result takes about a kilobyte, and each page splits less
  // often. Only a file without tables takes the size.
  if (Status s = db.Exec("PRAGMA page_size=16384"); !s) return s;
  // The check and the making in one write transaction: a second program
  // waits for the first one's tables instead of seeing half of them. It also
  // shows at once that the file can be written.
  if (Status s = db.Exec("BEGIN IMMEDIATE"); !s) return s;
  Status s = CreateOrUpgrade(db);
  if (s) s = db.Exec("COMMIT");
  if (!s && db.InTransaction()) (void)db.Exec("ROLLBACK");
  return s;
}

const char* HexagramsViewSql() { return kHexagramsView; }

Status CheckSchemaVersion(const std::string& path, int64_t version) {
  if (version >= kOldestSchemaVersion && version <= kSchemaVersion) return {};
  return Status::FailMessage(path, "not a results database of this program (schema version " + std::to_string(version) +
                                       ", expected " + std::to_string(kSchemaVersion) + ")");
}

std::string LegacyRunUid(const Statement& row, int firstColumn) {
  std::string identity = "run of schema version 1";
  for (int c = firstColumn; c < firstColumn + 8; ++c) {
    identity += '\0';
    identity += row.String(c);
  }
  return DerivedRunUid(identity);
}

}  // namespace qz::store

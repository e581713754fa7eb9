// ResultsStore::Merge: the runs of another results database copied into this one.
#include <filesystem>

#include "results_store.h"

namespace qz::store {

namespace {

constexpr const char* kRunColumns =
    "started, ended, host, program, seed, threads, task, suits, settings, ticks, tries, results, filtered";
// Columns added to the runs table since its first schema: a part written
// before them has them empty.
constexpr const char* kAddedRunColumns[] = {
    "first_tick",
};
constexpr const char* kResultColumns =
    "number, search_count, permutation, search_number, chain, lf, transits, f, "
    "h_1, h_2, h_3, h_4, lines_1, lines_2, lines_3, lines_4, h2_1, h2_2, h2_3, h2_4, "
    "lines2_1, lines2_2, lines2_3, lines2_4, hb, hb2, p_1, p_2, p_3, p_4, filtered, rejected_by, block";

// Whether `part` is a results database of this schema (opened read-only).
IoStatus CheckPart(const std::string& part) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(part, ec)) return IoStatus::FailMessage(part, "no such database file");
  Database db;
  if (IoStatus s = db.Open(part, false, true); !s) return s;
  int64_t version = 0;
  if (IoStatus s = db.QueryInt("PRAGMA user_version", version); !s) return s;
  if (version != kSchemaVersion)
    return IoStatus::FailMessage(part, "not a results database of this program (schema version " +
                                           std::to_string(version) + ", expected " + std::to_string(kSchemaVersion) +
                                           ")");
  return {};
}

}  // namespace

IoStatus ResultsStore::Merge(const std::string& part, MergeReport& report) {
  report = {};
  if (!status_) return status_;
  if (IoStatus s = Commit(); !s) return s;
  std::error_code ec;
  if (std::filesystem::equivalent(part, path(), ec))
    return IoStatus::FailMessage(part, "is the database merged into; a database is not merged into itself");
  if (IoStatus s = CheckPart(part); !s) return s;

  Statement attach;
  if (IoStatus s = db_.Prepare("ATTACH DATABASE ?1 AS part", attach); !s) return s;
  attach.BindText(1, PlainFileName(part));
  if (IoStatus s = attach.Run(); !s) return s;
  attach = {};

  IoStatus s = db_.Exec("BEGIN IMMEDIATE");
  int64_t offset = 0;
  if (s) s = db_.QueryInt("SELECT coalesce(max(id), 0) FROM main.runs", offset);
  if (s) s = db_.QueryInt("SELECT count(*) FROM part.runs", report.runs);
  if (s) s = db_.QueryInt("SELECT count(*) FROM part.results", report.results);
  std::string into = kRunColumns, from = kRunColumns;
  for (const char* column : kAddedRunColumns) {
    int64_t present = 0;
    if (s)
      s = db_.QueryInt(
          std::string("SELECT count(*) FROM pragma_table_info('runs', 'part') WHERE name = '") + column + "'", present);
    into += std::string(", ") + column;
    from += present != 0 ? std::string(", ") + column : std::string(", NULL");
  }
  Statement copyRuns, copyResults;
  if (s)
    s = db_.Prepare("INSERT INTO main.runs (id, " + into + ") SELECT id + ?1, " + from + " FROM part.runs ORDER BY id",
                    copyRuns);
  if (s)
    s = db_.Prepare(std::string("INSERT INTO main.results (run_id, ") + kResultColumns + ") SELECT run_id + ?1, " +
                        kResultColumns + " FROM part.results ORDER BY id",
                    copyResults);
  if (s) {
    copyRuns.Bind(1, offset);
    s = copyRuns.Run();
  }
  if (s) {
    copyResults.Bind(1, offset);
    s = copyResults.Run();
  }
  copyRuns = {};
  copyResults = {};
  if (s) s = db_.Exec("COMMIT");
  if (!s && db_.InTransaction()) (void)db_.Exec("ROLLBACK");
  (void)db_.Exec("DETACH DATABASE part");
  if (!s) report = {};
  return s;
}

}  // namespace qz::store

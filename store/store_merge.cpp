// SPDX-License-Identifier: GPL-3.0-or-later
// ResultsStore::Merge: the runs of other results databases copied into this
// one, in one transaction, each run once.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "result_columns.h"
#include "result_values.h"
#include "results_store.h"

namespace qz::store {

namespace {

// The columns of a runs row copied as they are; `uid` and `task` are chosen
// per row. Schema version 1 has no `outcome` and no `first_tick`.
constexpr const char* kCommonRunColumns =
    "started, ended, host, program, seed, threads, suits, settings, ticks, tries, results, filtered";
constexpr const char* kRunColumns =
    "started, ended, host, program, seed, threads, suits, settings, ticks, tries, results, filtered, outcome, "
    "first_tick";
constexpr int kRunColumnCount = 14;

bool Interrupted(const std::atomic<bool>* interrupt) { return interrupt && interrupt->load(); }

// "?2, ?3, ..., ?n": the parameters of `count` columns after the first.
std::string Parameters(int count) {
  std::string list;
  for (int k = 2; k < count + 2; ++k) list += (k > 2 ? ", ?" : "?") + std::to_string(k);
  return list;
}

// Whether `path` can be opened for reading; why not, when it cannot.
std::string Unreadable(const std::string& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (file) return {};
  return errno ? std::strerror(errno) : "cannot be opened";
}

// Opens `part` to read it: a results database of a known schema, read in one
// transaction (a snapshot, and no write lock). Its version is left in
// `version`. Nothing is left beside it: a part the program may write is
// opened for writing and never written (the last program to close a
// database removes its -wal and -shm files, which a read-only connection
// leaves); one it may not write (a read-only file, or a folder it may not
// write) is read as a file nobody writes, when it has no write-ahead log
// (a run killed while it wrote the part leaves one), and otherwise for
// reading only, which needs the log's -shm file there already or made.
Status OpenPart(Database& db, const std::string& part, int64_t& version) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(part, ec)) return Status::FailMessage(part, "no such database file");
  if (const std::string why = Unreadable(part); !why.empty())
    return Status::FailMessage(part, "cannot be read: " + why);
  const auto read = [&] {
    Status s = db.Exec("PRAGMA query_only=ON; BEGIN");
    if (s) s = db.QueryInt("PRAGMA user_version", version);
    return s;
  };
  Status opened = db.Open(part, false);
  if (opened && !db.IsReadOnly()) {
    if (Status s = read(); s) return CheckSchemaVersion(part, version);
    // A folder the program may not write: the -shm file cannot be made.
  }
  (void)db.Close();
  const std::string log = part + "-wal";
  const bool logged = std::filesystem::exists(log, ec) && std::filesystem::file_size(log, ec) > 0 && !ec;
  if (!logged) {
    opened = db.OpenImmutable(part);
  } else if (opened = db.Open(part, false, true); !opened) {
    return opened;
  }
  if (!opened) return opened;
  if (Status s = read(); !s) {
    if (logged)
      return Status::FailMessage(part, "cannot be read: it has a write-ahead log (" + log +
                                           ") that a reader must share through a -shm file the program "
                                           "cannot make there (" +
                                           s.error.message + ")");
    return s;
  }
  return CheckSchemaVersion(part, version);
}

}  // namespace

Status ResultsStore::Merge(const std::vector<std::string>& parts, MergeReport& report,
                           const std::atomic<bool>* interrupt) {
  report = {};
  if (!status_) return status_;
  if (Status s = Commit(); !s) return s;
  db_.SetInterrupt(interrupt);
  Status s = db_.Exec("BEGIN IMMEDIATE");
  for (size_t k = 0; s && k < parts.size() && !report.interrupted; ++k) {
    MergedPart& done = report.parts.emplace_back();
    done.path = parts[k];
    s = MergePart(parts[k], done, interrupt);
    report.interrupted = Interrupted(interrupt);
    if (!s) report.failedPart = parts[k];
  }
  // A wait or a copy cut short by the interrupt is no fault of the files.
  if (report.interrupted) s = {};
  if (s && !report.interrupted) s = db_.Exec("COMMIT");
  if (db_.InTransaction()) (void)db_.Exec("ROLLBACK");
  if (s && !report.interrupted) GatherStatistics();
  db_.SetInterrupt(nullptr);
  if (!s || report.interrupted) report.parts.clear();
  return s;
}

Status ResultsStore::MergePart(const std::string& part, MergedPart& report, const std::atomic<bool>* interrupt) {
  std::error_code ec;
  if (std::filesystem::equivalent(part, path(), ec))
    return Status::FailMessage(part, "is the database merged into; a database is not merged into itself");
  Database db;
  db.SetInterrupt(interrupt);
  int64_t version = 0;
  Status s = OpenPart(db, part, version);
  if (s) s = CopyRuns(db, version, report, interrupt);
  (void)db.Close();
  return s;
}

// Each run of the part whose identity is not present yet, with its results;
// a run present but not ended (killed, or still running when it was merged)
// is replaced by the part's when that one has ended.
Status ResultsStore::CopyRuns(Database& part, int64_t version, MergedPart& report, const std::atomic<bool>* interrupt) {
  const bool legacy = version < 2;
  // The part's columns in the order of kRunColumns, then the task and what
  // the identity is made of.
  const std::string read = std::string("SELECT id, ") + kCommonRunColumns +
                           (legacy ? ", NULL, NULL, rtrim(task, ' '), " + std::string(kLegacyIdentityColumns)
                                   : std::string(", outcome, first_tick, task, uid")) +
                           " FROM runs ORDER BY id";
  Statement runs, find, insert;
  Status s = part.Prepare(read, runs);
  if (s) s = db_.Prepare("SELECT id, ended IS NOT NULL FROM main.runs WHERE uid = ?1", find);
  if (s)
    s = db_.Prepare(std::string("INSERT INTO main.runs (") + kRunColumns + ", task, uid) VALUES (" +
                        Parameters(kRunColumnCount + 1) + ", ?1)",
                    insert);
  while (s && !Interrupted(interrupt) && runs.Step(s)) {
    const int identityColumn = kRunColumnCount + 2;
    const std::string uid = legacy ? LegacyRunUid(runs, identityColumn) : runs.String(identityColumn);
    find.BindText(1, uid);
    Status found;
    const bool present = find.Step(found);
    const int64_t presentId = present ? find.Int(0) : 0;
    const bool presentEnded = present && find.Int(1) != 0;
    find.Reset();
    if (!found) return found;
    const bool partEnded = !runs.IsNull(2);
    if (present && (presentEnded || !partEnded)) {
      ++report.present;
      continue;
    }
    if (present) {
      // Two statements: the rows, then the run.
      if (s = db_.Exec((std::string("DELETE FROM main.") + kResultRowsTable + " WHERE run_id = " +
                        std::to_string(presentId) + "; DELETE FROM main.runs WHERE id = " + std::to_string(presentId))
                           .c_str());
          !s)
        return s;
      ++report.completed;
    }
    insert.BindText(1, uid);
    for (int c = 0; c <= kRunColumnCount; ++c) insert.BindColumn(c + 2, runs, c + 1);
    if (s = insert.Run(); !s) return s;
    if (!present) ++report.runs;
    s = CopyResults(part, runs.Int(0), db_.LastInsertId(), version, report, interrupt);
  }
  return s;
}

Status ResultsStore::CopyResults(Database& part, int64_t from, int64_t to, int64_t version, MergedPart& report,
                                 const std::atomic<bool>* interrupt) {
  // Every version's table shows the same columns: the rows of any part are
  // stored as the writer stores a result. Those of version 6 on carry their
  // identity.
  const bool identified = version >= 6;
  Statement read, write;
  Status s = part.Prepare("SELECT " + ResultColumnNames() + (identified ? ", tick, place" : "") +
                              " FROM results WHERE run_id = ?1 ORDER BY id",
                          read);
  if (s) s = db_.Prepare(InsertResultSql(), write);
  if (!s) return s;
  read.Bind(1, from);
  if (!identified) return CopyResultRows(read, 0, write, to, false, part.path(), interrupt, report.results);
  // The runs of this file, the one copied now aside, of the same seed,
  // settings and task: a result of the same tick and place in one of them is
  // the same result.
  std::vector<int64_t> same;
  {
    Statement runs;
    s = db_.Prepare(
        "SELECT o.id FROM main.runs o JOIN main.runs n ON n.id = ?1 WHERE o.id <> n.id AND n.seed IS NOT NULL "
        "AND o.seed = n.seed AND o.task = n.task AND o.settings = n.settings",
        runs);
    if (s) runs.Bind(1, to);
    while (s && runs.Step(s)) same.push_back(runs.Int(0));
    if (!s) return s;
  }
  Statement look;
  s = db_.Prepare(
      std::string("SELECT 1 FROM main.") + kResultRowsTable + " WHERE run_id = ?1 AND tick = ?2 AND place = ?3", look);
  if (!s) return s;
  RowIdentity identity;
  identity.skipped = &report.duplicates;
  if (!same.empty())
    identity.present = [&](int64_t tick, int64_t place, Status& status) {
      for (const int64_t run : same) {
        look.Bind(1, run);
        look.Bind(2, tick);
        look.Bind(3, place);
        const bool there = look.Step(status);
        look.Reset();
        if (there || !status) return there;
      }
      return false;
    };
  return CopyResultRows(read, 0, write, to, false, part.path(), interrupt, report.results, &identity);
}

}  // namespace qz::store

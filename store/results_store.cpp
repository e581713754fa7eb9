// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_store.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "config.h"
#include "engine.h"
#include "platform.h"
#include "result_block.h"
#include "result_columns.h"
#include "result_values.h"
#include "run_identity.h"
#include "task_check.h"

namespace qz::store {

namespace {

constexpr const char* kInsertRun =
    "INSERT INTO runs (started, host, program, seed, threads, task, suits, settings, uid, first_tick) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

// The counts are left as the last commit made them when the run's storing
// failed (NULL): they agree with the results stored.
constexpr const char* kUpdateRun =
    "UPDATE runs SET ended = ?1, outcome = ?2, ticks = ?3, tries = ?4, results = coalesce(?5, results), "
    "filtered = coalesce(?6, filtered) WHERE id = ?7";

// The counts of the open run, in the transaction of each batch: the runs row
// agrees with its results after any commit, even when the run never ends.
constexpr const char* kUpdateCounts = "UPDATE runs SET results = ?1, filtered = ?2 WHERE id = ?3";

// A file SQLite could only open for reading is refused before anything is
// read from it: reading a database in WAL mode makes its shared-memory file,
// and one made for a read-only database stays read-only, failing every later
// program that opens the file, even once it may be written again.
Status OpenForWriting(Database& db) {
  if (db.IsReadOnly()) return Status::FailMessage(db.path(), "the file is read-only: no results can be stored in it");
  if (Status s = PrepareSchema(db); !s) return s;
  // WAL: a reader (the sqlite3 shell) never blocks the run, and a process
  // killed in the middle of a transaction leaves the last commit intact.
  // NORMAL synchronisation loses nothing committed when the program dies;
  // only a crash of the system may take back the last commits. Checkpoints
  // (each one synchronises the disk) follow the commits on a thread of their
  // own (StartCheckpointer); the log file is cut back to 64 MB after one.
  if (Status s = db.ExecWaiting("PRAGMA journal_mode=WAL"); !s) return s;
  // No foreign key checks: each insert would keep a journal of its own, to
  // take itself back should its run be missing. The store inserts a run's
  // results only after the run, and deletes them before it.
  return db.Exec(
      "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; "
      "PRAGMA wal_autocheckpoint=10000; PRAGMA journal_size_limit=67108864; PRAGMA cache_size=-32000");
}

}  // namespace

std::string UtcNow() { return sys::UtcNowText(); }

ResultsStore::~ResultsStore() { (void)Close(); }

Status ResultsStore::Open(const std::string& path) {
  (void)Close();
  status_ = {};
  writerStatus_ = {};
  if (Status opened = db_.Open(path, true); !opened) return opened;
  db_.SetLockWait(lockWait_, onLockWait);
  db_.SetGiveUp(giveUp_);
  Status s = OpenForWriting(db_);
  if (s) s = db_.Prepare(InsertResultSql(), insertResult_);
  if (s) s = db_.Prepare(kInsertRun, insertRun_);
  if (s) s = db_.Prepare(kUpdateRun, updateRun_);
  if (s) s = db_.Prepare(kUpdateCounts, updateCounts_);
  if (!s) {
    insertResult_ = {};
    insertRun_ = {};
    updateRun_ = {};
    updateCounts_ = {};
    (void)db_.Close();
    return s;
  }
  StartWriter();
  StartCheckpointer(path);
  return s;
}

Status ResultsStore::BeginRun(const Engine& e, const RunRecord& run) {
  return BeginRun(e.settings, e.deck, e.task, run);
}

Status ResultsStore::BeginRun(const Settings& settings, const DeckInfo& deck, const Text& task, const RunRecord& run) {
  if (!status_) return status_;
  if (!db_.isOpen()) return Status::FailMessage(path(), "no database open");
  // The connection is the writer's while it writes a batch.
  if (Status s = runOpen() ? EndRun() : Commit(); !s) return s;
  insertRun_.BindText(1, UtcNow());
  insertRun_.BindText(2, sys::HostName());
  insertRun_.BindText(3, run.program);
  if (run.seed) insertRun_.BindText(4, std::to_string(*run.seed));
  insertRun_.Bind(5, int64_t(run.threads));
  insertRun_.BindText(6, TaskShown(task));
  insertRun_.BindText(7, Cp1251ToUtf8(deck.suitsInUse.substr(0, std::min<size_t>(deck.suitsInUse.size(), kMaxSuits))));
  insertRun_.BindBlob(8, ConfigurationText(settings, deck));
  insertRun_.BindText(9, run.uid.empty() ? NewRunUid() : run.uid);
  if (run.firstTick) insertRun_.Bind(10, *run.firstTick);
  if (Status s = insertRun_.Run(); !s) {
    Fail(s);
    return s;
  }
  {
    const std::lock_guard lock(mutex_);
    runId_ = db_.LastInsertId();
    runResults_ = runFiltered_ = 0;
  }
  numbering_ = {};
  runSeeded_ = run.seed.has_value();
  placeTick_ = -1;
  place_ = 0;
  engineRow_.reset();
  return {};
}

RunRecord ResultsStore::RunOfEngine(const RunState& engineRun) const {
  RunRecord run = defaultRun_;
  run.seed = engineRun.seed;
  run.firstTick = engineRun.firstTick;
  return run;
}

void ResultsStore::ResultFiled(const FiledResult& result) {
  const RunState& engineRun = result.run;
  if (!status_ || !db_.isOpen()) return;
  // A row begun for the engine's Run or step ends where the next one (a seed
  // or first tick of its own) files its first result.
  if (runOpen() && engineRow_ && (engineRun.seed != engineRow_->seed || engineRun.firstTick != engineRow_->firstTick) &&
      !EndRun())
    return;
  if (!runOpen()) {
    if (!BeginRun(result.settings, result.deck, result.task, RunOfEngine(engineRun))) return;
    engineRow_ = EngineRow{engineRun.seed, engineRun.firstTick};
  }
  // The numbering and the place within the tick count every result the run
  // files, those left out under SetOnlyFiltered too.
  BlockHead head;
  if (result.lines.empty() || !ReadHeadLine(result.lines.front(), head)) head = BlockHead{engineRun.RN};
  const int64_t numbering = numbering_.Next(runId_, head.number);
  int64_t tick = -1, place = 0;
  if (runSeeded_) {
    tick = engineRun.filedTick;
    place = tick == placeTick_ ? ++place_ : (place_ = 0);
    placeTick_ = tick;
  }
  bool full = false;
  {
    const std::lock_guard lock(mutex_);
    ++runResults_;
    if (result.passed) ++runFiltered_;
    // The writer commits what is filed (a row, or only the counts) once it
    // has waited this long, whether or not another result follows.
    if (!pendingSince_) {
      pendingSince_ = std::chrono::steady_clock::now();
      changed_.notify_all();
    }
    if (onlyFiltered_ && !result.passed) return;
    Batch& b = filling_;
    if (b.count == 0) b.blocks.clear();
    if (b.count == b.results.size()) b.results.emplace_back();
    CapturedResult& captured = b.results[b.count++];
    CaptureResult(result, captured, b.blocks);
    captured.numbering = numbering;
    captured.tick = tick;
    captured.place = place;
    full = b.count >= size_t(batchResults_);
  }
  if (full) (void)Handover(false);
}

// Binds without copying: the row's texts stay as they are until the insert
// has run.
Status ResultsStore::InsertRow(const StoredRow& row, const CapturedResult& result) {
  // Parameter c + 1 is the column c of ResultColumn and StoredColumn.
  const auto at = [](int column) { return column + 1; };
  Statement& q = insertResult_;
  q.Bind(at(kRunId), writeRun_);
  q.Bind(at(kNumber), row.head.number);
  q.Bind(at(kNumbering), result.numbering);
  if (result.tick >= 0) {
    q.Bind(at(kTick), result.tick);
    q.Bind(at(kPlace), result.place);
  }
  if (row.head.searched) {
    q.Bind(at(kSearchCount), row.head.searchCount);
    q.Bind(at(kPermutation), int64_t(row.head.permutation));
    q.Bind(at(kSearchNumber), row.head.searchNumber);
  }
  q.Bind(at(kLf), row.lf);
  q.Bind(at(kTransits), row.transits);
  if (row.hexagrams) {
    for (int s = 0; s < row.rows; ++s) q.Bind(at(kH + s), row.h[0][s]);
    q.Bind(at(kHbCode), row.hbCode[0]);
    if (row.second) {
      for (int s = 0; s < row.rows; ++s) q.Bind(at(kH2 + s), row.h[1][s]);
      q.Bind(at(kHb2Code), row.hbCode[1]);
    }
  }
  if (row.rows > 0) q.Bind(at(kPCode), row.pCode);
  if (row.keepChain) q.BindText(at(kKeptChain), row.chain, true);
  if (row.keepF) q.BindText(at(kKeptF), row.f, true);
  q.Bind(at(kFiltered), int64_t(row.filtered ? 1 : 0));
  q.Bind(at(kRejectedBy), row.rejectedBy);
  q.BindBlob(at(kBlock), row.block, true);
  return q.Run();
}

void ResultsStore::StartWriter() {
  stopWriter_ = false;
  batchReady_ = false;
  writer_ = std::thread([this] { WriterLoop(); });
}

// Checkpoints (copying the log into the database file, and synchronising
// the disk) are made on a connection and a thread of their own, after the
// commits: a checkpoint waits for the disk, and the writer does not wait with
// it. Without that connection the writer checkpoints as SQLite does by itself.
void ResultsStore::StartCheckpointer(const std::string& path) {
  if (!checkpointDb_.Open(path, false)) return;
  logFrames_ = framesBefore_ = 0;
  db_.TrackLogSize(&logFrames_);
  stopCheckpointer_ = false;
  checkpointWanted_ = false;
  checkpointRunning_ = false;
  checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

void ResultsStore::StopCheckpointer() {
  if (!checkpointer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopCheckpointer_ = true;
  }
  checkpointChanged_.notify_all();
  checkpointer_.join();
  // Closed before the writer's connection, whose closing, the last, makes
  // the final checkpoint.
  (void)checkpointDb_.Close();
}

// A passive checkpoint copies what the commits so far have logged, without
// holding up the writer; a failure leaves the log as it is, every commit in
// it, and the next checkpoint or the closing one tries again.
void ResultsStore::CheckpointLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    checkpointChanged_.wait(lock, [this] { return checkpointWanted_ || stopCheckpointer_; });
    if (stopCheckpointer_) return;
    checkpointWanted_ = false;
    checkpointRunning_ = true;
    lock.unlock();
    (void)checkpointDb_.Exec("PRAGMA wal_checkpoint(PASSIVE)");
    lock.lock();
    checkpointRunning_ = false;
    checkpointChanged_.notify_all();
  }
}

// The log starts again from its beginning at a transaction that begins when
// every page of it has been copied. A writer that always has the next batch
// waiting would never see that moment, and the log would grow without end:
// once the next batch, were it half as large again as the last one, would
// take the log past its bound, the writer waits for the checkpoint in hand,
// and the batch then begins the log again (unless another program reads an
// older snapshot).
void ResultsStore::LetTheLogRestart() {
  const int added = logFrames_ >= framesBefore_ ? logFrames_ - framesBefore_ : logFrames_;
  framesBefore_ = logFrames_;
  if (logFrames_ + added + added / 2 <= logFramesToRestart_) return;
  std::unique_lock lock(mutex_);
  checkpointChanged_.wait(lock, [this] { return !checkpointWanted_ && !checkpointRunning_; });
}

void ResultsStore::StopWriter() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopWriter_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

// Gives the writer what has been filed since the last batch: the rows, and
// the run's counts as they are now. Called under `mutex_`, the writer idle.
void ResultsStore::TakeFilled() {
  std::swap(filling_, writing_);
  filling_.count = 0;
  writeRun_ = runId_;
  writeResults_ = runResults_;
  writeFiltered_ = runFiltered_;
  pendingSince_.reset();
  batchReady_ = true;
  changed_.notify_all();
}

// One transaction per batch: the rows and the run's counts, committed
// together or (on a failure) not at all. What the filing thread has filed
// is taken here too once it has waited batchAge_, so that a result is
// committed soon after it is filed even when no other follows for minutes.
void ResultsStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!batchReady_ && !stopWriter_ && pendingSince_ && writerStatus_) {
      const auto due = *pendingSince_ + batchAge_;
      if (changed_.wait_until(lock, due, [&] { return batchReady_ || stopWriter_ || !pendingSince_; })) continue;
      TakeFilled();
    } else {
      changed_.wait(lock, [this] { return batchReady_ || stopWriter_ || (pendingSince_ && writerStatus_); });
      if (!batchReady_) {
        if (stopWriter_) return;
        continue;
      }
    }
    lock.unlock();
    if (checkpointer_.joinable()) LetTheLogRestart();
    // The write lock is taken first, under the wait for another program's
    // lock: a transaction that begins as a reader and turns writer cannot
    // wait for it, once another program has written in between.
    Status s = db_.Exec("BEGIN IMMEDIATE");
    for (size_t k = 0; s && k < writing_.count; ++k) {
      row_.Fill(writing_.results[k], writing_.blocks);
      s = InsertRow(row_, writing_.results[k]);
    }
    if (s) {
      updateCounts_.Bind(1, writeResults_);
      updateCounts_.Bind(2, writeFiltered_);
      updateCounts_.Bind(3, writeRun_);
      s = updateCounts_.Run();
    }
    if (s) s = db_.Exec("COMMIT");
    if (!s && db_.InTransaction()) (void)db_.Exec("ROLLBACK");
    lock.lock();
    if (!s && writerStatus_) writerStatus_ = s;
    batchReady_ = false;
    changed_.notify_all();
    if (s) {
      checkpointWanted_ = true;
      checkpointChanged_.notify_all();
    }
  }
}

Status ResultsStore::Handover(bool wait) {
  if (!status_) return status_;
  Status failed;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !batchReady_; });
    if (writerStatus_ && pendingSince_) TakeFilled();
    if (wait) changed_.wait(lock, [this] { return !batchReady_; });
    failed = writerStatus_;
  }
  if (!failed) Fail(failed);
  return status_;
}

Status ResultsStore::Commit() {
  if (!db_.isOpen()) return status_;
  return Handover(true);
}

Status ResultsStore::EndRun(const RunTotals& totals) {
  Status committed = Commit();
  if (!runOpen()) return committed;
  {
    // The connection is the filing thread's again once the writer is idle
    // (it is at once, unless storing failed).
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !batchReady_; });
  }
  // A run whose storing failed still says so, when the file takes the line.
  updateRun_.BindText(1, UtcNow());
  updateRun_.BindText(2, status_ ? totals.outcome : "failed: " + status_.error.message);
  if (totals.ticks) updateRun_.Bind(3, *totals.ticks);
  if (totals.tries) updateRun_.Bind(4, *totals.tries);
  if (status_) {
    updateRun_.Bind(5, runResults_);
    updateRun_.Bind(6, runFiltered_);
  }
  updateRun_.Bind(7, runId_);
  {
    const std::lock_guard lock(mutex_);
    runId_ = 0;
  }
  Status s = updateRun_.Run();
  if (!committed) return committed;
  if (!s) Fail(s);
  if (s) GatherStatistics();
  return s;
}

// The planner's statistics of the tables and indexes, every row counted:
// without them it may walk an index in the order a GROUP BY asks and visit
// every row, where the index on L(F) answers at once; and statistics from a
// sample of each index (analysis_limit) are far off on a large file, which
// leads it to the wrong index. They are only advice, so a file that cannot
// take them is no failure of the run.
void ResultsStore::GatherStatistics() { (void)db_.Exec("PRAGMA analysis_limit=0; ANALYZE"); }

Status ResultsStore::DiscardRun() {
  if (Status s = Commit(); !s || !runOpen()) return s;
  return DeleteRun(std::exchange(runId_, 0));
}

Status ResultsStore::FindRun(const std::string& uid, FoundRun& found) {
  found = {};
  if (Status s = Commit(); !s) return s;
  Statement q;
  Status s = db_.Prepare("SELECT id, outcome FROM runs WHERE uid = ?1", q);
  if (!s) return s;
  q.BindText(1, uid);
  if (q.Step(s)) {
    found.id = q.Int(0);
    if (!q.IsNull(1)) found.outcome = q.String(1);
  }
  return s;
}

Status ResultsStore::DeleteRun(int64_t id) {
  if (Status s = Commit(); !s) return s;
  const std::string run = std::to_string(id);
  Status s = db_.Exec("BEGIN");
  if (s)
    s = db_.Exec((std::string("DELETE FROM ") + kResultRowsTable + " WHERE run_id = " + run +
                  "; DELETE FROM runs WHERE id = " + run)
                     .c_str());
  if (s) s = db_.Exec("COMMIT");
  if (!s && db_.InTransaction()) (void)db_.Exec("ROLLBACK");
  return s;
}

Status ResultsStore::Close(const RunTotals& totals) {
  if (!db_.isOpen()) return status_;
  // A run whose storing failed is ended too: its row records the failure.
  const Status before = status_;
  Status s = EndRun(totals);
  if (!before) s = before;
  StopWriter();
  StopCheckpointer();
  insertResult_ = {};
  insertRun_ = {};
  updateRun_ = {};
  updateCounts_ = {};
  if (db_.InTransaction()) (void)db_.Exec("ROLLBACK");
  Status closed = db_.Close();
  if (s && !closed) s = closed;
  runId_ = 0;
  filling_.count = 0;
  return s;
}

// Storing ends at the first failure: what was not committed is dropped.
void ResultsStore::Fail(Status failed) {
  if (!status_) return;
  status_ = std::move(failed);
  {
    const std::lock_guard lock(mutex_);
    filling_.count = 0;
    pendingSince_.reset();
  }
}

}  // namespace qz::store

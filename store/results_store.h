// SPDX-License-Identifier: GPL-3.0-or-later
// The results database: an SQLite file holding runs and their results beside
// the logs. A ResultsStore is a ResultSink on the engine that files the
// results; it writes them in batched transactions, so that a crash loses at
// most the batch in hand and never leaves a half-written one. The filing
// thread only copies what the columns are made of; a writer thread of the
// store's own makes the columns and inserts each batch while the next fills. Every call is made on one
// thread (the one that files the results); a failure of the writer is
// returned on it too, by the next call.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "result_sink.h"
#include "result_values.h"
#include "results_schema.h"
#include "sqlite_db.h"
#include "status.h"
#include "stored_row.h"
#include "text.h"

namespace qz::store {

// What a runs row records when the run begins.
struct RunRecord {
  std::string program;  // "qzc-batch 3.4.21", "qzc 3.4.21"
  std::optional<uint64_t> seed;
  int threads = 1;
  std::string uid{};  // the run's identity; empty: a new random one
  // The seed's tick the run began at (the runs row's first_tick; with ticks,
  // the tick range a part of a run covers).
  std::optional<int64_t> firstTick;
};

// The counts a run knows besides the results stored (which the store counts).
struct RunTotals {
  std::optional<int64_t> ticks;
  std::optional<int64_t> tries;
  // How the run ended: "done", "interrupted", "failed: why". A run whose
  // storing failed records that failure, whatever is given here.
  std::string outcome = "done";
};

// What a merge copied from one part, and the runs it found already present.
struct MergedPart {
  std::string path;
  int64_t runs = 0;     // copied, not present before
  int64_t results = 0;  // copied
  int64_t present = 0;  // runs left out, present already
  // Runs present but not ended (killed, or merged while they ran), replaced
  // by the part's, which has ended.
  int64_t completed = 0;
  // Results of seeded runs left out: a run of the same seed, settings and
  // task holds a result of the same tick and place within it.
  int64_t duplicates = 0;
};

// What a merge copied, part by part. A merge that fails or is interrupted
// stores nothing: `failedPart` names the part in hand at a failure (empty
// when none was), whichever file the failure is in.
struct MergeReport {
  std::vector<MergedPart> parts;
  bool interrupted = false;
  std::string failedPart;
};

// A run found by its identity.
struct FoundRun {
  int64_t id = 0;  // 0: not present
  std::optional<std::string> outcome;
};

class ResultsStore : public ResultSink {
 public:
  ResultsStore() = default;
  ~ResultsStore() override;
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;

  // Opens or creates the database and its schema, in WAL mode; a file of an
  // older schema version is upgraded. A file of another schema version, no
  // SQLite database, or a file that cannot be written is refused.
  Status Open(const std::string& path);
  bool isOpen() const { return db_.isOpen(); }
  const std::string& path() const { return db_.path(); }

  // A runs row for the results filed from now on: its identity, the time,
  // the host, the task and the settings (the 23 lines of qzc.cfg) in effect
  // in `e`.
  Status BeginRun(const Engine& e, const RunRecord& run);
  // The same under these settings, deck and task.
  Status BeginRun(const Settings& settings, const DeckInfo& deck, const Text& task, const RunRecord& run);
  // What a run begun by the first result filed records (the window's Runs);
  // its seed and first tick are those of the engine's Run or step.
  void SetRunRecord(RunRecord run) { defaultRun_ = std::move(run); }
  bool runOpen() const { return runId_ != 0; }
  int64_t runId() const { return runId_; }
  // Stores a result of the open run (a run is begun first if none is), or
  // only counts it (SetOnlyFiltered). A failure ends the storing: the batch
  // in hand is rolled back, and the failure is kept. The filing has no
  // return of its own, so its caller reads status() after it.
  void ResultFiled(const FiledResult& result) override;
  // Commits the batch in hand, and waits until it is written.
  Status Commit();
  // Hands the batch in hand to the writer without waiting.
  Status StartCommit() { return Handover(false); }
  // Commits, and completes the runs row: end time and totals.
  Status EndRun(const RunTotals& totals = {});
  // Ends an open run and closes the file.
  Status Close(const RunTotals& totals = {});
  // Takes back the open run's row (a run that failed before it began).
  Status DiscardRun();

  // The run of identity `uid`, if the database holds it.
  Status FindRun(const std::string& uid, FoundRun& found);
  // Removes a run and its results.
  Status DeleteRun(int64_t id);

  // Copies every run of the databases `parts` (with its results, seed, task,
  // settings and identity) under new run ids, in one transaction: all or
  // nothing. A run whose identity is present already is left out, unless it
  // had not ended there and has in the part: then the part's replaces it. A
  // result of a seeded run whose identity (seed, settings, task, tick, place
  // within the tick) is present in another run is left out. Each part
  // must be a results database of a known schema and not this file; it is
  // only read. With `interrupt` set, the merge stops at the next batch of
  // rows and stores nothing.
  Status Merge(const std::vector<std::string>& parts, MergeReport& report,
               const std::atomic<bool>* interrupt = nullptr);

  // A batch is committed when it holds this many results, or this long
  // after the first result (or count) of it was filed.
  void SetBatchLimits(int results, std::chrono::milliseconds age) {
    batchResults_ = results;
    batchAge_ = age;
  }
  // With `only`, a result is stored only when it passes the filter; the runs
  // row still counts every result filed.
  void SetOnlyFiltered(bool only) { onlyFiltered_ = only; }
  // How long storing waits for a lock another program holds on the file
  // (a merge, a shell's transaction) before it fails; set before Open. While
  // the writer waits, the filing goes on into the next batch, and waits in
  // turn once that one is full. `onLockWait` is called with the file's name
  // once, the first time a wait has lasted a second, on the thread that
  // waits (the writer's, or the caller's).
  void SetLockWait(std::chrono::milliseconds limit) { lockWait_ = limit; }
  // Ends a wait for a lock early, failing the storing, once `giveUp()` holds
  // (Ctrl+C: a run stopped while it waits ends at once); set before Open.
  void SetGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  std::function<void(const std::string&)> onLockWait;
  static constexpr std::chrono::milliseconds kDefaultLockWait{std::chrono::minutes(10)};
  // The pages the write-ahead log is kept within while no other program
  // reads an older snapshot of the file; set before Open.
  void SetLogBound(int pages) { logFramesToRestart_ = pages; }
  static constexpr int kLogFramesToRestart = 8192;  // 128 MB of 16 KB pages
  // The first failure of storing, kept from Open on: every later call that
  // stores returns it again.
  const Status& status() const { return status_; }
  int64_t resultsStored() const { return runResults_; }

 private:
  Status MergePart(const std::string& part, MergedPart& report, const std::atomic<bool>* interrupt);
  Status CopyRuns(Database& part, int64_t version, MergedPart& report, const std::atomic<bool>* interrupt);
  Status CopyResults(Database& part, int64_t from, int64_t to, int64_t version, MergedPart& report,
                     const std::atomic<bool>* interrupt);
  RunRecord RunOfEngine(const RunState& engineRun) const;
  Status InsertRow(const StoredRow& row, const CapturedResult& result);
  void Fail(Status failed);
  void GatherStatistics();
  // Hands the rows filled so far to the writer (waiting for the batch before
  // to be written); with `wait`, also waits until they are written.
  Status Handover(bool wait);
  void WriterLoop();
  void TakeFilled();
  void StartWriter();
  void StopWriter();
  void StartCheckpointer(const std::string& path);
  void StopCheckpointer();
  void CheckpointLoop();
  void LetTheLogRestart();

  Database db_;
  Statement insertResult_;
  Statement insertRun_;
  Statement updateRun_;
  Statement updateCounts_;
  RunRecord defaultRun_;
  // The seed and first tick of the open row, when it was begun for the
  // engine's Run or step by its first result.
  struct EngineRow {
    uint64_t seed;
    int64_t firstTick;
  };
  std::optional<EngineRow> engineRow_;
  int64_t runId_ = 0;
  // The filing thread's count of every result of the open run.
  Numbering numbering_;
  bool runSeeded_ = false;
  int64_t placeTick_ = -1, place_ = 0;
  int64_t runResults_ = 0;
  int64_t runFiltered_ = 0;
  bool onlyFiltered_ = false;
  std::chrono::milliseconds lockWait_ = kDefaultLockWait;
  std::function<bool()> giveUp_;
  int batchResults_ = 16384;
  std::chrono::milliseconds batchAge_{250};
  Status status_;

  // The results of one transaction, as the filing thread captured them.
  struct Batch {
    std::vector<CapturedResult> results;  // the first `count` are in use
    size_t count = 0;
    std::string blocks;  // their blocks, one after another
  };
  // Filled by the filing thread, under `mutex_` (the writer takes it when it
  // is due); with the run's id and counts, and the time the first result or
  // count not yet handed to the writer was filed.
  Batch filling_;
  std::optional<std::chrono::steady_clock::time_point> pendingSince_;
  // Owned by the writer while `batchReady_`, with the row it makes each
  // result's columns in; the rest under `mutex_`.
  Batch writing_;
  StoredRow row_;
  int64_t writeRun_ = 0, writeResults_ = 0, writeFiltered_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool batchReady_ = false;
  bool stopWriter_ = false;
  Status writerStatus_;
  std::thread writer_;

  // The checkpointer's connection and thread; its flags under `mutex_`.
  Database checkpointDb_;
  std::condition_variable checkpointChanged_;
  bool checkpointWanted_ = false;
  bool checkpointRunning_ = false;
  bool stopCheckpointer_ = false;
  std::thread checkpointer_;
  // Pages in the log after the last commit (the writer's).
  int logFrames_ = 0;
  int framesBefore_ = 0;  // in the log before the last batch
  int logFramesToRestart_ = kLogFramesToRestart;
};

// The current time as the runs table keeps it: "2026-12-15T13:35:56Z".
std::string UtcNow();

}  // namespace qz::store

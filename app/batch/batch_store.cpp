// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_store.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "config.h"
#include "file_io.h"
#include "log_import.h"
#include "platform.h"
#include "run_identity.h"
#include "text.h"
#include "version.h"

namespace qz::batch {

namespace {

// Stores results in a database by three routes: a live run files each result as the engine
// delivers it, an import reads a whole log into a new run, and a merge joins other databases into
// this one. Each route sets the lock wait before opening its store. The live run reports failures
// through the stop rules, while import and merge turn them into an Outcome with an exit code and a
// message.
std::string Program() { return std::string("qzc-batch ") + kVersion; }

Outcome Failed(std::string error) {
  Outcome out;
  out.exitCode = kExitFailed;
  out.error = std::move(error);
  return out;
}

std::string DatabaseError(const Error& error) { return "results database " + Describe(error); }

// The store of every mode waits as --lock-wait says for another program's
// lock, and says once that it waits.
void WaitForLocks(store::ResultsStore& store, const Options& options, std::function<void(const std::string&)> say) {
  store.SetLockWait(std::chrono::seconds(options.lockWait));
  // The store keeps this callback after the function returns, so it owns its copies of the hook
  // and the limit. The hook may be empty, hence the test before the call.
  store.onLockWait = [say = std::move(say), limit = options.lockWait](const std::string& file) {
    if (say)
      say("waiting for " + file + ": another program holds its lock (up to " + std::to_string(limit) +
          " s, --lock-wait)");
  };
}

}  // namespace

// The order matters: the lock wait and the give-up test are in force before Open, and the sink
// joins the engine only once the row has begun, so no result can arrive without a run to belong
// to.
Status DatabaseRun::Start(Engine& e, int threads, uint64_t seed) {
  if (!options_.db) return {};
  WaitForLocks(store_, options_, [this](const std::string& line) { rules_.Warn(line); });
  store_.SetGiveUp([this] { return rules_.Interrupted(); });
  Status s = store_.Open(*options_.db);
  if (s) s = row_.Begin(e, store::RunRecord{Program(), seed, threads, {}, options_.firstTick});
  if (!s) return s;
  store_.SetOnlyFiltered(options_.dbFiltered);
  joined_ = e.resultSinks.Add(*this);
  return {};
}

void DatabaseRun::ResultFiled(const FiledResult& result) {
  store_.ResultFiled(result);
  // The store keeps its failure as a status, so it is read after each result; otherwise the run
  // would go on drawing results that are not stored.
  if (const Status& stored = store_.status(); !stored) rules_.Fail(Refusal("results database ", stored.error));
}

void DatabaseRun::Finish(const Totals& totals) {
  // Without --db the store was never opened, and there is no row to complete.
  if (!store_.isOpen()) return;
  // Unregistered first, so that the engine cannot file a result into a row that is being ended.
  joined_.Reset();
  // A failure met during the run has been reported already.
  const bool failedBefore = !store_.status();
  // A run that failed before its first tick did not run: like every other
  // file of such a run, the database keeps nothing of it.
  if (rules_.failed() && totals.ticks == 0 && !failedBefore) (void)row_.Discard();
  row_.SetTotals(totals.ticks, totals.tries);
  if (rules_.failed()) row_.Fail(rules_.status().error);
  // Ctrl+C or a signal.
  if (rules_.Interrupted()) row_.StopRequested();
  if (const Status closed = row_.EndAndClose(); !closed && !failedBefore)
    rules_.Fail(Refusal("results database ", closed.error));
}

namespace {

std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The identity of an import: the log's bytes read under these settings. The
// same log imported again under the same settings is the same run.
std::string ImportUid(const Engine& e, const std::string& content) {
  return store::DerivedRunUid("import of a log\n" + ConfigurationText(e.settings, e.deck) + content);
}

// Looks for an earlier import of the same log: one that ended is kept and
// nothing is imported (true); one that did not end (interrupted, failed,
// killed) is replaced.
Status FindEarlierImport(store::ResultsStore& store, const std::string& uid, const Hooks& hooks, bool& done) {
  // An id of 0 means no such run was found. If run 7 is found with the outcome "interrupted", the
  // caller gets a warning, the run is deleted and done stays false, so the import goes ahead under
  // the same uid.
  store::FoundRun found;
  Status s = store.FindRun(uid, found);
  done = s && found.id != 0 && found.outcome == "done";
  if (!s || found.id == 0 || done) return s;
  if (hooks.warning)
    hooks.warning("run " + std::to_string(found.id) + ", an import of this log that did not end, is replaced");
  return store.DeleteRun(found.id);
}

std::string ImportSummary(const store::ImportReport& report) {
  return "imported " + std::to_string(report.stored) + " of " + std::to_string(report.blocks) + " results (" +
         std::to_string(report.filtered) + " filtered), " + std::to_string(report.skipped) + " skipped";
}

}  // namespace

Outcome ImportIntoDatabase(Engine& e, const Options& options, const Hooks& hooks) {
  // 2147483648 bytes, the 2 GiB named in the message below. The cast comes before the shift
  // because 1 << 31 does not fit a 32-bit int.
  constexpr size_t kLargestLog = size_t(1) << 31;
  const std::string& name = *options.importLog;
  const FileContent log = ReadWholeFile(name, kLargestLog);
  if (!log.io) return Failed("cannot read the log: " + Describe(log.io.error));
  if (log.overLimit) return Failed("cannot read the log: " + name + " is larger than 2 GiB; split it");
  const std::string& content = log.bytes;
  const std::string uid = ImportUid(e, content);
  store::ResultsStore store;
  WaitForLocks(store, options, hooks.warning);
  // The pointer is captured by value, since the local variable ends with this if statement.
  if (const std::atomic<bool>* interrupt = hooks.interrupt) store.SetGiveUp([interrupt] { return interrupt->load(); });
  Status s = store.Open(*options.db);
  bool present = false;
  if (s) s = FindEarlierImport(store, uid, hooks, present);
  if (s && present) {
    if (hooks.output) hooks.output(name + " is imported already, under these settings: nothing is stored again");
    return {};
  }
  // An import has no seed or first tick to record, so both stay empty. The uid stored here is what
  // FindEarlierImport looks for the next time this log is given.
  if (s) s = store.BeginRun(e, store::RunRecord{Program() + " --import " + name, std::nullopt, 1, uid, std::nullopt});
  if (!s) return Failed(DatabaseError(s.error));
  store::ImportReport report;
  // The head is text taken from the log, so its control characters are escaped before it is shown.
  const auto skipped = [&](int64_t place, const std::string& head, const std::string& why) {
    if (hooks.warning)
      hooks.warning("block " + std::to_string(place) + " (" + EscapeControls(head) + ") skipped: " + why);
  };
  s = store::ImportLog(e, store, content, report, skipped, hooks.interrupt);
  // Skipped blocks do not change the outcome: the run still closes as "done", and the same log
  // under the same settings will not be imported again. An interrupted import is replaced next
  // time.
  if (s) s = store.Close(store::RunTotals{std::nullopt, std::nullopt, report.interrupted ? "interrupted" : "done"});
  if (!s) return Failed(DatabaseError(s.error));
  if (hooks.output) hooks.output(ImportSummary(report));
  Outcome out;
  // Interruption is tested first, so an import that was both interrupted and had blocks skipped
  // ends with the interrupted status.
  if (report.interrupted) {
    out.exitCode = kExitInterrupted;
    out.error = "interrupted: the " + Count(report.stored, "result", "results") +
                " read before are stored, the rest of the log is not imported";
  } else if (report.skipped > 0) {
    out.exitCode = kExitFailed;
    out.error = Count(report.skipped, "block was", "blocks were") + " skipped, not imported (see above)";
  }
  return out;
}

// Works in three stages: every part is checked to be a regular file, the store merges them all in
// one call, and the counts are reported. No count is printed until the store has closed without
// error.
Outcome MergeIntoDatabase(const Options& options, const Hooks& hooks) {
  // A part that is not there fails the merge before the target is created.
  for (const std::string& part : options.merge) {
    sys::FileInfo info;
    if (const int code = sys::InfoAt(part, info); code != 0)
      return Failed("cannot merge " + Describe(Status::Fail(part, code).error) + "; nothing is merged");
    if (info.kind != sys::FileKind::kRegular) return Failed("cannot merge " + part + ": not a file; nothing is merged");
  }
  store::ResultsStore store;
  WaitForLocks(store, options, hooks.warning);
  if (const Status s = store.Open(*options.db); !s) return Failed(DatabaseError(s.error));
  store::MergeReport report;
  const Status merged = store.Merge(options.merge, report, hooks.interrupt);
  if (!merged) {
    // The part in hand is named first, and the file at fault when it is
    // the database merged into.
    const std::string& part = report.failedPart;
    // With part a.db and target all.db: no part in hand gives "into" and the error; an error on
    // a.db itself is described alone, so the name is not repeated; an error on all.db while a.db
    // is in hand gets "a.db: " in front.
    const std::string why = part.empty()                ? "into " + Describe(merged.error)
                            : merged.error.path == part ? Describe(merged.error)
                                                        : part + ": " + Describe(merged.error);
    return Failed("cannot merge " + why + "; nothing is merged");
  }
  if (const Status s = store.Close(); !s) return Failed(DatabaseError(s.error));
  // An interrupted merge comes back as a successful status with this flag set, so it needs its own
  // test before any counts are reported.
  if (report.interrupted) {
    Outcome out;
    out.exitCode = kExitInterrupted;
    out.error = "interrupted: nothing is merged into " + *options.db;
    return out;
  }
  // The sum uses the same type as a part, so that the helper below can word both; its path is not
  // used.
  store::MergedPart total;
  // Zero counts add no text. One completed run, two present and no duplicates give "; 1 unfinished
  // run completed; 2 runs present already, left out".
  const auto left = [](const store::MergedPart& p) {
    std::string text;
    if (p.completed) text += "; " + Count(p.completed, "unfinished run", "unfinished runs") + " completed";
    if (p.present) text += "; " + Count(p.present, "run", "runs") + " present already, left out";
    if (p.duplicates) text += "; " + Count(p.duplicates, "result", "results") + " present already, left out";
    return text;
  };
  for (const store::MergedPart& part : report.parts) {
    total.runs += part.runs;
    total.results += part.results;
    total.present += part.present;
    total.completed += part.completed;
    total.duplicates += part.duplicates;
    if (hooks.output)
      hooks.output(part.path + ": " + Count(part.runs, "run", "runs") + ", " +
                   Count(part.results, "result", "results") + left(part));
  }
  if (hooks.output)
    hooks.output("merged " + Count(total.runs, "run", "runs") + ", " + Count(total.results, "result", "results") +
                 " into " + *options.db + left(total));
  return {};
}

}  // namespace qz::batch

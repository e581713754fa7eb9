#include "batch_store.h"

#include <algorithm>

#include "file_io.h"
#include "log_import.h"
#include "version.h"

namespace qz::batch {

namespace {

std::string Program() { return std::string("qzc-batch ") + kVersion; }

Outcome Failed(std::string error) {
  Outcome out;
  out.exitCode = kExitFailed;
  out.error = std::move(error);
  return out;
}

std::string DatabaseError(const IoError& error) { return "results database " + Describe(error); }

}  // namespace

IoStatus DatabaseRun::Start(Engine& e, int threads, uint64_t seed) {
  if (!options_.db) return {};
  IoStatus s = store_.Open(*options_.db);
  if (s) s = store_.BeginRun(e, store::RunRecord{Program(), seed, threads, options_.firstTick});
  if (!s) return s;
  store_.onError = [this](const IoError& error) { rules_.Fail(DatabaseError(error)); };
  e.resultSinks.push_back(&store_);
  return {};
}

void DatabaseRun::Finish(Engine& e, const Totals& totals) {
  if (!store_.isOpen()) return;
  std::erase(e.resultSinks, &store_);
  // A failure met during the run has been reported already.
  const bool failedBefore = !store_.status();
  if (const IoStatus closed = store_.Close(store::RunTotals{totals.ticks, totals.tries}); !closed && !failedBefore)
    rules_.Fail(DatabaseError(closed.error));
}

Outcome ImportIntoDatabase(Engine& e, const Options& options, const Hooks& hooks) {
  constexpr size_t kLargestLog = size_t(1) << 31;
  const FileContent log = ReadWholeFile(*options.importLog, kLargestLog);
  if (!log.io) return Failed("cannot read the log: " + Describe(log.io.error));
  if (log.overLimit) return Failed("cannot read the log: " + *options.importLog + " is larger than 2 GiB; split it");
  const std::string& content = log.bytes;
  store::ResultsStore store;
  IoStatus s = store.Open(*options.db);
  if (s)
    s = store.BeginRun(e,
                       store::RunRecord{Program() + " --import " + *options.importLog, std::nullopt, 1, std::nullopt});
  if (!s) return Failed(DatabaseError(s.error));
  store::ImportReport report;
  s = store::ImportLog(e, store, content, report, [&](int64_t place, const std::string& head, const std::string& why) {
    if (hooks.warning) hooks.warning("block " + std::to_string(place) + " (" + head + ") skipped: " + why);
  });
  if (s) s = store.Close();
  if (!s) return Failed(DatabaseError(s.error));
  Outcome out;
  if (hooks.output)
    hooks.output("imported " + std::to_string(report.stored) + " of " + std::to_string(report.blocks) + " results (" +
                 std::to_string(report.filtered) + " filtered), " + std::to_string(report.skipped) + " skipped");
  if (report.skipped > 0) {
    out.exitCode = kExitFailed;
    out.error = std::to_string(report.skipped) + " blocks did not match the analysis of their chain and were skipped";
  }
  return out;
}

Outcome MergeIntoDatabase(const Options& options, const Hooks& hooks) {
  store::ResultsStore store;
  if (const IoStatus s = store.Open(*options.db); !s) return Failed(DatabaseError(s.error));
  int64_t runs = 0, results = 0;
  for (const std::string& part : options.merge) {
    store::MergeReport report;
    if (const IoStatus s = store.Merge(part, report); !s) return Failed("cannot merge " + Describe(s.error));
    runs += report.runs;
    results += report.results;
    if (hooks.output)
      hooks.output(part + ": " + std::to_string(report.runs) + " runs, " + std::to_string(report.results) + " results");
  }
  if (const IoStatus s = store.Close(); !s) return Failed(DatabaseError(s.error));
  if (hooks.output)
    hooks.output("merged " + std::to_string(runs) + " runs, " + std::to_string(results) + " results into " +
                 *options.db);
  return {};
}

}  // namespace qz::batch

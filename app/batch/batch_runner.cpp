// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_runner.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "batch_engine.h"
#include "batch_stats.h"
#include "batch_store.h"
#include "directed_run.h"
#include "draw_threads.h"
#include "platform.h"
#include "run_files.h"
#include "run_plan.h"
#include "start_up.h"
#include "task_check.h"
#include "variants.h"

namespace qz::batch {

namespace {

namespace fs = std::filesystem;

void RemoveIfEmpty(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) fs::remove(path, ec);
}

// ", ticks 500 to 999" for a run that began past the seed's first tick.
std::string FirstTick(const Totals& t) {
  if (t.firstTick == 0) return {};
  return ", ticks " + std::to_string(t.firstTick) + " to " + std::to_string(t.firstTick + t.ticks - 1);
}

std::string Rate(const Totals& t) { return std::to_string(t.seconds > 0 ? int64_t(double(t.tries) / t.seconds) : 0); }

Outcome Failed(int code, std::string error) {
  Outcome out;
  out.exitCode = code;
  out.error = std::move(error);
  return out;
}

// --merge: the parts are only read.
RunFilePlan MergeFiles(const Options& options) {
  RunFilePlan plan;
  plan.Add("--db", *options.db, FileUse::kWriteDatabase);
  for (const std::string& part : options.merge) plan.Add("--merge", part, FileUse::kReadDatabase);
  return plan;
}

// What the messages of qzc-batch call the files of a run: the options that
// name them.
const RunFileRoles kRunRoles{"--all", "--filtered", "the placements file", "--config"};

// A run's files on `e` as its options name them: a log given is written
// whatever the configuration's autosave switch, and the placements file is
// the run's own, so that runs sharing a directory (or the program) do not
// overwrite each other's; it is removed at the end.
void UseRunFiles(Engine& e, const Options& options, const std::string& placements) {
  e.paths.variants = placements;
  if (options.allLog) {
    e.paths.allLog = *options.allLog;
    e.settings.autosaveAll = 1;
  }
  if (options.filteredLog) {
    e.paths.filteredLog = *options.filteredLog;
    e.settings.autosaveFiltered = 1;
  }
}

// Every file the run prepared on `e` opens, as its settings and options say:
// a run's as PlanRunFiles gives them (UseRunFiles applied), an import's or a
// --variants-only build's as they are.
RunFilePlan RunFiles(const Engine& e, const Options& options) {
  std::vector<RunFile> inputs;
  if (options.taskFile) inputs.push_back(RunFile{"--task-file", *options.taskFile, FileUse::kRead});
  if (!options.importLog && !options.variantsOnly) {
    std::vector<RunFile> outputs;
    if (options.db) outputs.push_back(RunFile{"--db", *options.db, FileUse::kWriteDatabase});
    if (options.stats) outputs.push_back(RunFile{"--stats", *options.stats, FileUse::kWrite});
    return PlanRunFiles(e.settings, e.paths, kRunRoles, outputs, inputs);
  }
  RunFilePlan plan;
  if (options.importLog) {
    plan.Add("--db", *options.db, FileUse::kWriteDatabase);
    plan.Add("--import", *options.importLog, FileUse::kRead);
  } else {
    plan.Add("--variants-only", e.paths.variants, FileUse::kWrite);
  }
  plan.Add(kRunRoles.settings, e.paths.config, FileUse::kRead);
  for (const RunFile& file : inputs) plan.Add(file.role, file.path, file.use);
  return plan;
}

// Empty when the run may open its files; else why not, for exit status 2:
// two names of one file, a name the clean-up of placements files could take.
std::string CheckRunFiles(const RunFilePlan& plan, const std::string& placements) {
  if (std::string clash = plan.Check(); !clash.empty()) return clash;
  for (const RunFile& file : plan.files())
    if (file.use != FileUse::kRead && file.use != FileUse::kReadDatabase && file.path != placements &&
        IsPlacementsName(file.path))
      return file.role + " " + file.path +
             ": the name of a run's placements file (variants.<digits>), which runs remove; choose another";
  return {};
}

// The failures of a write to a file already open and written: the disk full,
// a size limit, an input/output error.
bool WriteFailed(int code) {
#ifdef EDQUOT
  if (code == EDQUOT) return true;
#endif
  return code == ENOSPC || code == EFBIG || code == EIO;
}

// --variants-only: the file "variants" in the working directory, listed
// whatever its size (a run lists only small ones). A build that Ctrl+C (or
// --seconds) cut short listed only part of the placements: its file is
// removed and no count is printed.
Outcome BuildVariantsOnly(Engine& e, const Options& options, const Hooks& hooks) {
  StopRules rules(options, hooks);
  rules.SetTask(TaskShown(e.task));
  BatchView view(e, rules);
  e.SetView(&view);
  e.variants.listingBound = kListEverything;
  const Status built = e.BuildVariants();
  e.SetView(nullptr);
  Outcome out;
  if (!built || rules.failed()) {
    // A file the build was writing when the disk filled (or a size limit
    // stopped it) lists only some of the placements: it goes, as after an
    // interruption. One it could not open or lock (another program's in
    // use) is left as it was.
    if (built.error.path == e.paths.variants && WriteFailed(built.error.code)) {
      e.variantsLock.Release();
      std::error_code ec;
      if (fs::is_regular_file(e.paths.variants, ec)) fs::remove(e.paths.variants, ec);
    }
    return Failed(kExitFailed, Describe(rules.failed() ? rules.status().error : built.error));
  }
  if (e.run.BuildBroken()) {
    // The lock first: on Windows a file still open is not gone, or not
    // deleted at all.
    e.variantsLock.Release();
    std::error_code ec;
    fs::remove(e.paths.variants, ec);
    return Failed(kExitInterrupted,
                  "interrupted: the placements were not all listed, and the file " + e.paths.variants + " is removed");
  }
  if (hooks.output) hooks.output(Cp1251ToUtf8(e.variants.label));
  return out;
}

}  // namespace

std::string ProgressLine(const Totals& t) {
  const std::string tries = t.directed ? "trials" : "tries";
  return "results " + std::to_string(t.results) + "  " + tries + " " + std::to_string(t.tries) + "  " + tries + "/s " +
         Rate(t) + "  filtered " + std::to_string(t.filtered) + "  task " + t.task;
}

std::string SummaryLine(const Totals& t) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", t.seconds);
  const std::string tries = t.directed ? "directed trials" : "tries";
  std::string line = "qzc-batch: " + std::to_string(t.results) + " results, " + std::to_string(t.filtered) +
                     " filtered, " + std::to_string(t.tries) + " " + tries + " in " + std::to_string(t.ticks) +
                     " ticks, " + seconds + " s, " + Rate(t) + " " + tries + "/s, task \"" + t.task + "\", seed " +
                     std::to_string(t.seed) + FirstTick(t);
  if (t.directed)
    line += ", " + std::to_string(t.clusters) + " clusters, ending of " + std::to_string(t.ending) + " cards, " +
            std::to_string(t.faults) + " faults";
  return line;
}

Outcome Run(const Options& options, const Hooks& hooks) {
  if (!options.merge.empty()) {
    if (const std::string clash = MergeFiles(options).Check(); !clash.empty()) return Failed(kExitBadArguments, clash);
    return MergeIntoDatabase(options, hooks);
  }

  Engine e;
  const Prepared prepared = PrepareEngine(e, options, hooks);
  if (!prepared.status) return Failed(kExitFailed, Describe(prepared.status.error));
  if (prepared.next == Next::kDone) return {};
  // Nothing is written before every file of the run is known to be its own.
  const std::string placements = e.paths.variants + "." + std::to_string(sys::ProcessId());
  if (!options.importLog && !options.variantsOnly) UseRunFiles(e, options, placements);
  const RunFilePlan plan = RunFiles(e, options);
  if (const std::string clash = CheckRunFiles(plan, placements); !clash.empty())
    return Failed(kExitBadArguments, clash);
  // A file that cannot be made is known before any other is.
  if (const std::string missing = plan.CheckFolders(); !missing.empty())
    return Failed(kExitFailed, "cannot write " + missing);
  const uint64_t seed = options.seed.value_or(ClockSeed());
  e.SeedRun(seed, options.firstTick);
  if (options.importLog) return ImportIntoDatabase(e, options, hooks);
  RemoveStalePlacements();
  if (options.variantsOnly) return BuildVariantsOnly(e, options, hooks);

  const int threads = DrawThreadCount(options.threads);
  if (DirectedChosen(e.settings) && !DirectedHasConditions(e.settings, e.deck) && hooks.warning)
    hooks.warning("GM=Directed with no filter condition on has nothing to cut early: drawing as Random");

  StopRules rules(options, hooks);
  rules.SetTask(TaskShown(e.task));
  rules.SetSeed(seed);
  BatchView view(e, rules);
  e.SetView(&view);
  std::error_code ec;
  const bool hadAll = fs::exists(e.paths.allLog, ec), hadFiltered = fs::exists(e.paths.filteredLog, ec);
  StatsFile stats(options, rules);
  DatabaseRun database(options, rules);
  // The logs first, the files most likely to fail (a folder, a pipe, a
  // permission): a run that cannot start has created neither the statistics
  // nor the database. Two names of one file that the names do not show
  // (hard links) are found by the engine on the files opened, and reported
  // as a failed log.
  rules.Fail(e.StartRun());
  if (!rules.failed())
    if (const Status started = stats.Start(e); !started)
      rules.Fail(Refusal("cannot write the statistics: ", started.error));
  if (!rules.failed())
    if (const Status opened = database.Start(e, threads, seed); !opened)
      rules.Fail(Refusal("results database ", opened.error));
  if (rules.failed()) {
    // A file that cannot be opened: nothing else is written, and a log opened
    // beside it for nothing is taken back.
    rules.Fail(e.StopRun());
    e.CloseLogs();
    rules.Fail(TakeFailures(e.run));
    if (!hadAll) RemoveIfEmpty(e.paths.allLog);
    if (!hadFiltered) RemoveIfEmpty(e.paths.filteredLog);
    database.Finish(rules.totals());
    e.SetView(nullptr);
    return Failed(kExitFailed, Describe(rules.status().error));
  }
  DriveRun(e, rules, threads);
  rules.Fail(e.ShutDown());
  database.Finish(rules.totals());
  e.SetView(nullptr);
  if (const Status written = stats.Finish(); !written)
    rules.Fail(Refusal("cannot write the statistics: ", written.error));

  Outcome out;
  out.totals = rules.totals();
  if (DrawsDirected(e.settings, e.deck)) {
    out.totals.directed = true;
    out.totals.clusters = e.run.directedClusters;
    out.totals.ending = e.run.directedEnding;
    out.totals.faults = e.run.directedFaults;
  }
  if (rules.failed()) {
    out.exitCode = kExitFailed;
    out.error = Describe(rules.status().error);
  } else if (rules.StoppedEarly()) {
    // A part of a larger job that a signal ended is not done: tools that
    // run parts (and retry the failed ones) must be able to tell.
    out.exitCode = kExitInterrupted;
    out.error = "interrupted before the stop condition was met: " + std::to_string(out.totals.ticks) +
                " whole ticks drawn, the next one is tick " + std::to_string(options.firstTick + out.totals.ticks);
  }
  return out;
}

}  // namespace qz::batch

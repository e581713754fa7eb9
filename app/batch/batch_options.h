// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of qzc-batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz::batch {

struct Options {
  std::optional<std::string> config;    // --config; else qzc.cfg when it exists
  std::optional<std::string> task;      // --task, bytes as given
  std::optional<std::string> taskFile;  // --task-file
  int64_t ticks = 0;                    // stop conditions; 0 = none
  int64_t tries = 0;
  int64_t results = 0;
  double seconds = 0;
  std::optional<uint64_t> seed;            // else from the clock
  int64_t firstTick = 0;                   // --first-tick: the run's first tick of the seed
  int threads = 0;                         // 0 = one per core
  std::optional<std::string> allLog;       // --all: every result, whatever autosaveAll says
  std::optional<std::string> filteredLog;  // --filtered: likewise for autosaveFiltered
  bool variantsOnly = false;
  std::optional<std::string> writeConfig;
  bool quiet = false;
  bool progress = false;                 // --progress: the progress line whatever standard error is
  std::optional<std::string> stats;      // --stats: the run's statistics as JSON to FILE
  double statsEvery = 0;                 // --stats-every: also every S seconds while running
  std::vector<std::string> set;          // --set KEY=VALUE: settings read after the configuration file
  std::string setLines;                  // the same as lines of that file
  std::optional<std::string> db;         // --db: the results database (SQLite) the results go to
  bool dbFiltered = false;               // --db-filtered: only the results that pass the filter go to --db
  int64_t lockWait = 600;                // --lock-wait: seconds a lock another program holds on --db is waited for
  std::optional<std::string> importLog;  // --import: a log read back into --db instead of a run
  std::vector<std::string> merge;        // --merge: databases copied into --db instead of a run
};

// What the command line asks for: a run with these options, or a text to
// print (help, or an error message) and an exit code.
struct Parsed {
  bool run = false;
  int exitCode = 0;
  std::string text;
  Options options;
};

Parsed ParseArguments(int argc, const char* const* argv);

}  // namespace qz::batch

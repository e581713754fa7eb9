// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <sstream>

#include "config.h"
#include "draw_threads.h"
#include "exit_codes.h"
#include "tick.h"
#include "version.h"

namespace qz::batch {

namespace {

constexpr const char* kDescription =
    "qzc-batch: runs the calculator without windows.\n"
    "Settings come from the configuration file as the program reads it at start-up\n"
    "(with the rules the filter dialog applies); the task from --task or --task-file.\n"
    "Results go to results.log and resultsf.log as the autosave switches say, or to\n"
    "the files given by --all and --filtered. Ctrl+C stops after the tick in hand.\n";

// The statuses here are plain text, not built from the constants of exit_codes.h, so a change to
// those constants has to be repeated by hand.
constexpr const char* kFooter =
    "Stop conditions may be combined; the run ends at the first one met. Without any it\n"
    "runs until Ctrl+C. Ticks, tries and results count the whole run: a list clearing at\n"
    "the RN threshold does not reset them. Results are the result blocks written.\n"
    "Exit status:\n"
    "  0  done: a stop condition met, or a run without one ended by Ctrl+C\n"
    "  1  a file, task or database error, or the output lost (a closed pipe)\n"
    "  2  bad arguments, or files of the run that clash\n"
    "  3  interrupted (Ctrl+C, SIGTERM, SIGHUP) before the stop condition given was met,\n"
    "     before --variants-only had counted every placement, or before the end of\n"
    "     --import or --merge\n"
    "  any other: ended by a signal it does not catch (128 + the signal, from a shell)";

}  // namespace

// CLI11's own positive-number check names its range in 300 digits.
const CLI::Validator kPositive(
    [](std::string& value) {
      // A validator answers with an empty string to accept the value, or with the message to show.
      // stod throws when the text starts with no number or the number does not fit a double; both
      // exceptions derive from std::exception.
      double x = 0;
      try {
        x = std::stod(value);
      } catch (const std::exception&) {
        return std::string("must be a number greater than 0");
      }
      // A NaN compares false here and is refused along with 0 and negative numbers.
      return x > 0 ? std::string() : std::string("must be greater than 0, not " + value);
    },
    "POSITIVE");

// The longest wait between two writes of the statistics: a day. Longer ones
// (or "inf") would not fit the clock's count of nanoseconds.
constexpr double kLongestStatsEvery = 86400;

const CLI::Validator kStatsEvery(
    [](std::string& value) {
      double x = 0;
      try {
        x = std::stod(value);
      } catch (const std::exception&) {
        return std::string("must be a number of seconds greater than 0, not " + value);
      }
      // Written as !(x > 0) rather than x <= 0 so that a NaN, for which both comparisons are
      // false, is refused too.
      if (!(x > 0)) return std::string("must be greater than 0, not " + value);
      // Exactly 86400 passes; 86401 and "inf" do not.
      if (!(x <= kLongestStatsEvery)) return std::string("must be at most 86400 seconds (a day), not " + value);
      return std::string();
    },
    "SECONDS");

// A count from `least` to `most`, in decimal digits: CLI11 reads a number
// past 2^63 - 1 as 2^63 - 1 without a word.
CLI::Validator Count(int64_t least, int64_t most) {
  // The bounds are captured by value because the validator outlives this call. The last argument
  // is the range the help shows, such as "1..9223372036854775807".
  return CLI::Validator(
      [least, most](std::string& value) {
        int64_t x = 0;
        const char* end = value.data() + value.size();
        const auto read = std::from_chars(value.data(), end, x);
        // from_chars stops at the first character it cannot use, so the end must have been
        // reached: "12x" reads 12 but stops at the x, and "1e3" stops at the e. A number too large
        // for int64_t sets ec instead of being clamped. "-1" does parse, and is refused by the
        // lower bound.
        if (value.empty() || read.ec != std::errc() || read.ptr != end || x < least || x > most)
          return "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
                 value;
        return std::string();
      },
      std::to_string(least) + ".." + std::to_string(most));
}

// The options that do not apply to a mode, as the command line names them.
struct ModeOptions {
  const char* mode;
  // Looked up with app.count, so a name must be spelled as it was registered; CLI11 throws for an
  // unknown one, and that lookup stands outside the try block around the parse.
  std::vector<const char*> refused;
};

// CLI11 reads "-1" and numbers past 2^64 - 1 as 2^64 - 1 without a word.
const CLI::Validator kSeed(
    [](std::string& value) {
      uint64_t x = 0;
      const char* end = value.data() + value.size();
      // For an unsigned type from_chars takes no minus sign, so "-1" fails at its first character,
      // and 18446744073709551616 is reported as out of range.
      const auto read = std::from_chars(value.data(), end, x);
      if (value.empty() || read.ec != std::errc() || read.ptr != end)
        return "must be a whole number from 0 to 18446744073709551615, not " + value;
      return std::string();
    },
    "0..18446744073709551615");

// Works in three stages: CLI11 fills the Options, the combinations it was not told about are
// checked, and the --set texts are turned into configuration lines. A return before the end leaves
// run false, with the text to print and the exit code set.
Parsed ParseArguments(int argc, const char* const* argv) {
  Parsed parsed;
  Options& o = parsed.options;
  CLI::App app{kDescription, "qzc-batch"};
  app.footer(kFooter);
  // Has to come before the options are added, since they take these defaults as they are created.
  // The help then shows a default just where the description words it.
  app.option_defaults()->always_capture_default(false);

  app.add_option("--config", o.config, "Configuration file (default: qzc.cfg when it exists)");
  // A vector option would otherwise take the words after its first value as well. With this, --set
  // a=1 --set b=2 gives two entries, one for each use.
  app.add_option("--set", o.set, "Set KEY of the configuration file to VALUE for this run (repeatable): rq_lf=1")
      ->allow_extra_args(false);
  auto* task = app.add_option("--task", o.task, "Task text, e.g. \"6п 7п ** \" (UTF-8 or windows-1251)");
  auto* taskFile = app.add_option("--task-file", o.taskFile, "Task file, saved result or log (as \"Open\" reads it)");
  task->excludes(taskFile);
  constexpr int64_t kMost = INT64_MAX;
  app.add_option("--ticks", o.ticks, "Stop after exactly N generator ticks")->check(Count(1, kMost));
  app.add_option("--tries", o.tries, "Stop after the tick that reaches N tries")->check(Count(1, kMost));
  app.add_option("--results", o.results, "Stop once N results are written")->check(Count(1, kMost));
  app.add_option("--seconds", o.seconds, "Stop after the tick in hand once S seconds have passed")->check(kPositive);
  app.add_option("--seed", o.seed, "Seed of the generator: the same seed writes the same results, whatever --threads")
      ->check(kSeed);
  // Ticks are numbered from 0, so this bound leaves at least one tick to draw:
  // StopRules::tickLimit subtracts the value from kTicksPerSeed and stays at 1 or more.
  app.add_option("--first-tick", o.firstTick, "Start at tick K of the seed (parts of one run: see the user guide)")
      ->check(Count(0, kTicksPerSeed - 1));
  app.add_option("--threads", o.threads, "Engines run in parallel (default: one per core)")
      ->check(CLI::Range(kMinDrawThreads, kMaxDrawThreads));
  app.add_option("--all", o.allLog, "Write every result to FILE instead of results.log");
  app.add_option("--filtered", o.filteredLog, "Write every filtered result to FILE instead of resultsf.log");
  auto* variants = app.add_flag("--variants-only", o.variantsOnly,
                                "Build the file \"variants\" for the task, print its count, exit");
  auto* write =
      app.add_option("--write-config", o.writeConfig, "Write the settings the run would use to FILE and exit");
  variants->excludes(write);
  app.add_flag("-q,--quiet", o.quiet, "No progress line and no summary");
  app.add_flag("--progress", o.progress,
               "Show the progress line even when standard error is no terminal (a line each second)");
  // CLI11 ends what it prints with a line break of its own.
  std::string version = std::string("qzc-batch ") + kVersion + "\n" + kLicenceLines;
  // Removes exactly one character, so kLicenceLines has to end with a line break.
  version.pop_back();
  app.set_version_flag("--version", version, "Print the version and the licence, then exit");
  // Every message names the program, as its own messages do.
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    return "qzc-batch: " + CLI::FailureMessage::simple(failed, error);
  });
  auto* stats = app.add_option("--stats", o.stats, "Write the run's statistics as JSON to FILE at the end");
  app.add_option("--stats-every", o.statsEvery, "With --stats, also rewrite FILE every S seconds while running")
      ->check(kStatsEvery)
      ->needs(stats);
  auto* db = app.add_option("--db", o.db, "Store every result in the results database FILE (SQLite)");
  auto* dbFiltered = app.add_flag("--db-filtered", o.dbFiltered,
                                  "Store only the results that pass the filter in --db (the runs row counts all)")
                         ->needs(db);
  // The 600 in the help is the initial value of Options::lockWait written out by hand; the two
  // have to change together.
  app.add_option("--lock-wait", o.lockWait,
                 "Wait up to S seconds for a lock another program holds on --db (default 600)")
      ->check(CLI::Range(int64_t(1), int64_t(86400)))
      ->needs(db);
  auto* import =
      app.add_option("--import", o.importLog, "Read the log or saved result LOG into --db, then exit")->needs(db);
  // Without allow_extra_args(false) one --merge takes several files: --merge a.db b.db. Because
  // --merge and --import both need --db, the runner dereferences options.db in those modes without
  // testing it.
  app.add_option("--merge", o.merge, "Copy the runs of the databases PARTS into --db, then exit")
      ->needs(db)
      ->excludes(import)
      ->excludes(dbFiltered);
  import->excludes(dbFiltered);

  try {
    // CLI11 also throws for --help and --version; exit returns 0 for these, and its own nonzero
    // codes are folded into kExitBadArguments. The string streams keep it from printing, so the
    // caller gets the text.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out, err;
    parsed.exitCode = app.exit(error, out, err) == 0 ? kExitDone : kExitBadArguments;
    parsed.text = out.str() + err.str();
    return parsed;
  }
  // Changes parsed through the reference and returns a copy of it, with run still false.
  const auto refuse = [&parsed](const std::string& text) {
    parsed.exitCode = kExitBadArguments;
    parsed.text = "qzc-batch: " + text + " (see --help)\n";
    return parsed;
  };
  // The last tick of the run must be a tick of the seed.
  if (o.ticks > 0 && o.ticks > kTicksPerSeed - o.firstTick)
    return refuse("--first-tick " + std::to_string(o.firstTick) + " and --ticks " + std::to_string(o.ticks) +
                  " go past the seed's last tick, " + std::to_string(kTicksPerSeed - 1));
  // An option that the mode would ignore is refused, not ignored.
  const std::vector<const char*> ofRun = {"--ticks",    "--tries",      "--results",     "--seconds",
                                          "--seed",     "--first-tick", "--threads",     "--all",
                                          "--filtered", "--stats",      "--stats-every", "--db-filtered"};
  // Holds one entry at most, as the chain below picks the first mode that matches; for an ordinary
  // run it stays empty and nothing is refused.
  std::vector<ModeOptions> modes;
  if (!o.merge.empty()) {
    // A merge returns before an engine is prepared, so even the configuration options have nothing
    // to act on.
    ModeOptions m{"--merge", ofRun};
    for (const char* other : {"--config", "--set", "--task", "--task-file", "--progress"}) m.refused.push_back(other);
    modes.push_back(m);
  } else if (o.importLog) {
    // --config and --set stay allowed, since PrepareEngine reads the settings before an import.
    ModeOptions m{"--import", ofRun};
    for (const char* other : {"--task", "--task-file", "--progress"}) m.refused.push_back(other);
    modes.push_back(m);
  } else if (o.writeConfig) {
    // The settings are written before a task would be loaded or a database opened; --config and
    // --set still shape what is written.
    ModeOptions m{"--write-config", ofRun};
    for (const char* other : {"--task", "--task-file", "--db", "--progress"}) m.refused.push_back(other);
    modes.push_back(m);
  } else if (o.variantsOnly) {
    // Listed in full instead of starting from ofRun because --seconds does apply here: BatchView
    // stops the build when the time is up.
    modes.push_back(ModeOptions{"--variants-only",
                                {"--ticks", "--tries", "--results", "--first-tick", "--threads", "--all", "--filtered",
                                 "--stats", "--stats-every", "--db", "--db-filtered"}});
  }
  // Counts uses on the command line, not values, so an option given its default is refused too:
  // --merge a.db --first-tick 0 fails.
  for (const ModeOptions& m : modes)
    for (const char* name : m.refused)
      if (app.count(name) > 0) return refuse(std::string(name) + " does not apply to " + m.mode);

  for (const std::string& setting : o.set) {
    std::string refusal;
    // Lines are joined in command-line order and later handed to the engine's start-up. The text
    // is added before the refusal is tested, which does not matter because a refusal returns with
    // run false.
    o.setLines += ConfigurationSettingLine(setting, refusal);
    if (!refusal.empty()) {
      parsed.exitCode = kExitBadArguments;
      parsed.text = "qzc-batch: --set " + setting;
      parsed.text += ": " + refusal + "\n";
      return parsed;
    }
  }
  // --variants-only is not among the exceptions, as it builds from a task. LoadTask relies on this
  // test: when there is no --task it dereferences taskFile directly.
  if (!o.writeConfig && !o.task && !o.taskFile && !o.importLog && o.merge.empty()) {
    parsed.exitCode = kExitBadArguments;
    parsed.text = "qzc-batch: a task is needed: --task TEXT or --task-file FILE (see --help)\n";
    return parsed;
  }
  parsed.run = true;
  return parsed;
}

}  // namespace qz::batch

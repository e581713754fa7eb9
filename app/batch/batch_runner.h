// qzc-batch as a library: the program's engine run without windows. Nothing
// here prints or exits; the hooks carry what the caller shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "batch_options.h"
#include "exit_codes.h"

namespace qz::batch {

// Counted over the whole run; the engine's own RN and CN restart at every
// clearing of the lists, these do not.
struct Totals {
  int64_t ticks = 0;
  int64_t tries = 0;
  int64_t results = 0;   // result blocks written
  int64_t filtered = 0;  // of them, the ones that passed the filter
  double seconds = 0;
  std::string task;       // the task as loaded (after any change of notation), UTF-8
  uint64_t seed = 0;      // the run's seed: --seed, or the clock's
  int64_t firstTick = 0;  // the seed's tick the run began at
};

struct Hooks {
  std::function<void(const Totals&)> progress;      // about once a second while running
  std::function<void(const std::string&)> output;   // a line for standard output (UTF-8)
  std::function<void(const std::string&)> warning;  // a line for standard error (UTF-8)
  const std::atomic<bool>* interrupt = nullptr;     // set: stop now; a try cut short is not counted
};

struct Outcome {
  int exitCode = 0;   // one of the kExit statuses
  std::string error;  // UTF-8, empty when done
  Totals totals;
};

Outcome Run(const Options& options, const Hooks& hooks);

// The progress line and the summary as the program prints them.
std::string ProgressLine(const Totals& totals);
std::string SummaryLine(const Totals& totals);

}  // namespace qz::batch

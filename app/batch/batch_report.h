// SPDX-License-Identifier: GPL-3.0-or-later
// What a batch run reports to its caller: the totals, the hooks that carry
// progress and lines to show, the exit statuses and the outcome. Shared by the
// runner and the parts of a run it drives.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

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
  // The Directed mode: tries are its trials, results its hits; the trials
  // that found hits (clusters), the ending size and the hits the filter
  // rejected (faults), at the end of the run.
  bool directed = false;
  int64_t clusters = 0;
  int ending = 0;
  int64_t faults = 0;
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

}  // namespace qz::batch

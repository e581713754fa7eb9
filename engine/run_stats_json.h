// SPDX-License-Identifier: GPL-3.0-or-later
// The run's statistics as JSON (UTF-8), for charting a long run afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "run_stats.h"
#include "status.h"

namespace qz {

// What the batch runner adds about the run as a whole.
struct StatsRunInfo {
  std::string task;  // UTF-8
  // The run's seed in decimal (a string in the JSON: past 2^53 a number
  // would lose digits in many readers), and the seed's tick it began at.
  std::string seed;
  int64_t firstTick = 0;
  int64_t ticks = 0;
  int64_t tries = 0;
  double seconds = 0;
  bool finished = false;  // the run has ended (false: a snapshot while it runs)
  // The Directed mode ("mode": "Directed"; its tries are directed trials):
  // the trials that found hits, the ending size, the hits the filter rejected.
  bool directed = false;
  int64_t clusters = 0;
  int ending = 0;
  int64_t faults = 0;
};

// The statistics as one JSON object; with `run`, a "run" member besides.
std::string RunStatsJson(const RunStats& stats, const StatsRunInfo* run = nullptr);

// The JSON written to `path` whole: a reader never sees part of it.
Status WriteRunStatsJson(const std::string& path, const RunStats& stats, const StatsRunInfo* run = nullptr);

}  // namespace qz

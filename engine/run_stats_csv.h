// SPDX-License-Identifier: GPL-3.0-or-later
// The run's statistics as CSV (UTF-8), one count a row:
// chart,row,column,count (e.g. "hexagrams,s,9,40": hexagram 9 of spades, 40 times).
#pragma once

#include <string>

#include "run_stats.h"

namespace qz {

std::string RunStatsCsv(const RunStats& stats);

}  // namespace qz

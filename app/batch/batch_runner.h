// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch as a library: the program's engine run without windows. Nothing
// here prints or exits; the hooks carry what the caller shows.
#pragma once

#include <string>

#include "batch_options.h"
#include "batch_report.h"

namespace qz::batch {

Outcome Run(const Options& options, const Hooks& hooks);

// The progress line and the summary as the program prints them.
std::string ProgressLine(const Totals& totals);
std::string SummaryLine(const Totals& totals);

}  // namespace qz::batch

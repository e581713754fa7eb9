// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that describe the filter settings in the main window.
#pragma once

#include <optional>
#include <vector>

#include "text.h"

namespace qz {

struct Engine;

std::vector<Text> FormatFilterSummary(const Engine& e);

// The parts of the summary's first line: the generation and variant modes as
// the settings name them, and the L(F) threshold while that condition is on.
// The windows put the modes' names in their own language into it.
struct FilterSummaryHead {
  Text generatorMethod;
  Text variantMode;
  std::optional<int> transitLimit;
};
FilterSummaryHead SummaryHead(const Engine& e);
// "GM:<method>, RV:<mode>", then "; L(F) <=<limit>" when there is one: the
// first line of FormatFilterSummary.
Text FormatSummaryHead(const FilterSummaryHead& head);

}  // namespace qz

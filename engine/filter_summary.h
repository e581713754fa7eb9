// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that describe the filter settings in the main window.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "settings.h"
#include "text.h"

namespace qz {

std::vector<Text> FormatFilterSummary(const Settings& settings, const DeckInfo& deck);

// The parts of the summary's first line: the generation and variant modes as
// the settings name them, and the L(F) threshold while that condition is on.
// The windows put the modes' names in their own language into it.
struct FilterSummaryHead {
  GeneratorMethod generatorMethod = GeneratorMethod::kRandom;
  VariantMode variantMode = VariantMode::kOne;
  std::optional<int> transitLimit;
};
FilterSummaryHead SummaryHead(const Settings& settings);
// "GM:<method>, RV:<mode>", then "; L(F) <=<limit>" when there is one: the
// first line of FormatFilterSummary, the modes named as qzc.cfg names them,
// or as `methodName` and `modeName` give when not empty.
Text FormatSummaryHead(const FilterSummaryHead& head, std::string_view methodName = {}, std::string_view modeName = {});

}  // namespace qz

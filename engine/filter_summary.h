// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that describe the filter settings in the main window.
#pragma once

#include <vector>

#include "settings.h"
#include "text.h"

namespace qz {

std::vector<Text> FormatFilterSummary(const Settings& settings, const DeckInfo& deck);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The lines that describe the filter settings in the main window.
#pragma once

#include <vector>

#include "text.h"

namespace qz {

struct Engine;

std::vector<Text> FormatFilterSummary(const Engine& e);

}  // namespace qz

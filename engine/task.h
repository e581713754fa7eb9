// SPDX-License-Identifier: GPL-3.0-or-later
// The task text and its parsed template.
#pragma once

#include <cstdint>

#include "text.h"

namespace qz {

inline constexpr int kMaxTokens = 100;

struct TaskTemplate {
  int32_t tokenCount = 0;               // K fixed tokens
  char tokens[kMaxTokens + 1][2] = {};  // 1-based
  int32_t tokenSegment[kMaxTokens + 1] = {};
  int32_t tokenOffset[kMaxTokens + 1] = {};
  int32_t gapCount = 0;                        // M gap tokens
  int32_t segmentLength[kMaxTokens + 1] = {};  // 0..M
  int32_t tokenPosition[kMaxTokens + 1] = {};  // set by the variant picked
};

Text StripBlanks(const Text& text);
// Fills `tt` from the task text; returns true when the stripped text is empty
// (the template is then left as it was).
bool ParseTaskTemplate(const Text& text, TaskTemplate& tt);

}  // namespace qz

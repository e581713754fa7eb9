// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's captions, made of the engine's counts in the language
// shown: the English ones as the window always wrote them, the numbers in the
// digits the language writes (ShownNumber).
#pragma once

#include <QString>
#include <cstdint>

#include "card_grid.h"

// "Results: ( RN / CN = 12 / 3000 )"
QString ResultsCaptionText(int64_t rn, int64_t cn);
// "Filtered: 5"
QString FilteredCaptionText(int64_t filtered);
// "Task ( L = 2 / 36 )"
QString TaskCaptionText(const qz::TaskLength& length);
// "Variants : 630"; empty while the placements are stale.
QString VariantsLabelText(bool ready, int64_t count);
// The clear-at-threshold box: "Clear at RN > 5000", the digits ungrouped in
// every language, as the threshold is typed.
QString ClearCaptionText(int64_t threshold);

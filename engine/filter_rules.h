// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that bring the filter settings in line with the line assignment
// and the SM pattern, shared by the filter dialog and the batch runner.
#pragma once

#include "settings.h"
#include "status.h"
#include "text.h"

namespace qz {

// What opening the filter dialog does to the settings: the line assignment is
// checked; while it is incomplete the SM pattern test, the search in the
// pattern and the hex balance test are off; the search needs the SM pattern
// test; and a line position that can never be balanced is not selected.
void NormalizeFilterSettings(Settings& s, DeckInfo& deck);

// The SM pattern test and the hex balance test need a complete line
// assignment (checked by CheckLineAssignment); the search in the pattern needs
// the SM pattern test as well.
bool LineTestsPossible(const DeckInfo& deck);
bool PatternSearchPossible(const Settings& s, const DeckInfo& deck);

// True when the pattern marks the rank of line `line`'s first target (line
// 1..6) static in more than two suits or mobile in more than two: that line
// can never hold two solid and two broken lines, so its box is disabled.
bool BalanceLineBlocked(const Settings& s, const DeckInfo& deck, int line);

// The filter settings as the filter dialog sets them. Switching the SM pattern
// test off switches the search in the pattern off with it.
void SetVariantMode(Settings& s, VariantMode mode);
void SetGeneratorMethod(Settings& s, GeneratorMethod method);
void SetTransitFilter(Settings& s, bool on);
void SetSmFilter(Settings& s, bool on);
void SetPatternSearch(Settings& s, bool on);
void SetHexBalanceFilter(Settings& s, bool on);
void SetBalanceLine(Settings& s, int line, bool on);  // line 1..6

// A click on a cell of the SM pattern (suit 1..4, rank 1..12): either, then
// static, then mobile, then either again. Returns the cell's new value.
int CyclePatternCell(Settings& s, int suit, int rank);

// The transit limit L(F) from an integer as typed (ParseTypedInteger): a
// negative number is 0, and anything beyond 255 is 255 (the limit is one byte,
// and a larger one passes every result anyway). Text that is no integer is
// refused and the limit kept.
Status SetTransitLimit(Settings& s, const Text& typed);

// The shuffle depth as typed: digits alone that fit in 32 bits are taken;
// anything else (empty, a sign, a blank, too large) sets the default depth.
// Returns whether the typed text was taken.
bool SetShuffleDepth(Settings& s, const Text& typed);

}  // namespace qz

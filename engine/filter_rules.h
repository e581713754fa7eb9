// The rules that bring the filter settings in line with the line assignment
// and the SM pattern, shared by the filter dialog and the batch runner.
#pragma once

namespace qz {

struct Engine;

// What opening the filter dialog does to the settings: the line assignment is
// checked; while it is incomplete the SM pattern test, the search in the
// pattern and the hex balance test are off; the search needs the SM pattern
// test; and a line position that can never be balanced is not selected.
void NormalizeFilterSettings(Engine& e);

// True when the pattern marks the rank of line `line`'s first target (line
// 1..6) static in more than two suits or mobile in more than two: that line
// can never hold two solid and two broken lines, so its box is disabled.
bool BalanceLineBlocked(const Engine& e, int line);

}  // namespace qz

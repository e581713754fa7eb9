// What the main window does after the Options dialog has closed.
#pragma once

#include "settings.h"

namespace qz {

// The settings the Options dialog may change that decide the deck and the lines.
struct OptionsSnapshot {
  Text notationName, rankLetters;
  LineAssignment lineAssignment;
};

OptionsSnapshot TakeOptionsSnapshot(const Engine& e);

// Brings the SM filter, the pattern search columns, the card grid and the task
// in line with the ranks and the line assignment the dialog left behind.
// Returns false (and touches nothing) when nothing changed.
bool ApplyOptionsChange(Engine& e, const OptionsSnapshot& before);

}  // namespace qz

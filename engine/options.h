// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog's rules: its working copy of the ranks in use and the
// line assignment, the result output settings, and what the main window does
// after the dialog has closed.
#pragma once

#include <array>

#include "settings.h"
#include "status.h"

namespace qz {

// The dialog's working copy, by valency number 1..12 (index 0 = valency 1)
// and suit 1..4. A rank not in use is always at home.
struct OptionsWork {
  std::array<bool, 12> rankInUse{};
  std::array<RankPlace, 12> place{};
  std::array<bool, 4> suitInUse{true, true, true, true};
};

// A rank's place when it stands on no target.
inline constexpr RankPlace kHome{};

// The ranks in use in the working copy.
int CountInUse(const OptionsWork& w);
// The line assignment the working copy shows: each target holds the first
// valency standing on it, 0 when none.
LineAssignment AssignmentOf(const OptionsWork& w);
// Whether a rank in use stands on target t of line n.
bool TargetHeld(const OptionsWork& w, int line, int target);
// Ranks in use still at home.
int UnassignedRanks(const OptionsWork& w);
// Every rank in use placed and every line's first target held.
bool AssignmentComplete(const OptionsWork& w);
// The letters of the ranks in use, in the order of the valency scale.
Text RanksInUse(const OptionsWork& w, const Text& valencyScale);
Text SuitsInUse(const OptionsWork& w, const Text& suitScale);

// Puts a rank on a place; a rank that stood on that target before goes home.
void PlaceRank(OptionsWork& w, int valency, RankPlace place);
// Stands each rank in use of an assignment on its target, lines 1 to 6 and
// targets 1, 2 in turn; the ranks it does not name stay where they are.
void PlaceAssignment(OptionsWork& w, const LineAssignment& a);

// The result output settings.
void SetMarkTransits(Settings& s, bool on);
void SetMarkStatic(Settings& s, int marks);  // 0 unmarked, 1 by !, 2 by [ ]
void SetDeleteSpaces(Settings& s, bool on);
// The threshold as typed (ParseTypedInteger); text that is no 32-bit integer
// is refused and the threshold kept.
Status SetClearThreshold(Settings& s, const Text& typed);
void SetAutosaveAll(Settings& s, bool on);
void SetAutosaveFiltered(Settings& s, bool on);
void SetClearAtThreshold(Settings& s, bool on);

// The settings the Options dialog may change that decide the deck and the lines.
struct OptionsSnapshot {
  Notation notation = Notation::kRu;
  Text rankLetters;
  LineAssignment lineAssignment;
};

// Everything the dialog changes while it is open (the settings and the deck's
// derived values): taken as it opens, put back when it is cancelled, so that
// only Ok keeps what was done in it.
struct OptionsBackup {
  Settings settings;
  DeckInfo deck;
};

}  // namespace qz

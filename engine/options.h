// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog's rules: its working copy of the ranks in use and the
// line assignment, the result output settings, and what the main window does
// after the dialog has closed.
#pragma once

#include <array>

#include "settings.h"
#include "status.h"

namespace qz {

struct Engine;

// The dialog's working copy, by valency number 1..12 (index 0 = valency 1)
// and suit 1..4. A rank not in use is always at home.
struct OptionsWork {
  std::array<bool, 12> rankInUse{};
  std::array<RankPlace, 12> place{};
  std::array<bool, 4> suitInUse{true, true, true, true};
};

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

// Creating the dialog: no rank in use yet, every suit; the working suits are
// the notation's.
OptionsWork StartOptions(Engine& e);
// Opening the dialog: the working copy read from the settings (ranks in use,
// their places), the working ranks and suits and the validity brought in line.
void OpenOptions(Engine& e, OptionsWork& w);
// A rank checked or unchecked; an unchecked rank goes home and leaves its target.
void SetOptionsRankInUse(Engine& e, OptionsWork& w, int valency, bool on);
// A rank moved to a place, the assignment and its validity written back.
void MoveOptionsRank(Engine& e, OptionsWork& w, int valency, RankPlace place);
// The assignment and its validity written back from the working copy.
void StoreOptionsAssignment(Engine& e, const OptionsWork& w);
// "Reset to default": the notation the dialog shows, its default ranks, every
// suit, the default line assignment.
void ResetOptions(Engine& e, OptionsWork& w, Notation n);
// Closing the dialog: the ranks and suits in use and the assignment taken,
// the deck recounted.
void CloseOptions(Engine& e, const OptionsWork& w);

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
  Text notationName, rankLetters;
  LineAssignment lineAssignment;
};

OptionsSnapshot TakeOptionsSnapshot(const Engine& e);

// Everything the dialog changes while it is open (the settings and the deck's
// derived values): taken as it opens, put back when it is cancelled, so that
// only Ok keeps what was done in it.
struct OptionsBackup {
  Settings settings;
  DeckInfo deck;
};
OptionsBackup TakeOptionsBackup(const Engine& e);
void RestoreOptions(Engine& e, const OptionsBackup& backup);

// Brings the SM filter, the pattern search columns, the card grid and the task
// in line with the ranks and the line assignment the dialog left behind.
// Returns false (and touches nothing) when nothing changed.
bool ApplyOptionsChange(Engine& e, const OptionsSnapshot& before);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>

#include "typed_number.h"

namespace qz {

// Keeps the dialog's working copy consistent while ranks move between home and the targets, two on
// each of six lines, and translates it to and from a LineAssignment. The flags of the ranks in use
// must be set before PlaceAssignment, which skips the others; its moves go through PlaceRank,
// which empties a target before filling it. The setters at the end write straight into Settings
// instead.
int CountInUse(const OptionsWork& w) { return int(std::count(w.rankInUse.begin(), w.rankInUse.end(), true)); }

LineAssignment AssignmentOf(const OptionsWork& w) {
  LineAssignment a{};
  for (int n = 1; n <= 6; ++n)
    for (int t = 1; t <= 2; ++t)
      for (int k = 1; k <= 12; ++k)
        if (w.place[size_t(k - 1)] == RankPlace{n, t}) {
          a[size_t(n - 1)][size_t(t - 1)] = k;
          break;
        }
  return a;
}

bool TargetHeld(const OptionsWork& w, int line, int target) {
  for (size_t k = 0; k < 12; ++k)
    if (w.rankInUse[k] && w.place[k] == RankPlace{line, target}) return true;
  return false;
}

int UnassignedRanks(const OptionsWork& w) {
  int unassigned = 0;
  for (size_t k = 0; k < 12; ++k) unassigned += w.rankInUse[k] && w.place[k].home() ? 1 : 0;
  return unassigned;
}

// A rank not in use stands at home and no two ranks share a target, so the
// rule for the settings' assignment holds for the working copy as well.
bool AssignmentComplete(const OptionsWork& w) { return LineAssignmentComplete(AssignmentOf(w), CountInUse(w)); }

Text RanksInUse(const OptionsWork& w, const Text& valencyScale) {
  Text ranks;
  // A scale shorter than twelve letters ends the loop early; ranks beyond it add nothing.
  for (size_t k = 0; k < 12 && k < valencyScale.size(); ++k)
    if (w.rankInUse[k]) ranks += valencyScale[k];
  return ranks;
}

Text SuitsInUse(const OptionsWork& w, const Text& suitScale) {
  Text suits;
  for (size_t s = 0; s < 4 && s < suitScale.size(); ++s)
    if (w.suitInUse[s]) suits += suitScale[s];
  return suits;
}

void PlaceRank(OptionsWork& w, int valency, RankPlace place) {
  // Home holds many ranks, so only a real target is cleared; a rank already there goes home too,
  // until the last line puts it back.
  if (!place.home())
    for (RankPlace& other : w.place)
      if (other == place) other = kHome;
  w.place[size_t(valency - 1)] = place;
}

void PlaceAssignment(OptionsWork& w, const LineAssignment& a) {
  for (int n = 1; n <= 6; ++n)
    for (int t = 1; t <= 2; ++t) {
      const int32_t v = a[size_t(n - 1)][size_t(t - 1)];
      // An empty target's 0 fails the range test. A valency named twice ends on its later target.
      if (v >= 1 && v <= 12 && w.rankInUse[size_t(v - 1)]) PlaceRank(w, v, {n, t});
    }
}

void SetMarkTransits(Settings& s, bool on) { s.markTransits = on ? 1 : 0; }
void SetMarkStatic(Settings& s, int marks) { s.markStatic = marks; }
void SetDeleteSpaces(Settings& s, bool on) { s.deleteSpaces = on ? 1 : 0; }
Status SetClearThreshold(Settings& s, const Text& typed) { return ParseTypedInteger(typed, s.clearThreshold); }
void SetAutosaveAll(Settings& s, bool on) { s.autosaveAll = on ? 1 : 0; }
void SetAutosaveFiltered(Settings& s, bool on) { s.autosaveFiltered = on ? 1 : 0; }
void SetClearAtThreshold(Settings& s, bool on) { s.clearAtThreshold = on ? 1 : 0; }

}  // namespace qz

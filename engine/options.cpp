// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "notation.h"
#include "typed_number.h"
#include "variants.h"

namespace qz {

namespace {

constexpr RankPlace kHome{};

int CountInUse(const OptionsWork& w) { return int(std::count(w.rankInUse.begin(), w.rankInUse.end(), true)); }

}  // namespace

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
  if (!place.home())
    for (RankPlace& other : w.place)
      if (other == place) other = kHome;
  w.place[size_t(valency - 1)] = place;
}

void PlaceAssignment(OptionsWork& w, const LineAssignment& a) {
  for (int n = 1; n <= 6; ++n)
    for (int t = 1; t <= 2; ++t) {
      const int32_t v = a[size_t(n - 1)][size_t(t - 1)];
      if (v >= 1 && v <= 12 && w.rankInUse[size_t(v - 1)]) PlaceRank(w, v, {n, t});
    }
}

OptionsWork StartOptions(Engine& e) {
  e.deck.workSuits = e.deck.suitScale;
  return {};
}

void OpenOptions(Engine& e, OptionsWork& w) {
  // Any rank taken out of use or into it makes the variants stale.
  bool changed = CountInUse(w) > 0;
  w.rankInUse = {};
  w.place = {};
  for (char letter : e.settings.rankLetters) {
    const int k = LetterPosition(letter, e.deck.valencyScale);
    if (k >= 1 && k <= 12) {
      w.rankInUse[size_t(k - 1)] = true;
      changed = true;
    }
  }
  PlaceAssignment(w, e.settings.lineAssignment);
  e.deck.workSuits = e.deck.suitScale;
  e.deck.workRanks = RanksInUse(w, e.deck.valencyScale);
  e.deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
  if (changed) e.MarkVariantsStale();
}

void SetOptionsRankInUse(Engine& e, OptionsWork& w, int valency, bool on) {
  w.rankInUse[size_t(valency - 1)] = on;
  if (!on) {
    w.place[size_t(valency - 1)] = kHome;
    e.settings.lineAssignment = AssignmentOf(w);
  }
  e.deck.workRanks = RanksInUse(w, e.deck.valencyScale);
  e.deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
  e.MarkVariantsStale();
}

void MoveOptionsRank(Engine& e, OptionsWork& w, int valency, RankPlace place) {
  PlaceRank(w, valency, place);
  StoreOptionsAssignment(e, w);
}

void StoreOptionsAssignment(Engine& e, const OptionsWork& w) {
  e.settings.lineAssignment = AssignmentOf(w);
  e.deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
}

void ResetOptions(Engine& e, OptionsWork& w, Notation n) {
  e.MarkVariantsStale();
  for (size_t k = 0; k < 12; ++k) {
    w.rankInUse[k] = k >= 3;
    if (!w.rankInUse[k]) w.place[k] = kHome;
  }
  w.suitInUse = {true, true, true, true};
  UseNotation(e.settings, e.deck, n);
  UseDefaultDeck(e.settings, e.deck);
  e.settings.lineAssignment = DefaultLineAssignment();
  PlaceAssignment(w, e.settings.lineAssignment);
  e.deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
}

void CloseOptions(Engine& e, const OptionsWork& w) {
  e.deck.workRanks = RanksInUse(w, e.deck.valencyScale);
  e.deck.workSuits = SuitsInUse(w, e.deck.suitScale);
  e.settings.rankLetters = e.deck.workRanks;
  e.deck.suitsInUse = e.deck.workSuits;
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  e.settings.lineAssignment = AssignmentOf(w);
}

void SetMarkTransits(Settings& s, bool on) { s.markTransits = on ? 1 : 0; }
void SetMarkStatic(Settings& s, int marks) { s.markStatic = marks; }
void SetDeleteSpaces(Settings& s, bool on) { s.deleteSpaces = on ? 1 : 0; }
Status SetClearThreshold(Settings& s, const Text& typed) { return ParseTypedInteger(typed, s.clearThreshold); }
void SetAutosaveAll(Settings& s, bool on) { s.autosaveAll = on ? 1 : 0; }
void SetAutosaveFiltered(Settings& s, bool on) { s.autosaveFiltered = on ? 1 : 0; }
void SetClearAtThreshold(Settings& s, bool on) { s.clearAtThreshold = on ? 1 : 0; }

OptionsSnapshot TakeOptionsSnapshot(const Engine& e) {
  return {e.settings.notationName, e.settings.rankLetters, e.settings.lineAssignment};
}

OptionsBackup TakeOptionsBackup(const Engine& e) { return {e.settings, e.deck}; }

void RestoreOptions(Engine& e, const OptionsBackup& backup) {
  e.settings = backup.settings;
  e.deck = backup.deck;
}

// The pattern and the hex balance were chosen for the old ranks and lines.
// The search in the pattern goes too: left on over an empty pattern it would
// count every converged chain and write none.
static void ClearSmFilter(Settings& s) {
  std::memset(s.smPattern, 0, sizeof s.smPattern);
  s.smFilterOn = 0;
  s.patternSearchOn = 0;
  s.hexBalanceFilterOn = 0;
  std::memset(s.hexBalanceLines, 0, sizeof s.hexBalanceLines);
}

bool ApplyOptionsChange(Engine& e, const OptionsSnapshot& before) {
  if (e.settings.notationName == before.notationName && e.settings.rankLetters == before.rankLetters &&
      SameLineAssignment(e.settings.lineAssignment, before.lineAssignment))
    return false;

  ClearSmFilter(e.settings);
  e.smColumns = CompactSmPattern(e.settings, e.deck);
  CheckLineAssignment(e.settings, e.deck);
  e.MarkVariantsStale();
  BuildCardGrid(e, false);
  if (e.settings.rankLetters.size() != before.rankLetters.size()) ClearTask(e);
  // SetTaskText rebuilds preparedChain from the new deckText even when the text
  // converts to itself ("** "): the old chain holds the old deck's letters.
  SetTaskText(e, ConvertTaskText(e.settings, e.deck, e.task));
  UpdateTaskCaption(e);
  return true;
}

}  // namespace qz

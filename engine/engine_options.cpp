// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's side of the Options dialog: the working copy read from and
// written back to the settings and the deck.
#include <cstring>

#include "engine.h"
#include "notation.h"
#include "options.h"
#include "variants.h"

namespace qz {

OptionsWork Engine::StartOptions() { return {}; }

void Engine::OpenOptions(OptionsWork& w) {
  // Any rank taken out of use or into it makes the variants stale.
  bool changed = CountInUse(w) > 0;
  w.rankInUse = {};
  w.place = {};
  for (char letter : settings.rankLetters) {
    const int k = LetterPosition(letter, deck.valencyScale);
    if (k >= 1 && k <= 12) {
      w.rankInUse[size_t(k - 1)] = true;
      changed = true;
    }
  }
  PlaceAssignment(w, settings.lineAssignment);
  deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
  if (changed) MarkVariantsStale();
}

void Engine::SetOptionsRankInUse(OptionsWork& w, int valency, bool on) {
  w.rankInUse[size_t(valency - 1)] = on;
  if (!on) {
    w.place[size_t(valency - 1)] = kHome;
    settings.lineAssignment = AssignmentOf(w);
  }
  deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
  MarkVariantsStale();
}

void Engine::MoveOptionsRank(OptionsWork& w, int valency, RankPlace place) {
  PlaceRank(w, valency, place);
  StoreOptionsAssignment(w);
}

void Engine::StoreOptionsAssignment(const OptionsWork& w) {
  settings.lineAssignment = AssignmentOf(w);
  deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
}

void Engine::ResetOptions(OptionsWork& w, Notation n) {
  MarkVariantsStale();
  for (size_t k = 0; k < 12; ++k) {
    w.rankInUse[k] = k >= 3;
    if (!w.rankInUse[k]) w.place[k] = kHome;
  }
  w.suitInUse = {true, true, true, true};
  UseNotation(settings, deck, n);
  UseDefaultDeck(settings, deck);
  settings.lineAssignment = DefaultLineAssignment();
  PlaceAssignment(w, settings.lineAssignment);
  deck.lineAssignmentValid = AssignmentComplete(w) ? 1 : 0;
}

void Engine::CloseOptions(const OptionsWork& w) {
  settings.rankLetters = RanksInUse(w, deck.valencyScale);
  deck.suitsInUse = SuitsInUse(w, deck.suitScale);
  RecountDeck(settings, deck);
  BuildDeckText(settings, deck);
  settings.lineAssignment = AssignmentOf(w);
}

OptionsSnapshot Engine::TakeOptionsSnapshot() const {
  return {settings.notation, settings.rankLetters, settings.lineAssignment};
}

OptionsBackup Engine::TakeOptionsBackup() const { return {settings, deck}; }

void Engine::RestoreOptions(const OptionsBackup& backup) {
  settings = backup.settings;
  deck = backup.deck;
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

bool Engine::ApplyOptionsChange(const OptionsSnapshot& before) {
  if (settings.notation == before.notation && settings.rankLetters == before.rankLetters &&
      SameLineAssignment(settings.lineAssignment, before.lineAssignment))
    return false;

  ClearSmFilter(settings);
  smColumns = CompactSmPattern(settings, deck);
  CheckLineAssignment(settings, deck);
  MarkVariantsStale();
  BuildCardGrid(false);
  if (settings.rankLetters.size() != before.rankLetters.size()) ClearTask();
  // SetTaskText rebuilds preparedChain from the new deckText even when the text
  // converts to itself ("** "): the old chain holds the old deck's letters.
  SetTaskText(ConvertTaskText(settings, deck, task));
  UpdateTaskCaption();
  return true;
}

}  // namespace qz

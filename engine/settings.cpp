// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "engine.h"

namespace qz {

LineAssignment DefaultLineAssignment() {
  // Lines 1..6: 9 and 7, 6 and 8, X, Q and J, K, A (valency numbers).
  return {{{7, 5}, {4, 6}, {8, 0}, {10, 9}, {11, 0}, {12, 0}}};
}

int LetterPosition(char letter, const Text& text) {
  const auto p = text.find(letter);
  return p == Text::npos ? 0 : int(p) + 1;
}

int RankOfValency(const Settings& s, const DeckInfo& deck, int v) {
  if (v <= 0 || v > int(deck.valencyScale.size())) return 0;
  return LetterPosition(deck.valencyScale[size_t(v - 1)], s.rankLetters);
}
int RankOfValency(const Engine& e, int v) { return RankOfValency(e.settings, e.deck, v); }

RankPlace TargetOfRank(const Settings& s, const DeckInfo& deck, int rank) {
  for (int t = 1; t <= 2; ++t)
    for (int n = 1; n <= 6; ++n) {
      const int32_t v = s.lineAssignment[size_t(n - 1)][size_t(t - 1)];
      if (v != 0 && RankOfValency(s, deck, v) == rank) return {n, t};
    }
  return {};
}
RankPlace TargetOfRank(const Engine& e, int rank) { return TargetOfRank(e.settings, e.deck, rank); }

void RecountDeck(Engine& e) {
  e.deck.rankCount = int(e.settings.rankLetters.size());
  e.deck.suitCount = int(e.deck.suitsInUse.size());
  e.deck.deckSize = e.deck.rankCount * e.deck.suitCount;
}

void BuildDeckText(Engine& e) {
  Text t;
  t.reserve(e.settings.rankLetters.size() * e.deck.suitsInUse.size() * 3);
  for (char s : e.deck.suitsInUse)
    for (char r : e.settings.rankLetters) {
      t += r;
      t += s;
      t += ' ';
    }
  e.deck.deckText = std::move(t);
}

bool LineAssignmentComplete(const LineAssignment& a, int ranks) {
  int filled = 0;
  bool firstTargets = true;
  for (const auto& line : a) {
    if (line[0] == 0) firstTargets = false;
    filled += (line[0] != 0) + (line[1] != 0);
  }
  return firstTargets && filled == ranks;
}

void CheckLineAssignment(const Settings& s, DeckInfo& deck) {
  deck.lineAssignmentValid = LineAssignmentComplete(s.lineAssignment, deck.rankCount) ? 1 : 0;
}
void CheckLineAssignment(Engine& e) { CheckLineAssignment(e.settings, e.deck); }

}  // namespace qz

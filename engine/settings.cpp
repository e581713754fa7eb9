// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

namespace qz {

// A valency number counts from 1 along the scale, so 7 is the 9 of "3456789XJQKA", and 0 leaves a
// target empty. Nine targets are filled, as many as the default deck has ranks, which
// LineAssignmentComplete asks for.
LineAssignment DefaultLineAssignment() {
  // Lines 1..6: 9 and 7, 6 and 8, X, Q and J, K, A (valency numbers).
  return {{{7, 5}, {4, 6}, {8, 0}, {10, 9}, {11, 0}, {12, 0}}};
}

int LetterPosition(char letter, const Text& text) {
  const auto p = text.find(letter);
  return p == Text::npos ? 0 : int(p) + 1;
}

// Goes through the letter: v picks it from the scale, then its place in rankLetters is looked up.
// In Latin notation v = 7 picks 9, the fourth of "6789XJQKA", so the result is 4.
int RankOfValency(const Settings& settings, const DeckInfo& deck, int v) {
  if (v <= 0 || v > int(deck.valencyScale.size())) return 0;
  return LetterPosition(deck.valencyScale[size_t(v - 1)], settings.rankLetters);
}

RankPlace TargetOfRank(const Settings& settings, const DeckInfo& deck, int rank) {
  for (int t = 1; t <= 2; ++t)
    for (int n = 1; n <= kHexagramLines; ++n) {
      const int32_t v = settings.lineAssignment[size_t(n - 1)][size_t(t - 1)];
      // RankOfValency also gives 0 for an empty target, so without the test of v a rank of 0 would
      // match one.
      if (v != 0 && RankOfValency(settings, deck, v) == rank) return {n, t};
    }
  return {};
}

void RecountDeck(const Settings& settings, DeckInfo& deck) {
  deck.rankCount = int(settings.rankLetters.size());
  deck.suitCount = int(deck.suitsInUse.size());
  deck.deckSize = deck.rankCount * deck.suitCount;
}

void BuildDeckText(const Settings& settings, DeckInfo& deck) {
  Text t;
  // Three bytes a card, for rank, suit and blank: 108 for 36 cards.
  t.reserve(settings.rankLetters.size() * deck.suitsInUse.size() * 3);
  for (char s : deck.suitsInUse)
    for (char r : settings.rankLetters) {
      t += r;
      t += s;
      t += ' ';
    }
  deck.deckText = std::move(t);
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

// Compares with deck.rankCount, so after a change of ranks RecountDeck must run first.
void CheckLineAssignment(const Settings& settings, DeckInfo& deck) {
  deck.lineAssignmentValid = LineAssignmentComplete(settings.lineAssignment, deck.rankCount) ? 1 : 0;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a chain against the deck in use, shared by the engine tests and
// the fuzz targets (no test framework here: each returns what is wrong).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "chain.h"
#include "engine.h"

namespace qz::test {

// Empty when the chain holds each card of the deck once, each entry's indices
// name its letters and each entry's slot is its position; else what is wrong.
inline std::string DeckPermutationFault(const Engine& e, const Chain& c) {
  std::vector<Text> cards, deck;
  for (int i = 0; i <= c.last; ++i) {
    const Entry& at = c.cards[i];
    const int r = c.rankIndex[i], s = c.suitIndex[i];
    const std::string where = "position " + std::to_string(i);
    if (r < 1 || size_t(r) > e.settings.rankLetters.size() || at.rank != uint8_t(e.settings.rankLetters[size_t(r - 1)]))
      return where + ": rank index " + std::to_string(r) + " does not name its rank letter";
    if (s < 1 || size_t(s) > e.deck.suitsInUse.size() || at.suit != uint8_t(e.deck.suitsInUse[size_t(s - 1)]))
      return where + ": suit index " + std::to_string(s) + " does not name its suit letter";
    if (at.slot != i) return where + ": slot " + std::to_string(at.slot);
    cards.push_back({char(at.rank), char(at.suit)});
  }
  for (size_t i = 0; i + 1 < e.deck.deckText.size(); i += 3) deck.push_back(e.deck.deckText.substr(i, 2));
  std::sort(cards.begin(), cards.end());
  std::sort(deck.begin(), deck.end());
  if (cards != deck) return "the cards are not those of the deck, each once: " + ChainCards(c);
  return {};
}

}  // namespace qz::test

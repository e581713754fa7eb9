// SPDX-License-Identifier: GPL-3.0-or-later
// What the result view draws of one result: its cards, the steps of its fold,
// its transits and L(F), its hexagram sets with their balance and weights.
// Everything is computed from the block's head and chain lines under the
// engine's settings and task, by the engine's own rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chain.h"
#include "hexagram.h"
#include "result_text.h"
#include "text.h"

namespace qz {

class ResultList;

struct PictureCard {
  char rank = 0;             // letter of the notation in use
  char suit = 0;             // letter of the notation in use
  int suitOfScale = 0;       // 1-based position of the suit in the notation's scale (spades, diamonds, clubs, hearts)
  bool fixedByTask = false;  // the current task names this card at this place
  bool isStatic = false;     // never the middle card of a step
  bool transit = false;      // a transit: it closes a fold segment
  int middleCount = 0;       // steps with this card in the middle
  int removedAt = 0;         // 1-based step that removed it; 0: it stays
};

struct PictureHexagram {
  char suit = 0;
  int number = 0;
  LineValues lines{};                             // line 1 first; 1 solid
  std::array<bool, kHexagramLines> changeable{};  // its second rank's card is static
};

struct PictureHexSet {
  std::array<int, kHexagramLines> solid{};        // solid lines at each position
  std::array<Text, kHexagramLines> balanceMarks;  // "--" .. "++"
  std::vector<PictureHexagram> rows;              // one per suit in use (at most four)
  std::array<Text, kMaxSuits> weights;            // "0.67", one per row
};

struct ResultPicture {
  Text headLine;  // as the engine writes it
  std::vector<PictureCard> cards;
  std::vector<FoldStep> steps;
  bool converged = false;
  int transitCount = 0;        // L(F)
  Text foldSegments;           // "F(2)=5:2", as the last result line writes it
  bool linesComplete = false;  // the line assignment is complete: hexagrams are drawn
  PictureHexSet first;
  std::optional<PictureHexSet> second;  // the rebalanced set, when the balancing did not fail
  const PictureHexSet& weighted() const { return second ? *second : first; }
};

// The picture of the block whose head and chain lines are `lines`, the cards
// that `task` fixes marked; false when they are no result block under these
// settings and deck.
bool BuildResultPicture(const Settings& settings, const DeckInfo& deck, const Text& task,
                        std::span<const std::string_view> lines, ResultPicture& picture);
// The picture of the result that holds line `item` of `list`.
bool PictureOfListLine(const Settings& settings, const DeckInfo& deck, const Text& task, const ResultList& list,
                       int64_t item, ResultPicture& picture);
// Positions (0-based, in the chain as drawn) of the cards left after `step`
// steps (0: the whole chain).
std::vector<int> CardsAfterStep(const ResultPicture& picture, int step);

}  // namespace qz

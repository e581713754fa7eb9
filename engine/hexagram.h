// SPDX-License-Identifier: GPL-3.0-or-later
// The four hexagrams of a result, their rebalancing, numbers and weights.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chain.h"
#include "deck_size.h"
#include "settings.h"
#include "text.h"

namespace qz {

// TrigramOrder[value] = Fu Xi index of the trigram with that line value; its own inverse.
inline constexpr uint8_t TrigramOrder[8] = {7, 3, 5, 1, 6, 2, 4, 0};
// King Wen numbers, entry lower * 8 + upper by Fu Xi indices.
extern const uint8_t HexagramNumbers[64];

// One suit per row in suitsInUse order; index 0 = line 1 (bottom).
struct HexagramSet {
  uint8_t lines[kMaxSuits][kHexagramLines] = {};  // 1 solid, 0 broken
  bool changeable[kMaxSuits][kHexagramLines] = {};
};

using LineValues = std::array<uint8_t, kHexagramLines>;  // line 1 first

// The four hexagrams of a chain: the line assignment names the ranks of each
// line's targets, the deck the suits in use (one row each) and the valency scale.
HexagramSet ComputeHexagramSet(const LineAssignment& assignment, const DeckInfo& deck, const Chain& chain);
std::optional<HexagramSet> RebalanceHexagramSet(const HexagramSet& set);
int HexagramNumber(const LineValues& lines);
// The six lines of hexagram `number` (1..64); all broken for any other number.
LineValues HexagramLines(int number);
Text LinePicture(const LineValues& lines);
// The six lines of one row of the set; `suit` is the 0-based row.
LineValues SuitLines(const HexagramSet& set, int suit);
// Number of solid lines at each position.
std::array<int, kHexagramLines> LineSums(const HexagramSet& set);
std::array<uint8_t, kHexagramLines> BalancedLines(const HexagramSet& set);
// The hex balance as a result shows it between "HB:(" and ")": "-/+/+/-/=/=".
Text HexBalanceMarks(const HexagramSet& set);
Text FormatHexagramLine(const DeckInfo& deck, const HexagramSet& set, const char* suffix);
Text FormatWeights(const DeckInfo& deck, const HexagramSet& set, const char* suffix);

// The same two texts appended to `out`, for the result lines that reuse
// their buffers.
void AppendHexagramLine(Text& out, const DeckInfo& deck, const HexagramSet& set, const char* suffix);
void AppendWeights(Text& out, const DeckInfo& deck, const HexagramSet& set, const char* suffix);

// The hexagram that row `suit` (0-based) of the SM pattern marks on the first
// targets of the six lines: its picture, line 1 first ('1' a mobile rank,
// solid; '0' a static one, broken; '?' undecided), and its number, 0 while a
// line is undecided.
struct PatternHexagram {
  Text picture;
  int number = 0;
};
PatternHexagram PatternRowHexagram(const Settings& settings, const DeckInfo& deck, int suit);

// P values of the four rows, multiplied from line 1 to line 6.
std::array<double, kMaxSuits> HexagramWeights(const HexagramSet& set);
// The hex balance mark of a position with `solid` solid lines (0..4): "--"
// to "++", "=" balanced; empty for any other count.
std::string_view HexBalanceMark(int solid);
// A weight as the result text writes it ("0.67").
Text WeightText(double weight);
}  // namespace qz

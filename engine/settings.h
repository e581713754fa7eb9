// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record, its defaults and the values derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "deck_size.h"
#include "text.h"

namespace qz {

// Six hexagram lines (index 0 = line 1, the bottom), two targets each; a target
// holds a valency number 1..12 (position in valencyScale) or 0 for empty.
using LineAssignment = std::array<std::array<int32_t, 2>, kHexagramLines>;

LineAssignment DefaultLineAssignment();

// The two notations: Cyrillic or Latin rank and suit letters.
enum class Notation { kRu, kEn };

// Alphabets of the two notations (windows-1251).
inline constexpr char kRuValencyScale[] = "3456789X\xC2\xC4\xCA\xD2";
inline constexpr char kEnValencyScale[] = "3456789XJQKA";
inline constexpr char kRuSuitScale[] = "\xEF\xE1\xEA\xF7";
inline constexpr char kEnSuitScale[] = "sdch";
// The ranks of the default deck: the scale from 6 up.
inline constexpr char kRuDefaultRanks[] = "6789X\xC2\xC4\xCA\xD2";
inline constexpr char kEnDefaultRanks[] = "6789XJQKA";
static_assert(std::string_view(kRuValencyScale).substr(3) == kRuDefaultRanks);
static_assert(std::string_view(kEnValencyScale).substr(3) == kEnDefaultRanks);

// How the placements of the gaps are used: one picked for the whole Run, or
// one picked at every tick.
enum class VariantMode : uint8_t { kOne, kMany };

// The mode as qzc.cfg and the windows name it: "One" or "Many".
constexpr std::string_view VariantModeName(VariantMode m) { return m == VariantMode::kMany ? "Many" : "One"; }

// How the chains are drawn: shuffled at random, or laid out card by card
// towards the filter's conditions.
enum class GeneratorMethod : uint8_t { kRandom, kDirected };

// The method as qzc.cfg and the filter summary name it: "Random" or "Directed".
constexpr std::string_view GeneratorMethodName(GeneratorMethod m) {
  return m == GeneratorMethod::kDirected ? "Directed" : "Random";
}

// Shuffles per drawn chain unless the settings say otherwise.
inline constexpr int32_t kDefaultShuffleDepth = 1000;

// The settings that qzc.cfg keeps; the configuration module maps each to its
// key in the file.
struct Settings {
  Text rankLetters = kRuDefaultRanks;  // the ranks in use, in order
  Notation notation = Notation::kRu;   // the notation in use; the file names it Ru or En
  LineAssignment lineAssignment = DefaultLineAssignment();
  int32_t markTransits = 0;       // 1: transits marked by < and >
  int32_t markStatic = 0;         // static elements: 0 unmarked, 1 by !, 2 by [ ]
  int32_t deleteSpaces = 0;       // 1: the chain line without its blanks
  int32_t clearThreshold = 5000;  // "Clear at RN >"
  int32_t shuffleDepth = kDefaultShuffleDepth;
  GeneratorMethod generatorMethod = GeneratorMethod::kRandom;
  VariantMode variantMode = VariantMode::kOne;
  uint8_t transitFilterOn = 0;
  uint8_t transitLimit = 8;  // the largest L(F) that passes
  uint8_t smFilterOn = 1;
  uint8_t smPattern[kMaxSuits][kMaxRanks] = {};  // [suit][rank]: 0 either, 1 static, 2 mobile
  uint8_t autosaveAll = 0;
  uint8_t autosaveFiltered = 1;
  uint8_t clearAtThreshold = 1;
  uint8_t hexBalanceFilterOn = 0;
  uint8_t hexBalanceLines[kHexagramLines] = {};  // 1: that line must be balanced
  uint8_t patternSearchOn = 0;

  bool operator==(const Settings&) const = default;
};

// Where a rank stands: at home (line 0, on no target), or on target 1 or 2 of
// line 1..6.
struct RankPlace {
  int line = 0;
  int target = 0;
  bool home() const { return line == 0; }
  bool operator==(const RankPlace&) const = default;
};

// Values derived from the settings, and the notation's letters.
struct DeckInfo {
  Text valencyScale = kRuValencyScale;
  Text suitScale = kRuSuitScale;
  Text suitsInUse = kRuSuitScale;
  int rankCount = 9;
  int suitCount = 4;
  int deckSize = 36;
  Text deckText;
  uint8_t lineAssignmentValid = 1;
  // The Options dialog's working copies of the ranks and suits in use.
};

// 1-based position of the first occurrence of the letter, 0 when absent.
int LetterPosition(char letter, const Text& text);
// Place among the ranks in use of the rank with valency number v; 0 if none.
int RankOfValency(const Settings& settings, const DeckInfo& deck, int v);
// The deck's counts and its text (every suit in use, rank by rank) from the
// ranks of the settings and the suits in use.
void RecountDeck(const Settings& settings, DeckInfo& deck);
void BuildDeckText(const Settings& settings, DeckInfo& deck);
// Every line's first target filled, and as many targets filled as there are
// ranks in use.
bool LineAssignmentComplete(const LineAssignment& a, int ranks);
// Marks in the deck whether the settings' line assignment is complete.
void CheckLineAssignment(const Settings& settings, DeckInfo& deck);
// Where the rank at place `rank` among the ranks in use stands in the line
// assignment: the first targets of lines 1 to 6 are searched before the
// second targets; home when it stands on none.
RankPlace TargetOfRank(const Settings& settings, const DeckInfo& deck, int rank);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "typed_number.h"

namespace qz {

namespace {

bool RankOverMarked(const Settings& s, const DeckInfo& deck, int rank) {
  int fixed = 0, mobile = 0;
  const int suits = std::min(deck.suitCount, 4);
  for (int k = 0; k < suits; ++k) {
    const uint8_t cell = s.smPattern[k][rank - 1];
    fixed += cell == 1;
    mobile += cell == 2;
  }
  return fixed > 2 || mobile > 2;
}

}  // namespace

bool BalanceLineBlocked(const Settings& s, const DeckInfo& deck, int line) {
  const int ranks = std::min(deck.rankCount, 12);
  for (int r = 1; r <= ranks; ++r)
    if (TargetOfRank(s, deck, r) == RankPlace{line, 1} && RankOverMarked(s, deck, r)) return true;
  return false;
}

bool LineTestsPossible(const DeckInfo& deck) { return deck.lineAssignmentValid == 1; }
bool PatternSearchPossible(const Settings& s, const DeckInfo& deck) {
  return LineTestsPossible(deck) && s.smFilterOn != 0;
}

void NormalizeFilterSettings(Settings& s, DeckInfo& deck) {
  CheckLineAssignment(s, deck);
  if (!LineTestsPossible(deck)) {
    s.smFilterOn = 0;
    s.hexBalanceFilterOn = 0;
    s.patternSearchOn = 0;
  }
  if (s.smFilterOn == 0) s.patternSearchOn = 0;
  for (int n = 1; n <= 6; ++n)
    if (BalanceLineBlocked(s, deck, n)) s.hexBalanceLines[n - 1] = 0;
}

void SetVariantMode(Settings& s, VariantMode mode) { s.variantMode = mode; }
void SetGeneratorMethod(Settings& s, GeneratorMethod method) { s.generatorMethod = method; }
void SetTransitFilter(Settings& s, bool on) { s.transitFilterOn = on ? 1 : 0; }

void SetSmFilter(Settings& s, bool on) {
  s.smFilterOn = on ? 1 : 0;
  if (!on) s.patternSearchOn = 0;
}

void SetPatternSearch(Settings& s, bool on) { s.patternSearchOn = on ? 1 : 0; }
void SetHexBalanceFilter(Settings& s, bool on) { s.hexBalanceFilterOn = on ? 1 : 0; }
void SetBalanceLine(Settings& s, int line, bool on) { s.hexBalanceLines[line - 1] = on ? 1 : 0; }

int CyclePatternCell(Settings& s, int suit, int rank) {
  uint8_t& cell = s.smPattern[suit - 1][rank - 1];
  cell = uint8_t((cell + 1) % 3);
  return cell;
}

Status SetTransitLimit(Settings& s, const Text& typed) {
  int32_t value = 0;
  Status parsed = ParseTypedInteger(typed, value, Overflow::kSaturate);
  if (parsed) s.transitLimit = uint8_t(std::clamp(value, 0, 255));
  return parsed;
}

bool SetShuffleDepth(Settings& s, const Text& typed) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  bool taken = !typed.empty();
  for (char c : typed) {
    if (c < '0' || c > '9' || value > kLargest) {
      taken = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  taken = taken && value <= kLargest;
  s.shuffleDepth = taken ? int32_t(value) : kDefaultShuffleDepth;
  return taken;
}

}  // namespace qz

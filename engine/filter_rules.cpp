// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "directed_run.h"
#include "engine.h"
#include "typed_number.h"

namespace qz {

namespace {

// `rank` counts from 1 while the pattern's columns count from 0. Over at most four suits, cells
// 1,1,1,0 give three static marks and the result true; 1,1,2,2 give two of each and the result
// false.
bool RankOverMarked(const Engine& e, int rank) {
  int fixed = 0, mobile = 0;
  const int suits = std::min(e.deck.suitCount, 4);
  for (int k = 0; k < suits; ++k) {
    const uint8_t cell = e.settings.smPattern[k][rank - 1];
    fixed += cell == 1;
    mobile += cell == 2;
  }
  return fixed > 2 || mobile > 2;
}

}  // namespace

// Finds the rank whose target is place 1 of `line` and tests that rank's marks. If no rank has
// that target, the line is not blocked.
bool BalanceLineBlocked(const Engine& e, int line) {
  const int ranks = std::min(e.deck.rankCount, 12);
  for (int r = 1; r <= ranks; ++r)
    if (TargetOfRank(e.settings, e.deck, r) == RankPlace{line, 1} && RankOverMarked(e, r)) return true;
  return false;
}

// Reads the mark stored in the deck and does not check the assignment again, so
// CheckLineAssignment must have run since the assignment last changed.
bool LineTestsPossible(const Engine& e) { return e.deck.lineAssignmentValid == 1; }
bool PatternSearchPossible(const Engine& e) { return LineTestsPossible(e) && e.settings.smFilterOn != 0; }

void NormalizeFilterSettings(Engine& e) {
  // Comes first because the tests below rely on the validity mark it brings up to date.
  CheckLineAssignment(e.settings, e.deck);
  Settings& s = e.settings;
  if (!LineTestsPossible(e)) {
    s.smFilterOn = 0;
    s.hexBalanceFilterOn = 0;
    s.patternSearchOn = 0;
  }
  // Placed after the block above so that it also covers a complete assignment whose SM pattern
  // test was already off.
  if (s.smFilterOn == 0) s.patternSearchOn = 0;
  // Selections are only cleared here, never set: a line that stops being blocked later stays
  // unselected until it is chosen again.
  for (int n = 1; n <= 6; ++n)
    if (BalanceLineBlocked(e, n)) s.hexBalanceLines[n - 1] = 0;
}

void SetVariantMode(Engine& e, const Text& mode) { e.settings.variantMode = mode; }
void SetGeneratorMethod(Engine& e, const Text& mode) {
  // Text that is neither of the two modes leaves the current method in place.
  if (mode == kRandomMode || mode == kDirectedMode) e.settings.generatorMethod = mode;
}
void SetTransitFilter(Engine& e, bool on) { e.settings.transitFilterOn = on ? 1 : 0; }

void SetSmFilter(Engine& e, bool on) {
  e.settings.smFilterOn = on ? 1 : 0;
  // Switching the test on again does not bring the search back.
  if (!on) e.settings.patternSearchOn = 0;
}

void SetPatternSearch(Engine& e, bool on) { e.settings.patternSearchOn = on ? 1 : 0; }
void SetHexBalanceFilter(Engine& e, bool on) { e.settings.hexBalanceFilterOn = on ? 1 : 0; }
void SetBalanceLine(Engine& e, int line, bool on) { e.settings.hexBalanceLines[line - 1] = on ? 1 : 0; }

int CyclePatternCell(Engine& e, int suit, int rank) {
  uint8_t& cell = e.settings.smPattern[suit - 1][rank - 1];
  // The remainder takes the cell from 2 back to 0.
  cell = uint8_t((cell + 1) % 3);
  return cell;
}

Status SetTransitLimit(Engine& e, const Text& typed) {
  int32_t value = 0;
  Status parsed = ParseTypedInteger(typed, value, Overflow::kSaturate);
  // Clamping has to precede the narrowing to one byte, where 300 would become 44. A number too
  // large for 32 bits has already been saturated by the parser and ends up as 255.
  if (parsed) e.settings.transitLimit = uint8_t(std::clamp(value, 0, 255));
  return parsed;
}

bool SetShuffleDepth(Engine& e, const Text& typed) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  bool taken = !typed.empty();
  for (char c : typed) {
    // Checking the value before it is multiplied keeps the 64-bit sum from overflowing, however
    // many digits follow.
    if (c < '0' || c > '9' || value > kLargest) {
      taken = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  // The loop tests the value only when another digit comes, so 2147483648 gets through it and is
  // refused here.
  taken = taken && value <= kLargest;
  // Refused text overwrites the previous depth with the default.
  e.settings.shuffleDepth = taken ? int32_t(value) : kDefaultShuffleDepth;
  return taken;
}

}  // namespace qz

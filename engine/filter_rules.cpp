#include "filter_rules.h"

#include <algorithm>

#include "engine.h"

namespace qz {

namespace {

// The line (1..6) whose first target holds rank i (1-based place among the
// ranks in use), searching lines 1 to 6; 0 when it is no first target.
int FirstTargetLine(const Engine& e, int rank) {
  for (int n = 1; n <= 6; ++n) {
    const int32_t v = e.settings.lineAssignment[size_t(n - 1)][0];
    if (v != 0 && RankOfValency(e, v) == rank) return n;
  }
  return 0;
}

bool RankOverMarked(const Engine& e, int rank) {
  int fixed = 0, mobile = 0;
  const int suits = std::min(e.deck.SuitCount, 4);
  for (int k = 0; k < suits; ++k) {
    const uint8_t cell = e.settings.smPattern[k][rank - 1];
    fixed += cell == 1;
    mobile += cell == 2;
  }
  return fixed > 2 || mobile > 2;
}

}  // namespace

bool BalanceLineBlocked(const Engine& e, int line) {
  const int ranks = std::min(e.deck.RankCount, 12);
  for (int r = 1; r <= ranks; ++r)
    if (FirstTargetLine(e, r) == line && RankOverMarked(e, r)) return true;
  return false;
}

void NormalizeFilterSettings(Engine& e) {
  CheckLineAssignment(e);
  Settings& s = e.settings;
  if (e.deck.LineAssignmentValid == 0) {
    s.smFilterOn = 0;
    s.hexBalanceFilterOn = 0;
    s.patternSearchOn = 0;
  }
  if (s.smFilterOn == 0) s.patternSearchOn = 0;
  for (int n = 1; n <= 6; ++n)
    if (BalanceLineBlocked(e, n)) s.hexBalanceLines[n - 1] = 0;
}

}  // namespace qz

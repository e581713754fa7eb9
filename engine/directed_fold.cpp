// SPDX-License-Identifier: GPL-3.0-or-later
#include "directed_fold.h"

#include <algorithm>
#include <cstring>

#include "fold_kernel.h"

namespace qz {

bool PrefixFilter::anyCondition() const {
  if (transitLimit < 255 || end != nullptr) return true;
  return std::any_of(want, want + kCardIds, [](uint8_t w) { return w != 0; });
}

namespace {

// The conditions decided once the last card is laid.
Cut AtTheEnd(FoldState& s, const PrefixFilter& f) {
  if (s.left != 2) return Cut::kNotTwo;
  s.foldCount[s.n - 1] = 1;  // the last card is never a static element
  const uint8_t first = s.pile[0];
  if (f.want[first] == uint8_t(Want::kMobile) && s.foldCount[s.pileSlot[0]] == 0) return Cut::kMobileLeft;
  if (f.end != nullptr && !f.end->Passes(s)) return Cut::kEnd;
  return Cut::kNone;
}

}  // namespace

Cut Lay(FoldState& s, uint8_t card, const PrefixFilter& f) {
  const int slot = s.laid++;
  if (!MayStandAt(f, card, slot, s.n)) return Cut::kLastStatic;
  s.card[slot] = card;
  s.pile[s.left] = card;
  s.pileSlot[s.left] = uint8_t(slot);
  ++s.left;
  s.foldCount[slot] = 0;
  s.lastFolds = 0;
  // Only the triple ending in the new card can match; after a removal at
  // i - 1 the scan goes on from middle i - 2.
  int i = s.left - 2;
  while (s.left >= 3 && i <= s.left - 2) {
    if (!CardsMatch(s.pile[i - 1], s.pile[i + 1])) {
      ++i;
      continue;
    }
    const int right = s.pileSlot[i + 1];
    if (right > s.highestRight) {
      s.highestRight = right;
      s.transitSlots |= uint64_t(1) << right;
      if (s.transits++ == 0) s.firstTransit = right;
    }
    const uint8_t middle = s.pile[i];
    if (f.want[middle] == uint8_t(Want::kStatic)) return Cut::kStaticFolded;
    if (f.want[s.pile[i - 1]] == uint8_t(Want::kMobile) && s.foldCount[s.pileSlot[i - 1]] == 0)
      return Cut::kMobileRemoved;
    ++s.foldCount[s.pileSlot[i]];
    ++s.lastFolds;
    std::memmove(s.pile + i - 1, s.pile + i, size_t(s.left - i));
    std::memmove(s.pileSlot + i - 1, s.pileSlot + i, size_t(s.left - i));
    --s.left;
    i = std::max(1, i - 2);
  }
  // The last card always sets off a fold (at least two cards stand before
  // it), and that fold's right card is a transit: one is kept for it.
  if (s.transits > f.transitLimit) return Cut::kTransits;
  if (s.transits == f.transitLimit && s.laid < s.n && s.n >= 3) return Cut::kTransits;
  if (f.unsoundCutForTests && s.transits + 1 == f.transitLimit && s.laid + 2 <= s.n) return Cut::kTransits;
  if (s.finished()) return AtTheEnd(s, f);
  return Cut::kNone;
}

}  // namespace qz

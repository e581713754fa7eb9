// SPDX-License-Identifier: GPL-3.0-or-later
#include "directed_test_deck.h"

#include <algorithm>

namespace qz::test {

// Builds small task decks and judges finished chains by direct rescanning. PassesPlainly checks
// the task's demands position by position, then folds the chain with FoldPlainly and holds the
// counts against the filter. Counts are kept by original slot, so they line up with the cards
// passed in.
DirectedTask SmallDeckTask(int suits, int ranks, const std::vector<std::pair<int, uint8_t>>& fixed) {
  DirectedTask t;
  t.n = suits * ranks;
  for (const auto& [p, card] : fixed) t.fixedCard[p] = card;
  for (int s = 1; s <= suits; ++s)
    for (int r = 1; r <= ranks; ++r) {
      const uint8_t c = CardByte(s, r);
      if (std::none_of(fixed.begin(), fixed.end(), [c](const auto& pc) { return pc.second == c; }))
        t.freeCards[t.freeCount++] = c;
    }
  return t;
}

PlainFold FoldPlainly(const uint8_t* cards, int n) {
  PlainFold out;
  out.foldCount.assign(size_t(n), 0);
  std::vector<std::pair<uint8_t, int>> c;  // card, slot
  for (int i = 0; i < n; ++i) c.emplace_back(cards[i], i);
  int m = 0;
  for (bool folded = true; folded && c.size() >= 3;) {
    folded = false;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
      const uint8_t a = c[i - 1].first, b = c[i + 1].first;
      if ((a >> 4) != (b >> 4) && (a & 15) != (b & 15)) continue;
      // Only a right neighbour beyond all earlier ones makes a transit: 0x11 0x21 0x12 match by
      // suit, so m becomes 2 and transits 1.
      if (c[i + 1].second > m) {
        m = c[i + 1].second;
        out.transitSlots |= uint64_t(1) << m;
        if (out.transits++ == 0) out.firstTransit = m;
      }
      ++out.foldCount[size_t(c[i].second)];
      // The left card goes and the middle one takes its place, keeping its slot number; indices
      // shift, hence the rescan.
      c.erase(c.begin() + long(i) - 1);
      folded = true;
      break;
    }
  }
  // The last card never has a right neighbour, so its count would stay 0 and pass for static.
  if (n > 0) out.foldCount.back() = 1;
  out.left = int(c.size());
  return out;
}

bool EvenStaticCount(const uint8_t* foldCount, int n) {
  return std::count(foldCount, foldCount + n, uint8_t(0)) % 2 == 0;
}

bool PassesPlainly(const DirectedTask& task, const PrefixFilter& f, const uint8_t* cards) {
  const int n = task.n;
  for (int p = 0; p < n; ++p) {
    if (task.fixedCard[p] != 0 && cards[p] != task.fixedCard[p]) return false;
    if (task.needRank[p] != 0 && (cards[p] & 15) != task.needRank[p]) return false;
    if (task.needSuit[p] != 0 && (cards[p] >> 4) != task.needSuit[p]) return false;
  }
  const PlainFold fold = FoldPlainly(cards, n);
  if (fold.left != 2 || fold.transits > f.transitLimit) return false;
  for (int p = 0; p < n; ++p) {
    const uint8_t want = f.want[cards[p]];
    if (want == uint8_t(Want::kStatic) && fold.foldCount[size_t(p)] != 0) return false;
    if (want == uint8_t(Want::kMobile) && fold.foldCount[size_t(p)] == 0) return false;
  }
  // Any non-null end condition is read as the even-static rule; its own Passes is not called.
  return f.end == nullptr || EvenStaticCount(fold.foldCount.data(), n);
}

}  // namespace qz::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter.h"

#include <algorithm>

#include "text_append.h"

namespace qz {

namespace {

// Whether a traced chain with its hex balance marks meets condition `c`.
bool Meets(FilterCondition c, const Settings& settings, const DeckInfo& deck, const Chain& chain,
           const std::array<uint8_t, kHexagramLines>& balanced) {
  // Each call takes one condition bit, not a mask. A value that matches no case falls through to
  // true and so rejects nothing.
  switch (c) {
    case kRejectedByTransits:
      return TestTransitLimit(settings.transitLimit, chain);
    case kRejectedBySmPattern:
      return TestSmPattern(settings, deck, chain);
    case kRejectedByHexBalance:
      return TestHexBalance(settings.hexBalanceLines, balanced);
  }
  return true;
}

}  // namespace

// Any nonzero switch counts as on. The bits are the ones RejectingConditions returns, so a caller
// can compare the two masks directly.
uint8_t SwitchedOnConditions(const Settings& settings) {
  return uint8_t((settings.transitFilterOn != 0 ? kRejectedByTransits : 0) |
                 (settings.smFilterOn != 0 ? kRejectedBySmPattern : 0) |
                 (settings.hexBalanceFilterOn != 0 ? kRejectedByHexBalance : 0));
}

uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const Chain& chain,
                            const std::array<uint8_t, kHexagramLines>& balanced, bool firstOnly) {
  const uint8_t on = SwitchedOnConditions(settings);
  uint8_t rejected = 0;
  // The order of this list decides which bit a `firstOnly` call reports: a chain failing both the
  // transit limit and the hex balance yields only the transit bit. A condition that is switched
  // off is skipped before its test runs.
  for (const FilterCondition c : {kRejectedByTransits, kRejectedBySmPattern, kRejectedByHexBalance}) {
    if ((on & c) == 0 || Meets(c, settings, deck, chain, balanced)) continue;
    rejected |= c;
    if (firstOnly) break;
  }
  return rejected;
}

uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const ResultRecord& result,
                            bool firstOnly) {
  // The record's chain pointer is dereferenced unchecked, so it must point to a traced chain.
  return RejectingConditions(settings, deck, *result.chain, result.balancedLines, firstOnly);
}

// The limit is inclusive: with a limit of 5, a chain of 5 transits passes and one of 6 fails.
bool TestTransitLimit(uint8_t limit, const Chain& chain) { return chain.transitCount <= limit; }

bool TestSmPattern(const Settings& settings, const DeckInfo& deck, const Chain& chain) {
  const int suits = std::min(deck.suitCount, kMaxSuits);
  const int ranks = std::min(deck.rankCount, kMaxRanks);
  // `last` is the index of the final card, not a count, hence the `<=` in the search below. The
  // clamp keeps that search inside the card array.
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int k = 0; k < suits; ++k)
    for (int j = 0; j < ranks; ++j) {
      const uint8_t cell = settings.smPattern[k][j];
      // A zero cell accepts either state, so its card is not even looked up.
      if (cell == 0) continue;
      const auto rank = uint8_t(settings.rankLetters[size_t(j)]);
      const auto suit = uint8_t(deck.suitsInUse[size_t(k)]);
      int p = 0;
      while (p <= end && (chain.cards[p].rank != rank || chain.cards[p].suit != suit)) ++p;
      // A card missing from the chain cannot be what the cell asks for.
      if (p > end) return false;
      // A card with a fold count of 0 is static (1), any other count makes it mobile (2). A cell
      // of 2 thus accepts a fold count of 3 and rejects 0.
      const uint8_t kind = chain.foldCount[p] == 0 ? 1 : 2;
      if (kind != cell) return false;
    }
  return true;
}

bool TestHexBalance(const uint8_t (&lines)[kHexagramLines], const std::array<uint8_t, kHexagramLines>& balanced) {
  // Only positions set to 1 are checked, so with none selected each chain passes.
  for (size_t n = 0; n < size_t(kHexagramLines); ++n)
    if (lines[n] == 1 && balanced[n] != 1) return false;
  return true;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter.h"

#include <algorithm>

#include "engine.h"
#include "text_append.h"

namespace qz {

namespace {

// Whether a traced chain with its hex balance marks meets condition `c`.
bool Meets(FilterCondition c, const Settings& settings, const DeckInfo& deck, const Chain& chain,
           const std::array<uint8_t, 6>& balanced) {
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

bool FilterResult(Engine& e, const ResultRecord& result) {
  // With sinks watching, every switched-on condition is tested once and the
  // result passes when none fails; without, the test stops at the first.
  const bool watched = !e.resultSinks.empty();
  const uint8_t rejectedBy = RejectingConditions(e, result, !watched);
  const bool pass = rejectedBy == 0;

  // The result's lines as AllResults holds them: the empty ones are not.
  std::string_view lines[ResultText::kMaxLines];
  int count = 0;
  for (int k = 0; k < result.text.count; ++k)
    if (!result.text.lines[size_t(k)].empty()) lines[count++] = result.text.lines[size_t(k)];

  if (pass) {
    if (e.keepResultLists) {
      e.filteredResults.InsertTopFrom(e.allResults, count);
      e.view->ResultListsChanged();
    }
    ++e.run.filteredCount;
    e.view->FilteredCaptionChanged(e.run.filteredCount);
  }
  const std::span<const std::string_view> block(lines, size_t(count));
  e.LogResult(block, pass);
  if (watched) {
    const FiledResult filed{result, block, pass, rejectedBy};
    e.resultSinks.Tell(e, filed);
  }
  return pass;
}

uint8_t SwitchedOnConditions(const Settings& settings) {
  return uint8_t((settings.transitFilterOn != 0 ? kRejectedByTransits : 0) |
                 (settings.smFilterOn != 0 ? kRejectedBySmPattern : 0) |
                 (settings.hexBalanceFilterOn != 0 ? kRejectedByHexBalance : 0));
}

uint8_t SwitchedOnConditions(const Engine& e) { return SwitchedOnConditions(e.settings); }

uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const Chain& chain,
                            const std::array<uint8_t, 6>& balanced, bool firstOnly) {
  const uint8_t on = SwitchedOnConditions(settings);
  uint8_t rejected = 0;
  for (const FilterCondition c : {kRejectedByTransits, kRejectedBySmPattern, kRejectedByHexBalance}) {
    if ((on & c) == 0 || Meets(c, settings, deck, chain, balanced)) continue;
    rejected |= c;
    if (firstOnly) break;
  }
  return rejected;
}

uint8_t RejectingConditions(const Engine& e, const Chain& chain, const std::array<uint8_t, 6>& balanced) {
  return RejectingConditions(e.settings, e.deck, chain, balanced);
}

uint8_t RejectingConditions(const Engine& e, const ResultRecord& result, bool firstOnly) {
  return RejectingConditions(e.settings, e.deck, *result.chain, result.balancedLines, firstOnly);
}

bool TestTransitLimit(uint8_t limit, const Chain& chain) { return chain.transitCount <= limit; }

bool TestSmPattern(const Settings& settings, const DeckInfo& deck, const Chain& chain) {
  const int suits = std::min(deck.suitCount, 4);
  const int ranks = std::min(deck.rankCount, 12);
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int k = 0; k < suits; ++k)
    for (int j = 0; j < ranks; ++j) {
      const uint8_t cell = settings.smPattern[k][j];
      if (cell == 0) continue;
      const auto rank = uint8_t(settings.rankLetters[size_t(j)]);
      const auto suit = uint8_t(deck.suitsInUse[size_t(k)]);
      int p = 0;
      while (p <= end && (chain.cards[p].rank != rank || chain.cards[p].suit != suit)) ++p;
      // A card missing from the chain cannot be what the cell asks for.
      if (p > end) return false;
      const uint8_t kind = chain.foldCount[p] == 0 ? 1 : 2;
      if (kind != cell) return false;
    }
  return true;
}

bool TestHexBalance(const uint8_t (&lines)[6], const std::array<uint8_t, 6>& balanced) {
  for (size_t n = 0; n < 6; ++n)
    if (lines[n] == 1 && balanced[n] != 1) return false;
  return true;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter_summary.h"

#include <algorithm>

#include "filter.h"
#include "hexagram.h"
#include "text_append.h"

namespace qz {

namespace {

// The hexagram part of suit row k: empty when no line is decided.
Text HexagramPart(const Settings& settings, const DeckInfo& deck, int k, char suit) {
  const PatternHexagram h = PatternRowHexagram(settings, deck, k);
  // A picture of question marks alone has no decided line, so the row gets no hexagram part.
  if (h.picture == "??????") return {};
  Text t = "H(";
  t += suit;
  t += ")=#";
  // Number 0 means that no single hexagram is settled yet; the part then reads "#?" and still
  // shows the picture.
  if (h.number != 0)
    AppendDecimal(t, h.number);
  else
    t += '?';
  t += "  (";
  t += h.picture;
  t += ");   ";
  return t;
}

// "S(s)={...};   " or "M(s)={...};    " for the cells holding `state`.
Text CellPart(const Settings& settings, const DeckInfo& deck, int k, char suit, uint8_t state) {
  // Collects the letters first, so that a row without a matching cell gives no empty braces. With
  // cells 1,0,2,1 and rank letters a,b,c,d, state 1 gives {a,d} and state 2 gives {c}.
  Text letters;
  const int ranks = std::min(deck.rankCount, kMaxRanks);
  for (int j = 0; j < ranks; ++j)
    if (settings.smPattern[k][j] == state) {
      if (!letters.empty()) letters += ',';
      letters += settings.rankLetters[size_t(j)];
    }
  if (letters.empty()) return {};
  Text t(1, state == 1 ? 'S' : 'M');
  t += '(';
  t += suit;
  t += ")={";
  t += letters;
  t += state == 1 ? "};   " : "};    ";
  return t;
}

}  // namespace

FilterSummaryHead SummaryHead(const Settings& settings) {
  FilterSummaryHead head{settings.generatorMethod, settings.variantMode, std::nullopt};
  // The limit stays unset while the transit filter is off, which keeps "no limit" apart from a
  // limit of 0.
  if ((SwitchedOnConditions(settings) & kRejectedByTransits) != 0) head.transitLimit = settings.transitLimit;
  return head;
}

Text FormatSummaryHead(const FilterSummaryHead& head, std::string_view methodName, std::string_view modeName) {
  // An empty name stands for the default one, so a caller can replace either name without giving
  // the other.
  if (methodName.empty()) methodName = GeneratorMethodName(head.generatorMethod);
  if (modeName.empty()) modeName = VariantModeName(head.variantMode);
  Text general = "GM:" + Text(methodName) + ", RV:" + Text(modeName);
  // Tests whether a limit is present, not its value: a limit of 0 is still printed, as "; L(F)
  // <=0".
  if (head.transitLimit) {
    general += "; L(F) <=";
    AppendDecimal(general, *head.transitLimit);
  }
  return general;
}

std::vector<Text> FormatFilterSummary(const Settings& settings, const DeckInfo& deck) {
  std::vector<Text> out;
  // One part for each condition switched on; the line tests only with a
  // complete line assignment.
  const uint8_t on = SwitchedOnConditions(settings);
  // The head is added whatever is switched on, so the list has at least one entry and its first is
  // the head.
  out.push_back(FormatSummaryHead(SummaryHead(settings)));

  const bool valid = deck.lineAssignmentValid == 1;
  if ((on & kRejectedBySmPattern) != 0 && valid) {
    // Bounded by the suit letters present, since each row takes its letter from that text, and by
    // the number of pattern rows.
    const int suits = std::min<int>(int(deck.suitsInUse.size()), kMaxSuits);
    for (int k = 0; k < suits; ++k) {
      const char suit = deck.suitsInUse[size_t(k)];
      // The parts carry their own trailing blanks, which separate them when they are joined. A row
      // with no decided line and no marked cell joins to empty text and is left out.
      Text line = HexagramPart(settings, deck, k, suit) + CellPart(settings, deck, k, suit, 1) +
                  CellPart(settings, deck, k, suit, 2);
      if (!line.empty()) out.push_back(std::move(line));
    }
  }
  if ((on & kRejectedByHexBalance) != 0 && valid) {
    Text hb = "HB:(";
    // Positions are written from the first line to the last: with only the first and third
    // selected, the text is "HB:(=/?/=/?/?/?)".
    for (size_t n = 0; n < size_t(kHexagramLines); ++n) {
      if (n) hb += '/';
      hb += settings.hexBalanceLines[n] ? '=' : '?';
    }
    hb += ')';
    out.push_back(std::move(hb));
  }
  return out;
}

}  // namespace qz

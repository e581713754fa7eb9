#include "stored_row.h"

#include <algorithm>

#include "engine.h"
#include "hexagram.h"
#include "result_block.h"
#include "result_text.h"

namespace qz::store {

namespace {

void SetHexagrams(StoredRow& row, int set, const HexagramSet& hexagrams) {
  for (int s = 0; s < row.rows; ++s) {
    const LineValues lines = SuitLines(hexagrams, s);
    row.h[set][s] = HexagramNumber(lines);
    for (size_t n = 0; n < 6; ++n) row.lines[set][s][n] = lines[n] ? '1' : '0';
  }
  row.hb[set] = HexBalanceMarks(hexagrams);
}

}  // namespace

void StoredRow::Fill(const Engine& e, const FiledResult& result) {
  if (result.lines.empty() || !ReadHeadLine(result.lines[0], head)) head = BlockHead{e.run.RN};

  const Chain& c = result.chain;
  const int end = std::min(c.last, kMaxCards - 1);
  Text cards;
  cards.reserve(3 * size_t(std::max(end + 1, 0)));
  for (int i = 0; i <= end; ++i) {
    if (i) cards += ' ';
    cards += char(c.cards[i].rank);
    cards += char(c.cards[i].suit);
  }
  chain = Cp1251ToUtf8(cards);
  const std::vector<int> segments = FoldSegmentLengths(c);
  lf = int64_t(segments.size());
  transits = c.transitCount;
  f.clear();
  for (size_t k = 0; k < segments.size(); ++k) {
    if (k) f += ':';
    f += std::to_string(segments[k]);
  }

  // As WriteAnalysisLines shows them: hexagram lines only with a complete
  // line assignment, the weights of the second set when there is one.
  rows = int(std::min<size_t>(e.deck.SuitsInUse.size(), 4));
  hexagrams = e.deck.LineAssignmentValid == 1;
  // The sets the analysis of this result has just made for its text.
  const HexagramSet& first = e.hexagrams;
  const std::optional<HexagramSet>& rebalanced = e.secondHexagrams;
  second = rebalanced.has_value();
  if (hexagrams) {
    SetHexagrams(*this, 0, first);
    if (second) SetHexagrams(*this, 1, *rebalanced);
  }
  const auto weights = HexagramWeights(second ? *rebalanced : first);
  for (size_t s = 0; s < 4; ++s) p[s] = weights[s];
  filtered = result.passed;
  rejectedBy = result.rejectedBy;

  block.clear();
  for (const std::string_view line : result.lines) {
    block += line;
    block += "\r\n";
  }
}

}  // namespace qz::store

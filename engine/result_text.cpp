#include "result_text.h"

#include <algorithm>

#include "engine.h"
#include "hexagram.h"
#include "text_append.h"

namespace qz {

namespace {
constexpr const char kIndent[] = "   ";
}  // namespace

void WriteChainLines(Engine& e, const Chain& chain, int permutation, int64_t number) {
  ResultText& rt = e.resultText;
  rt.Clear();
  Text& head = rt.Next();
  AppendDecimal(head, e.run.RN);
  if (permutation != 0) {
    head += " (";
    AppendDecimal(head, e.run.searchCount);
    head += '-';
    AppendDecimal(head, permutation);
    head += '-';
    AppendDecimal(head, number);
    head += ')';
  }
  head += '.';
  Text& line = rt.Next();
  line += kIndent;
  AppendChainText(line, e, chain);
}

void AppendChainText(Text& out, const Engine& e, const Chain& chain) {
  const bool marks = e.settings.rq_mt == 1;
  const int32_t ms = e.settings.rq_ms;
  const bool spaces = e.settings.rq_ds == 0;
  if (marks) out += '<';
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    const bool fixed = chain.foldCount[i] == 0;
    const bool transit = chain.transit[i] != 0;
    if (ms == 2 && fixed) out += '[';
    out += char(chain.cards[i].rank);
    out += char(chain.cards[i].suit);
    if (ms == 1 && fixed) out += '!';
    if (ms == 2 && fixed) out += ']';
    if (marks && transit) out += '>';
    if (spaces) out += ' ';
    if (marks && transit && i != chain.last) out += '<';
  }
}

Text FormatChainText(const Engine& e, const Chain& chain) {
  Text t;
  AppendChainText(t, e, chain);
  return t;
}

void AppendFoldSegments(Text& out, const Chain& chain) {
  // The list goes to a local buffer first: its count comes before it.
  char list[kMaxCards * 3 + 4];
  size_t used = 0;
  int run = 0, segments = 0;
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    if (chain.transit[i] == 0) {
      ++run;
      continue;
    }
    ++segments;
    const int len = run + 1;
    if (len >= 10) list[used++] = char('0' + len / 10);
    list[used++] = char('0' + len % 10);
    list[used++] = ':';
    run = 0;
  }
  if (used > 0) --used;  // the final ":"
  out += "F(";
  AppendDecimal(out, segments);
  out += ")=";
  out.append(list, used);
  out += kIndent;
}

Text FormatFoldSegments(const Chain& chain) {
  Text t;
  AppendFoldSegments(t, chain);
  return t;
}

void WriteAnalysisLines(Engine& e, const Chain& chain) {
  ResultText& rt = e.resultText;
  const bool showLines = e.deck.LineAssignmentValid == 1;
  const HexagramSet first = ComputeHexagramSet(e, chain);
  if (showLines) {
    Text& line = rt.Next();
    line += kIndent;
    AppendHexagramLine(line, e, first, "");
  }
  const std::optional<HexagramSet> second = RebalanceHexagramSet(first);
  if (second && showLines) {
    Text& line = rt.Next();
    line += kIndent;
    AppendHexagramLine(line, e, *second, "2");
  }
  const HexagramSet& last = second ? *second : first;
  Text& line = rt.Next();
  line += kIndent;
  AppendWeights(line, e, last, second ? "2" : "");
  line += kIndent;
  AppendFoldSegments(line, chain);
  e.balancedLines = BalancedLines(last);
}

}  // namespace qz

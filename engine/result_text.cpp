// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_text.h"

#include <algorithm>

#include "engine.h"
#include "hexagram.h"
#include "text_append.h"

namespace qz {

namespace {
constexpr std::string_view kIndent = "   ";
}  // namespace

void AppendHeadLine(Text& out, const BlockHead& head) {
  AppendDecimal(out, head.number);
  if (head.searched) {
    out += " (";
    AppendDecimal(out, head.searchCount);
    out += '-';
    AppendDecimal(out, head.permutation);
    out += '-';
    AppendDecimal(out, head.searchNumber);
    out += ')';
  }
  out += '.';
}

void WriteBlockHead(const Engine& e, const BlockHead& head, const Chain& chain, ResultRecord& out) {
  ResultText& rt = out.text;
  rt.Clear();
  AppendHeadLine(rt.Next(), head);
  Text& line = rt.Next();
  line += kIndent;
  AppendChainText(line, e, chain);
  out.chain = &chain;
}

BlockHead FiledHead(const Engine& e, int permutation, int64_t number) {
  return BlockHead{e.run.RN, permutation != 0, e.run.searchCount, permutation, number};
}

void WriteChainLines(const Engine& e, const Chain& chain, int permutation, int64_t number, ResultRecord& out) {
  WriteBlockHead(e, FiledHead(e, permutation, number), chain, out);
}

void AppendChainText(Text& out, const Engine& e, const Chain& chain) {
  const bool marks = e.settings.markTransits == 1;
  const int32_t ms = e.settings.markStatic;
  const bool spaces = e.settings.deleteSpaces == 0;
  const int end = std::min(chain.last, kMaxCards - 1);
  // A card takes at most 7 characters: "[Qs]> <".
  char* p = Reserve(out, 1 + 7 * size_t(std::max(end + 1, 0)));
  if (marks) *p++ = '<';
  for (int i = 0; i <= end; ++i) {
    const bool fixed = chain.foldCount[i] == 0;
    const bool transit = chain.transit[i] != 0;
    if (ms == 2 && fixed) *p++ = '[';
    *p++ = char(chain.cards[i].rank);
    *p++ = char(chain.cards[i].suit);
    if (ms == 1 && fixed) *p++ = '!';
    if (ms == 2 && fixed) *p++ = ']';
    if (marks && transit) *p++ = '>';
    if (spaces) *p++ = ' ';
    if (marks && transit && i != chain.last) *p++ = '<';
  }
  Finish(out, p);
}

Text FormatChainText(const Engine& e, const Chain& chain) {
  Text t;
  AppendChainText(t, e, chain);
  return t;
}

void AppendFoldSegments(Text& out, const Chain& chain) {
  // The list goes to a local buffer first: its count comes before it.
  char list[kMaxCards * 3 + 4];
  char* q = list;
  int run = 0, segments = 0;
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    if (chain.transit[i] == 0) {
      ++run;
      continue;
    }
    ++segments;
    q = PutDecimal(q, run + 1);
    *q++ = ':';
    run = 0;
  }
  if (q != list) --q;  // the final ":"
  char* p = Reserve(out, 10 + size_t(q - list));
  p = Put(p, "F(");
  p = PutDecimal(p, segments);
  p = Put(p, ")=");
  p = Put(p, std::string_view(list, size_t(q - list)));
  p = Put(p, kIndent);
  Finish(out, p);
}

std::vector<int> FoldSegmentLengths(const Chain& chain) {
  std::vector<int> lengths;
  int run = 0;
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    ++run;
    if (chain.transit[i] == 0) continue;
    lengths.push_back(run);
    run = 0;
  }
  return lengths;
}

Text FormatFoldSegments(const Chain& chain) {
  Text t;
  AppendFoldSegments(t, chain);
  return t;
}

void WriteAnalysisLines(const Engine& e, const Chain& chain, ResultRecord& out) {
  ResultText& rt = out.text;
  const bool showLines = e.deck.lineAssignmentValid == 1;
  out.hexagrams = ComputeHexagramSet(e.settings.lineAssignment, e.deck, chain);
  const HexagramSet& first = out.hexagrams;
  if (showLines) {
    Text& line = rt.Next();
    line += kIndent;
    AppendHexagramLine(line, e, first, "");
  }
  out.secondHexagrams = RebalanceHexagramSet(first);
  const std::optional<HexagramSet>& second = out.secondHexagrams;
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
  out.balancedLines = BalancedLines(last);
}

void AnalyseResult(const Engine& e, const BlockHead& head, const Chain& chain, ResultRecord& out) {
  WriteBlockHead(e, head, chain, out);
  WriteAnalysisLines(e, chain, out);
}

ResultRecord AnalyseResult(const Engine& e, const BlockHead& head, const Chain& chain) {
  ResultRecord out;
  AnalyseResult(e, head, chain, out);
  return out;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_text.h"

#include <algorithm>

#include "hexagram.h"
#include "run_state.h"
#include "text_append.h"

namespace qz {

namespace {
// Opens each line below the head line, and also parts the weights from the fold segments.
constexpr std::string_view kIndent = "   ";
}  // namespace

// ReadHead takes this text apart again, so the two must change together: number 12 with search 3,
// permutation 5 and result 7 gives "12 (3-5-7).".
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

void WriteBlockHead(const Settings& settings, const BlockHead& head, const Chain& chain, ResultRecord& out) {
  ResultText& rt = out.text;
  // Starts the record's text afresh. WriteAnalysisLines only appends, so it has to run after this.
  rt.Clear();
  AppendHeadLine(rt.Next(), head);
  Text& line = rt.Next();
  line += kIndent;
  AppendChainText(line, settings, chain);
  out.chain = &chain;
}

BlockHead FiledHead(const RunState& run, int permutation, int64_t number) {
  // searchCount is filled in for random results too, but AppendHeadLine leaves it out when
  // searched is false.
  return BlockHead{run.RN, permutation != 0, run.searchCount, permutation, number};
}

void WriteChainLines(const Settings& settings, const RunState& run, const Chain& chain, int permutation, int64_t number,
                     ResultRecord& out) {
  WriteBlockHead(settings, FiledHead(run, permutation, number), chain, out);
}

void AppendChainText(Text& out, const Settings& settings, const Chain& chain) {
  const bool marks = settings.markTransits == 1;
  const int32_t ms = settings.markStatic;
  const bool spaces = settings.deleteSpaces == 0;
  // last is the index of the last card, not a count. An empty chain with last -1 gives end -1, and
  // the loop does not run.
  const int end = std::min(chain.last, kMaxCards - 1);
  // A card takes at most 7 characters: "[Qs]> <".
  char* p = Reserve(out, 1 + 7 * size_t(std::max(end + 1, 0)));
  // With transits marked, static marks off and blanks kept, three cards with a transit on the
  // second come out as "<7s 8d> <9h ". Each transit closes its segment with '>' and opens the next
  // with '<'.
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
    // A transit on the last card opens no further segment, as no card would follow the '<'.
    if (marks && transit && i != chain.last) *p++ = '<';
  }
  Finish(out, p);
}

Text FormatChainText(const Settings& settings, const Chain& chain) {
  Text t;
  AppendChainText(t, settings, chain);
  return t;
}

void AppendFoldSegments(Text& out, const Chain& chain) {
  // The list goes to a local buffer first: its count comes before it.
  char list[kMaxCards * 3 + 4];
  char* q = list;
  int run = 0, segments = 0;
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    // run counts the cards since the last transit, and the transit itself adds one. Transit flags
    // 0,0,0,0,1,0,1 give 5 and 2, so the text is "F(2)=5:2" and the indent. Cards after the last
    // transit belong to no segment and are not written.
    if (chain.transit[i] == 0) {
      ++run;
      continue;
    }
    ++segments;
    q = PutDecimal(q, run + 1);
    *q++ = ':';
    run = 0;
  }
  // Without a transit the list is empty, there is no colon to drop, and the text reads "F(0)=".
  if (q != list) --q;  // the final ":"
  // Ten bytes cover "F(", ")=", the three blanks of the indent and a count of up to three digits.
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
    // Here the transit is counted before the test, so run needs no + 1 to match
    // AppendFoldSegments.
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

void WriteAnalysisLines(const Settings& settings, const DeckInfo& deck, const Chain& chain, ResultRecord& out) {
  ResultText& rt = out.text;
  const bool showLines = deck.lineAssignmentValid == 1;
  // Computed even when the H lines are not shown, because the weights and the balance marks below
  // are taken from the sets.
  out.hexagrams = ComputeHexagramSet(settings.lineAssignment, deck, chain);
  const HexagramSet& first = out.hexagrams;
  if (showLines) {
    Text& line = rt.Next();
    line += kIndent;
    AppendHexagramLine(line, deck, first, "");
  }
  out.secondHexagrams = RebalanceHexagramSet(first);
  const std::optional<HexagramSet>& second = out.secondHexagrams;
  if (second && showLines) {
    Text& line = rt.Next();
    line += kIndent;
    AppendHexagramLine(line, deck, *second, "2");
  }
  // The weights and balance marks describe the rebalanced set when there is one, and the "2" label
  // on the weights says so. Together with the head and chain lines a record has three to five
  // lines, within the ten that ResultText holds.
  const HexagramSet& last = second ? *second : first;
  Text& line = rt.Next();
  line += kIndent;
  AppendWeights(line, deck, last, second ? "2" : "");
  line += kIndent;
  AppendFoldSegments(line, chain);
  out.balancedLines = BalancedLines(last);
}

void AnalyseResult(const Settings& settings, const DeckInfo& deck, const BlockHead& head, const Chain& chain,
                   ResultRecord& out) {
  WriteBlockHead(settings, head, chain, out);
  WriteAnalysisLines(settings, deck, chain, out);
}

ResultRecord AnalyseResult(const Settings& settings, const DeckInfo& deck, const BlockHead& head, const Chain& chain) {
  ResultRecord out;
  AnalyseResult(settings, deck, head, chain, out);
  return out;
}

}  // namespace qz

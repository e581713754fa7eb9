// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of one result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "chain.h"
#include "hexagram.h"
#include "text.h"

namespace qz {

struct RunState;

// At most ten lines; a line added beyond that is dropped.
struct ResultText {
  static constexpr int kMaxLines = 10;
  std::array<Text, kMaxLines> lines;
  int count = 0;

  void Clear() { count = 0; }
  void Add(Text line) {
    if (count < kMaxLines) lines[count++] = std::move(line);
  }
  // The next line, emptied but keeping its buffer, to be written in place.
  // When ten lines are held it is a scratch line that is dropped.
  Text& Next() {
    Text& t = count < kMaxLines ? lines[size_t(count++)] : dropped;
    t.clear();
    return t;
  }

 private:
  Text dropped;
};

// The head line: "12." or, for a result of the pattern search,
// "12 (3-5-7)." (search count, permutation, number within the search).
struct BlockHead {
  int64_t number = 0;
  bool searched = false;
  int64_t searchCount = 0;
  int permutation = 0;
  int64_t searchNumber = 0;
};
void AppendHeadLine(Text& out, const BlockHead& head);

// One analysed result, everything that is filed of it: the traced chain it
// was made from, its lines, the hexagram sets its H and H2 lines show and the
// hex balance marks that the filter reads. A filing keeps one record and
// writes each result into it again, so that the lines keep their buffers.
// The chain is the caller's, not copied (the filing's hot path): it must stay
// as it is while the record is read.
struct ResultRecord {
  const Chain* chain = nullptr;  // traced: foldCount, transits, F
  ResultText text;
  HexagramSet hexagrams;
  std::optional<HexagramSet> secondHexagrams;              // when the first set is rebalanced
  std::array<uint8_t, kHexagramLines> balancedLines = {};  // of the last set
};

// The head line and the chain line of a result, as the first two lines of
// `out`, and `chain` as its chain.
void WriteBlockHead(const Settings& settings, const BlockHead& head, const Chain& chain, ResultRecord& out);
// The head of result number run.RN; a permutation other than 0 marks a
// result of the pattern search, `number` within it.
BlockHead FiledHead(const RunState& run, int permutation, int64_t number);
void WriteChainLines(const Settings& settings, const RunState& run, const Chain& chain, int permutation, int64_t number,
                     ResultRecord& out);
Text FormatChainText(const Settings& settings, const Chain& chain);
// Adds the hexagram lines and the P/F line to `out`, with the hexagram sets
// they show and the balance marks of the last.
void WriteAnalysisLines(const Settings& settings, const DeckInfo& deck, const Chain& chain, ResultRecord& out);
// The whole record of `chain` under `head`: WriteBlockHead, then
// WriteAnalysisLines. The record refers to `chain`, which must outlive it.
void AnalyseResult(const Settings& settings, const DeckInfo& deck, const BlockHead& head, const Chain& chain,
                   ResultRecord& out);
ResultRecord AnalyseResult(const Settings& settings, const DeckInfo& deck, const BlockHead& head, const Chain& chain);
Text FormatFoldSegments(const Chain& chain);
// The lengths of the fold segments, as FormatFoldSegments writes them after
// "F(n)=" (n, the L(F) of the result, is their count).
std::vector<int> FoldSegmentLengths(const Chain& chain);

// The two texts appended to `out`.
void AppendChainText(Text& out, const Settings& settings, const Chain& chain);
void AppendFoldSegments(Text& out, const Chain& chain);

}  // namespace qz

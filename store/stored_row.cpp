// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_row.h"

#include <algorithm>
#include <array>

#include "result_block.h"
#include "result_columns.h"
#include "result_sink.h"
#include "result_values.h"
#include "run_state.h"
#include "text.h"

namespace qz::store {

namespace {

void SetHexagrams(StoredRow& row, int set, const HexagramSet& hexagrams) {
  for (int s = 0; s < row.rows; ++s) row.h[set][s] = HexagramNumber(SuitLines(hexagrams, s));
  row.hbCode[set] = BalanceCodeOf(hexagrams);
}

bool IsMark(char c) { return c == '<' || c == '>' || c == '[' || c == ']' || c == '!'; }

// Whether each byte is a letter the chain column's derivation turns into
// UTF-8 (Cp1251CardLetters), looked up without a search.
bool IsConvertedLetter(char c) {
  static const auto letters = [] {
    std::array<bool, 256> is{};
    for (const char l : Cp1251CardLetters()) is[uint8_t(l)] = true;
    return is;
  }();
  return letters[uint8_t(c)];
}

// Whether the block's chain line, without its marks and the blanks at either
// end, is the result's cards separated by blanks, byte for byte, and every
// letter of them one the derivation converts: then the chain column read from
// the block is the chain, with nothing made or converted here. `line` and
// `cards` are buffers kept from row to row.
bool ChainLineIsTheCards(std::string_view block, const CapturedResult& r, std::string& line, std::string& cards) {
  cards.clear();
  for (int i = 0; i < r.cards; ++i) {
    if (i) cards += ' ';
    for (const uint8_t c : {r.rank[i], r.suit[i]}) {
      if (c >= 0x80 && !IsConvertedLetter(char(c))) return false;
      cards += char(c);
    }
  }
  const size_t first = block.find("\r\n");
  if (first == std::string_view::npos) return false;
  const std::string_view rest = block.substr(first + 2);
  line.clear();
  for (const char c : rest.substr(0, rest.find("\r\n")))
    if (!IsMark(c)) line += c;
  const size_t from = line.find_first_not_of(' ');
  if (from == std::string::npos) return cards.empty();
  return std::string_view(line).substr(from, line.find_last_not_of(' ') + 1 - from) == cards;
}

void AppendNumber(std::string& out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

}  // namespace

// The solid lines at each position, base 5, line 1 the lowest digit.
int64_t BalanceCodeOf(const HexagramSet& set) {
  const auto sums = LineSums(set);
  int64_t code = 0;
  for (size_t n = 6; n-- > 0;) code = code * 5 + sums[n];
  return code;
}

// The factors HexagramWeights multiplies: a half at a position all solid or
// all broken, two thirds where the suit's line is the only one of its kind.
int64_t WeightCodeOf(const HexagramSet& set, int suit) {
  const auto sums = LineSums(set);
  int64_t halves = 0, thirds = 0;
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) {
    const int solid = sums[n];
    const bool line = set.lines[suit][n] != 0;
    if (solid == 0 || solid == 4)
      ++halves;
    else if ((solid == 1 && !line) || (solid == 3 && line))
      ++thirds;
  }
  return halves + 8 * thirds;
}

void CaptureResult(const FiledResult& result, CapturedResult& out, std::string& blocks) {
  out.number = result.run.RN;
  const Chain& c = *result.record.chain;
  const int count = std::clamp(c.last + 1, 0, kMaxCards);
  out.cards = uint8_t(count);
  for (int i = 0; i < count; ++i) {
    out.rank[i] = c.cards[i].rank;
    out.suit[i] = c.cards[i].suit;
  }
  std::copy_n(c.transit, count, out.transit);
  out.transitCount = c.transitCount;

  // As WriteAnalysisLines shows them: hexagram lines only with a complete
  // line assignment, the weights of the second set when there is one. The
  // sets are the ones the analysis of this result has just made for its text.
  out.rows = uint8_t(std::min<size_t>(result.deck.suitsInUse.size(), kMaxSuits));
  out.hexagrams = result.deck.lineAssignmentValid == 1;
  out.sets[0] = result.record.hexagrams;
  out.second = result.record.secondHexagrams.has_value();
  if (out.second) out.sets[1] = *result.record.secondHexagrams;
  out.filtered = result.passed;
  out.rejectedBy = result.rejectedBy;

  out.blockOffset = uint32_t(blocks.size());
  for (const std::string_view line : result.lines) {
    blocks += line;
    blocks += "\r\n";
  }
  out.blockSize = uint32_t(blocks.size() - out.blockOffset);
}

void StoredRow::Fill(const CapturedResult& result, std::string_view blocks) {
  block = blocks.substr(result.blockOffset, result.blockSize);
  const std::string_view headLine = block.substr(0, block.find("\r\n"));
  if (!ReadHeadLine(headLine, head)) head = BlockHead{result.number};

  chain.clear();
  keepChain = !ChainLineIsTheCards(block, result, chainOfBlock_, cards_);
  if (keepChain) {
    for (int i = 0; i < result.cards; ++i) {
      if (i) chain += ' ';
      const char card[2] = {char(result.rank[i]), char(result.suit[i])};
      AppendAsUtf8(chain, std::string_view(card, 2));
    }
    ChainOfBlock(block, chainOfBlock_);
    keepChain = chain != chainOfBlock_;
  }
  // The fold segments: each ends at a transit.
  f.clear();
  lf = 0;
  unsigned run = 0;
  for (int i = 0; i < result.cards; ++i) {
    ++run;
    if (result.transit[i] == 0) continue;
    if (lf++) f += ':';
    AppendNumber(f, run);
    run = 0;
  }
  keepF = FoldsOfBlock(block) != std::string_view(f);
  transits = result.transitCount;

  rows = result.rows;
  hexagrams = result.hexagrams;
  second = result.second;
  if (hexagrams) {
    SetHexagrams(*this, 0, result.sets[0]);
    if (second) SetHexagrams(*this, 1, result.sets[1]);
  }
  // The weights of the suits shown; 7 (none) for the others.
  pCode = 0;
  for (int s = 0; s < kMaxSuits; ++s) pCode |= (s < rows ? WeightCodeOf(result.sets[second ? 1 : 0], s) : 7) << (6 * s);
  filtered = result.filtered;
  rejectedBy = result.rejectedBy;
}

}  // namespace qz::store

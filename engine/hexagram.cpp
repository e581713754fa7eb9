// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexagram.h"

#include <algorithm>
#include <cmath>

#include "text_append.h"

namespace qz {

// Rows: lower trigram, columns: upper trigram, both in Fu Xi order
// (Qian, Dui, Li, Zhen, Xun, Kan, Gen, Kun).
const uint8_t HexagramNumbers[64] = {
    1,  43, 14, 34, 9,  5,  26, 11,  //
    10, 58, 38, 54, 61, 60, 41, 19,  //
    13, 49, 30, 55, 37, 63, 22, 36,  //
    25, 17, 21, 51, 42, 3,  27, 24,  //
    44, 28, 50, 32, 57, 48, 18, 46,  //
    6,  47, 64, 40, 59, 29, 4,  7,   //
    33, 31, 56, 62, 53, 39, 52, 15,  //
    12, 45, 35, 16, 20, 8,  23, 2,
};

namespace {

// Indexed by the number of solid lines at a position, 0 to 4, so the balanced count of 2 gives
// "=".
constexpr std::string_view kHexBalanceSymbols[5] = {"--", "-", "=", "+", "++"};

// Capped because the rows of a HexagramSet are a fixed array of kMaxSuits.
int SuitRows(const DeckInfo& deck) { return std::min<int>(int(deck.suitsInUse.size()), kMaxSuits); }

// Rank letter named by a target, 0 for an empty target or a valency off the scale.
char TargetLetter(const DeckInfo& deck, int32_t v) {
  // Valencies count from 1: v = 1 names the first letter of the scale.
  if (v <= 0 || v > int32_t(deck.valencyScale.size())) return 0;
  return deck.valencyScale[size_t(v - 1)];
}

}  // namespace

// Every line starts solid. A card with a fold count of 0 breaks the line whose first target is its
// rank, and makes changeable the line whose second target it is, both in the row of its own suit.
HexagramSet ComputeHexagramSet(const LineAssignment& assignment, const DeckInfo& deck, const Chain& chain) {
  HexagramSet set;
  // Rows past the suits in use are never touched again, so they stay solid and still count in
  // LineSums.
  for (auto& row : set.lines) std::fill(std::begin(row), std::end(row), uint8_t(1));
  char first[kHexagramLines], second[kHexagramLines];
  for (int n = 0; n < kHexagramLines; ++n) {
    first[n] = TargetLetter(deck, assignment[size_t(n)][0]);
    second[n] = TargetLetter(deck, assignment[size_t(n)][1]);
  }
  const int rows = SuitRows(deck);
  const char* suits = deck.suitsInUse.data();
  // `last` is an inclusive index, so the bound is the array's last slot, not its size.
  const int end = std::min(chain.last, kMaxCards - 1);
  for (int i = 0; i <= end; ++i) {
    if (chain.foldCount[i] != 0) continue;
    int s = 0;
    while (s < rows && suits[s] != char(chain.cards[i].suit)) ++s;
    if (s == rows) continue;
    const char r = char(chain.cards[i].rank);
    for (int n = 0; n < kHexagramLines; ++n) {
      // The test against 0 keeps an empty target from matching a card whose rank is 0.
      if (first[n] != 0 && first[n] == r) set.lines[s][n] = 0;
      if (second[n] != 0 && second[n] == r) set.changeable[s][n] = true;
    }
  }
  return set;
}

// At each unbalanced position all changeable lines of the majority kind are flipped, not just as
// many as are needed. Too many flips at any position make the whole result empty.
std::optional<HexagramSet> RebalanceHexagramSet(const HexagramSet& set) {
  HexagramSet out = set;
  bool failed = false;
  const auto sums = LineSums(set);
  for (int n = 0; n < kHexagramLines; ++n) {
    const int solid = sums[size_t(n)];
    if (solid == 2) continue;
    const uint8_t majority = solid > 2 ? 1 : 0;
    int flipped = 0;
    for (int s = 0; s < kMaxSuits; ++s)
      if (out.lines[s][n] == majority && out.changeable[s][n]) {
        out.lines[s][n] = uint8_t(1 - majority);
        ++flipped;
      }
    // With 3 solid lines one flip is allowed, with 4 two. Three flips from 4 would leave 1 solid
    // line and fail; a single flip leaves 3, which is accepted though still unbalanced.
    if (flipped > std::abs(2 - solid)) failed = true;
  }
  if (failed) return std::nullopt;
  return out;
}

int HexagramNumber(const LineValues& l) {
  const int lower = TrigramOrder[(l[0] & 1) + 2 * (l[1] & 1) + 4 * (l[2] & 1)];
  const int upper = TrigramOrder[(l[3] & 1) + 2 * (l[4] & 1) + 4 * (l[5] & 1)];
  return HexagramNumbers[lower * 8 + upper];
}

LineValues HexagramLines(int number) {
  LineValues lines{};
  for (int index = 0; index < 64; ++index)
    if (HexagramNumbers[index] == number) {
      const int lower = TrigramOrder[index / 8];
      const int upper = TrigramOrder[index % 8];
      for (size_t n = 0; n < size_t(kHexagramLines); ++n) lines[n] = uint8_t(((n < 3 ? lower : upper) >> (n % 3)) & 1);
      break;
    }
  return lines;
}

// `suit` indexes the pattern unchecked, so the caller must pass a valid row.
PatternHexagram PatternRowHexagram(const Settings& settings, const DeckInfo& deck, int suit) {
  PatternHexagram h{"??????", 0};
  LineValues lines{};
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) {
    const int rank = RankOfValency(settings, deck, settings.lineAssignment[n][0]);
    if (rank == 0 || rank > kMaxRanks) continue;
    const uint8_t cell = settings.smPattern[suit][rank - 1];
    if (cell == 1) h.picture[n] = '0';
    if (cell == 2) {
      h.picture[n] = '1';
      lines[n] = 1;
    }
  }
  // A '?' line is still 0 in `lines` and would read as broken, so the number is only worked out
  // once no '?' remains.
  if (h.picture.find('?') == Text::npos) h.number = HexagramNumber(lines);
  return h;
}

Text LinePicture(const LineValues& lines) {
  Text t(size_t(kHexagramLines), '0');
  for (size_t n = 0; n < size_t(kHexagramLines); ++n)
    if (lines[n]) t[n] = '1';
  return t;
}

LineValues SuitLines(const HexagramSet& set, int suit) {
  LineValues v{};
  // A row out of range gives six broken lines, which cannot be told from a real row of broken
  // lines.
  if (suit < 0 || suit >= kMaxSuits) return v;
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) v[n] = set.lines[suit][n];
  return v;
}

// Sums over all kMaxSuits rows, whatever the deck uses; the results serve directly as indices into
// kHexBalanceSymbols.
std::array<int, kHexagramLines> LineSums(const HexagramSet& set) {
  std::array<int, kHexagramLines> sums{};
  for (const auto& row : set.lines)
    for (size_t n = 0; n < size_t(kHexagramLines); ++n) sums[n] += row[n] ? 1 : 0;
  return sums;
}

std::array<uint8_t, kHexagramLines> BalancedLines(const HexagramSet& set) {
  const auto sums = LineSums(set);
  std::array<uint8_t, kHexagramLines> b{};
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) b[n] = sums[n] == 2 ? 1 : 0;
  return b;
}

Text HexBalanceMarks(const HexagramSet& set) {
  const auto sums = LineSums(set);
  Text t;
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) {
    if (n) t += '/';
    t += kHexBalanceSymbols[sums[n]];
  }
  return t;
}

void AppendHexagramLine(Text& out, const DeckInfo& deck, const HexagramSet& set, const char* suffix) {
  const std::string_view sfx = suffix;
  const auto sums = LineSums(set);
  // The room reserved next must cover the longest text, as the writes below do not check it.
  // Besides the suffixes, the head takes at most 25 characters (six two-character marks and five
  // slashes among them) and each suit 21 with a two-digit number.
  const int rows = SuitRows(deck);
  // "HB2:(++/++/++/++/++/++)   " and per suit "H2(s)=#64  (111111)   ".
  char* p = Reserve(out, 2 * sfx.size() + 30 + size_t(rows) * (sfx.size() + 22));
  p = Put(p, "HB");
  p = Put(p, sfx);
  p = Put(p, ":(");
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) {
    if (n) *p++ = '/';
    p = Put(p, kHexBalanceSymbols[sums[n]]);
  }
  p = Put(p, ")   ");
  for (int s = 0; s < rows; ++s) {
    const LineValues lines = SuitLines(set, s);
    *p++ = 'H';
    p = Put(p, sfx);
    *p++ = '(';
    *p++ = deck.suitsInUse[size_t(s)];
    p = Put(p, ")=#");
    p = PutDecimal(p, HexagramNumber(lines));
    p = Put(p, "  (");
    for (uint8_t v : lines) *p++ = v ? '1' : '0';
    p = Put(p, ")   ");
  }
  Finish(out, p);
}

Text FormatHexagramLine(const DeckInfo& deck, const HexagramSet& set, const char* suffix) {
  Text t;
  AppendHexagramLine(t, deck, set, suffix);
  return t;
}

// A suit's weight drops at each position where it stands with the majority: by 1/2 when all four
// lines agree, by 2/3 when three do. The odd line out and balanced positions keep a factor of 1.
// The smallest product is 1/64, written as "0.02".
std::array<double, kMaxSuits> HexagramWeights(const HexagramSet& set) {
  const auto sums = LineSums(set);
  std::array<double, kMaxSuits> p{1.0, 1.0, 1.0, 1.0};
  for (int s = 0; s < kMaxSuits; ++s)
    for (int n = 0; n < kHexagramLines; ++n) {
      const int solid = sums[size_t(n)];
      double factor = 1.0;
      if (solid == 0 || solid == 4) {
        factor = 1.0 / 2.0;
      } else if ((solid == 1 && set.lines[s][n] == 0) || (solid == 3 && set.lines[s][n] != 0)) {
        factor = 2.0 / 3.0;
      }
      p[size_t(s)] *= factor;
    }
  return p;
}

namespace {

// k = round(P * 100), a half to the even neighbour, as "d.dd".
char* PutWeightValue(char* p, double weight) {
  const double x = weight * 100.0;
  double k = std::floor(x);
  const double rest = x - k;
  // 0.125 gives 12.5 and stays at the even 12, while 0.375 gives 37.5 and goes up to 38.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(k, 2.0) != 0.0)) k += 1.0;
  // The clamp keeps the text at exactly four characters, which the buffer in WeightText and the
  // room in AppendWeights rely on.
  const int v = std::clamp(int(k), 0, 999);
  *p++ = char('0' + v / 100);
  *p++ = '.';
  *p++ = char('0' + v / 10 % 10);
  *p++ = char('0' + v % 10);
  return p;
}

}  // namespace

void AppendWeights(Text& out, const DeckInfo& deck, const HexagramSet& set, const char* suffix) {
  const std::string_view sfx = suffix;
  const auto weights = HexagramWeights(set);
  // Each suit needs up to 8 characters: its letter, a comma, four for the value and two for the
  // separator. The fixed 9 are "P(", ") = {" and "};".
  const int rows = SuitRows(deck);
  // "P2(s,d,c,h) = {0.67, 0.67, 1.00, 0.67};"
  char* p = Reserve(out, sfx.size() + 9 + size_t(rows) * 8);
  *p++ = 'P';
  p = Put(p, sfx);
  *p++ = '(';
  for (int s = 0; s < rows; ++s) {
    if (s) *p++ = ',';
    *p++ = deck.suitsInUse[size_t(s)];
  }
  p = Put(p, ") = {");
  for (int s = 0; s < rows; ++s) {
    if (s) p = Put(p, ", ");
    p = PutWeightValue(p, weights[size_t(s)]);
  }
  p = Put(p, "};");
  Finish(out, p);
}

std::string_view HexBalanceMark(int solid) {
  if (solid < 0 || solid > 4) return {};
  return kHexBalanceSymbols[solid];
}

Text WeightText(double weight) {
  // Holds no terminating zero, so the length is passed along with it.
  char text[4];
  PutWeightValue(text, weight);
  return Text(text, sizeof text);
}

Text FormatWeights(const DeckInfo& deck, const HexagramSet& set, const char* suffix) {
  Text t;
  AppendWeights(t, deck, set, suffix);
  return t;
}

}  // namespace qz

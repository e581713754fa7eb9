// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "analysis_fixture.h"
#include "engine.h"

namespace qz {
namespace {

LineValues Lines(const char* picture) {
  LineValues v{};
  for (size_t n = 0; n < 6; ++n) v[n] = picture[n] == '1' ? 1 : 0;
  return v;
}

// A set from four pictures (line 1 first) and four strings of changeable flags.
HexagramSet MakeSet(const char* const (&pictures)[4], const char* const (&changeable)[4]) {
  HexagramSet s;
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < 6; ++n) {
      s.lines[k][n] = pictures[k][n] == '1' ? 1 : 0;
      s.changeable[k][n] = changeable[k][n] == '1';
    }
  return s;
}

Text Pictures(const HexagramSet& s) {
  Text t;
  for (int k = 0; k < 4; ++k) t += LinePicture(SuitLines(s, k)) + (k < 3 ? " " : "");
  return t;
}

TEST(HexagramNumbers, FirstRowAndLastEntry) {
  const uint8_t row[8] = {1, 43, 14, 34, 9, 5, 26, 11};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(HexagramNumbers[k], row[k]) << k;
  EXPECT_EQ(HexagramNumbers[63], 2);
}

TEST(HexagramNumbers, EveryNumberOnce) {
  std::set<int> seen(std::begin(HexagramNumbers), std::end(HexagramNumbers));
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 64);
}

// The sequence goes in pairs: hexagram 2k is hexagram 2k - 1 turned upside
// down, or its complement when turning changes nothing. This checks every
// entry of the table without restating it.
TEST(HexagramNumbers, KingWenPairs) {
  LineValues byNumber[65] = {};
  for (int v = 0; v < 64; ++v) {
    LineValues l{};
    for (size_t n = 0; n < 6; ++n) l[n] = uint8_t((v >> n) & 1);
    byNumber[HexagramNumber(l)] = l;
  }
  for (int odd = 1; odd < 64; odd += 2) {
    LineValues turned = byNumber[odd];
    std::reverse(turned.begin(), turned.end());
    if (turned == byNumber[odd]) {
      for (auto& x : turned) x = uint8_t(1 - x);
    }
    EXPECT_EQ(turned, byNumber[odd + 1]) << "pair " << odd;
  }
}

TEST(HexagramNumber, Examples) {
  const struct {
    const char* picture;
    int number;
  } cases[] = {{"111111", 1},  {"000000", 2}, {"100000", 24}, {"000001", 23}, {"111011", 9},
               {"011001", 18}, {"000010", 8}, {"011100", 32}, {"111101", 14}, {"001100", 62}};
  for (const auto& c : cases) {
    EXPECT_EQ(HexagramNumber(Lines(c.picture)), c.number) << c.picture;
    EXPECT_EQ(LinePicture(Lines(c.picture)), c.picture);
  }
}

// The lines of a hexagram by its number: the reverse of HexagramNumber.
TEST(HexagramLines, ByNumber) {
  const struct {
    int number;
    const char* picture;  // line 1 first
  } cases[] = {{1, "111111"},  {2, "000000"},  {11, "111000"}, {12, "000111"},
               {63, "101010"}, {64, "010101"}, {0, "000000"},  {65, "000000"}};
  for (const auto& c : cases) EXPECT_EQ(LinePicture(HexagramLines(c.number)), c.picture) << c.number;
  for (int n = 1; n <= 64; ++n) EXPECT_EQ(HexagramNumber(HexagramLines(n)), n);
}

// The hexagram a row of the SM pattern marks on the six first targets.
TEST(PatternRowHexagram, DecidedAndUndecidedLines) {
  Engine e;
  const auto mark = [&e](int suit, const char* picture) {
    for (size_t n = 0; n < 6; ++n) {
      const int rank = RankOfValency(e.settings, e.deck, e.settings.lineAssignment[n][0]);
      e.settings.smPattern[suit][rank - 1] = picture[n] == '1' ? 2 : picture[n] == '0' ? 1 : 0;
    }
  };
  const struct {
    const char* picture;
    int number;
  } cases[] = {{"111000", 11}, {"010101", 64}, {"11?000", 0}, {"??????", 0}};
  for (const auto& c : cases) {
    mark(2, c.picture);
    const PatternHexagram h = PatternRowHexagram(e.settings, e.deck, 2);
    EXPECT_EQ(h.picture, c.picture);
    EXPECT_EQ(h.number, c.number) << c.picture;
    EXPECT_EQ(PatternRowHexagram(e.settings, e.deck, 1).picture, "??????");
  }
}

TEST(TrigramOrder, IsItsOwnInverse) {
  for (int v = 0; v < 8; ++v) EXPECT_EQ(TrigramOrder[TrigramOrder[v]], v);
}

class WorkedExample : public ::testing::Test {
 protected:
  void SetUp() override { test::SetUpExample(e); }
  Engine e;
};

TEST_F(WorkedExample, FirstSet) {
  const HexagramSet first = ComputeHexagramSet(e.settings.lineAssignment, e.deck, e.triedChain);
  EXPECT_EQ(Pictures(first), "111011 011001 000010 011100");
  // 7s; 7d and Jd; nothing; 8h and Jh.
  const char* const changeable[4] = {"100000", "100100", "000000", "010100"};
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < 6; ++n) EXPECT_EQ(first.changeable[k][n], changeable[k][n] == '1') << k << " " << n;
  EXPECT_EQ(LineSums(first), (std::array<int, 6>{1, 3, 3, 1, 2, 2}));
  EXPECT_EQ(FormatHexagramLine(e.deck, first, ""),
            "HB:(-/+/+/-/=/=)   H(s)=#9  (111011)   H(d)=#18  (011001)   H(c)=#8  (000010)   "
            "H(h)=#32  (011100)   ");
  EXPECT_EQ(FormatWeights(e.deck, first, ""), "P(s,d,c,h) = {0.30, 0.20, 0.44, 0.30};");
}

TEST_F(WorkedExample, SecondSet) {
  const auto second = RebalanceHexagramSet(ComputeHexagramSet(e.settings.lineAssignment, e.deck, e.triedChain));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(Pictures(*second), "111011 111101 000010 001100");
  EXPECT_EQ(FormatHexagramLine(e.deck, *second, "2"),
            "HB2:(=/=/+/=/=/=)   H2(s)=#9  (111011)   H2(d)=#14  (111101)   H2(c)=#8  (000010)   "
            "H2(h)=#62  (001100)   ");
  EXPECT_EQ(FormatWeights(e.deck, *second, "2"), "P2(s,d,c,h) = {0.67, 0.67, 1.00, 0.67};");
  EXPECT_EQ(BalancedLines(*second), (std::array<uint8_t, 6>{1, 1, 0, 1, 1, 1}));
}

TEST(RebalanceHexagramSet, Cases) {
  const struct {
    const char* name;
    const char* pictures[4];
    const char* changeable[4];
    const char* expected;  // nullptr: no second set
  } cases[] = {
      // Line 1 has three solid lines, two of them changeable: two flips where one is needed.
      {"overshoot", {"111111", "111111", "111111", "000000"}, {"100000", "100000", "000000", "000000"}, nullptr},
      // No solid line at position 1, two changeable broken lines: both flip.
      {"two from none",
       {"011111", "011111", "000000", "000000"},
       {"000000", "000000", "100000", "100000"},
       "011111 011111 100000 100000"},
      // Four solid at position 1, one changeable: it flips, the position stays unbalanced.
      {"too few",
       {"111111", "111111", "000000", "000000"},
       {"000000", "000000", "000000", "000000"},
       "111111 111111 000000 000000"},
      {"stays unbalanced",
       {"100000", "100000", "100000", "100000"},
       {"100000", "000000", "000000", "000000"},
       "000000 100000 100000 100000"},
      // A balanced position is never touched, changeable or not.
      {"balanced",
       {"101010", "010101", "101010", "010101"},
       {"111111", "111111", "111111", "111111"},
       "101010 010101 101010 010101"},
  };
  for (const auto& c : cases) {
    const auto second = RebalanceHexagramSet(MakeSet(c.pictures, c.changeable));
    if (!c.expected) {
      EXPECT_FALSE(second.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(second.has_value()) << c.name;
    EXPECT_EQ(Pictures(*second), c.expected) << c.name;
    for (int k = 0; k < 4; ++k)
      for (int n = 0; n < 6; ++n) EXPECT_EQ(second->changeable[k][n], c.changeable[k][n] == '1') << c.name;
  }
}

TEST(HexagramSet, ChainWithoutStaticElements) {
  Engine e;
  test::UseEnNotation(e);
  Chain chain;
  ParseCards(e.settings, e.deck, chain, StripBlanks(e.deck.deckText));
  for (int i = 0; i <= chain.last; ++i) chain.foldCount[i] = 1;
  const HexagramSet first = ComputeHexagramSet(e.settings.lineAssignment, e.deck, chain);
  EXPECT_EQ(Pictures(first), "111111 111111 111111 111111");
  EXPECT_EQ(FormatHexagramLine(e.deck, first, ""),
            "HB:(++/++/++/++/++/++)   H(s)=#1  (111111)   H(d)=#1  (111111)   H(c)=#1  (111111)   "
            "H(h)=#1  (111111)   ");
  EXPECT_EQ(FormatWeights(e.deck, first, ""), "P(s,d,c,h) = {0.02, 0.02, 0.02, 0.02};");
  const auto second = RebalanceHexagramSet(first);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(Pictures(*second), Pictures(first));
}

TEST(HexagramSet, TargetsThatMatchNoCard) {
  Engine e;
  test::UseEnNotation(e);
  // Line 3 without a first target; line 2's first target is the rank 3, not in use.
  e.settings.lineAssignment[2] = {0, 0};
  e.settings.lineAssignment[1] = {1, 0};
  Chain chain;
  ParseCards(e.settings, e.deck, chain, StripBlanks(e.deck.deckText));  // every card static
  const HexagramSet first = ComputeHexagramSet(e.settings.lineAssignment, e.deck, chain);
  EXPECT_EQ(Pictures(first), "011000 011000 011000 011000");
}

TEST(FormatWeights, HalfGoesToEven) {
  Engine e;
  test::UseEnNotation(e);
  // Lines 1-3 solid everywhere (1/2 each), lines 4-6 balanced: P = 1/8, 12.5 -> 12.
  const char* none[4] = {"000000", "000000", "000000", "000000"};
  EXPECT_EQ(FormatWeights(e.deck, MakeSet({"111110", "111101", "111010", "111001"}, none), ""),
            "P(s,d,c,h) = {0.12, 0.12, 0.12, 0.12};");
  // Line 1 splits 3:1 solid, line 3 3:1 broken: the three alike get 2/3 each,
  // the lone line keeps 1; line 2 is solid everywhere.
  EXPECT_EQ(FormatWeights(e.deck, MakeSet({"110110", "110101", "110010", "011001"}, none), "2"),
            "P2(s,d,c,h) = {0.22, 0.22, 0.22, 0.50};");
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"
#include "engine.h"

namespace qz {
namespace {

// Checks the text lines filed for a result against expected strings, from the numbered head line
// to the fold segments. Most tests start from the worked example set up by the fixture, where
// WriteChainLines begins the record and WriteAnalysisLines appends to it, so they run in that
// order. The others build a chain with a hand-written trace, which lets them reach cases without
// folding anything. The formatters read the trace in the chain: foldCount, transit and
// transitCount.
std::vector<Text> Lines(const ResultText& rt) { return {rt.lines.begin(), rt.lines.begin() + rt.count}; }

// The cards of the chain that the trace marks, as "7d Ah ..." text.
Text Marked(const Chain& c, const uint8_t* flags, bool set) {
  Text t;
  // last is the index of the final card, not a count, so the loop includes it.
  for (int i = 0; i <= c.last; ++i)
    if ((flags[i] != 0) == set) {
      t += char(c.cards[i].rank);
      t += char(c.cards[i].suit);
      t += ' ';
    }
  return t;
}

// A chain in deck order (En) with a trace written by hand: the given cards are
// static elements, the others mobile, and the given cards are transits.
Chain HandTracedChain(const Engine& e, const Text& statics, const Text& transits) {
  Chain c;
  ParseCards(e.settings, e.deck, c, StripBlanks(e.deck.deckText));
  for (int i = 0; i <= c.last; ++i) {
    const Text card{char(c.cards[i].rank), char(c.cards[i].suit)};
    // Zero is what makes a card static; the 1 stands for a mobile card.
    c.foldCount[i] = statics.find(card) == Text::npos ? 1 : 0;
    c.transit[i] = transits.find(card) == Text::npos ? 0 : 1;
    // The total must agree with the flags: it is the number printed in "F(n)=".
    c.transitCount = uint8_t(c.transitCount + c.transit[i]);
  }
  return c;
}

const char kExampleLine2[] =
    "   <[7d] Jc 7h> <[Ah] Js [Kd] [Kh] Qh [Jd] [6c] Ks [Jh] [Qd] Xd 6d> <[Qc] [8h] Xs 8c> <[Qs]> <Xh 8s> <6h> "
    "<8d> <[Ac] [7s] 9s 6s> <[9h]> <[9d] [Xc] 7c [9c]> <As Kc> <Ad> ";
// The segment lengths add up to the whole deck: 3+12+4+1+2+1+1+4+1+4+2+1 = 36.
const char kExampleLine5[] = "   P2(s,d,c,h) = {0.67, 0.67, 1.00, 0.67};   F(12)=3:12:4:1:2:1:1:4:1:4:2:1   ";

class ResultTextExample : public ::testing::Test {
 protected:
  void SetUp() override { test::SetUpExample(e); }
  void Write() {
    WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
    WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
  }
  Engine e;
  ResultRecord r;
};

// Checks the trace itself, on which the brackets and ">" marks expected in the tests below depend.
TEST_F(ResultTextExample, TraceOfTheExampleChain) {
  EXPECT_EQ(Marked(e.triedChain, e.triedChain.foldCount, false), "7d Ah Kd Kh Jd 6c Jh Qd Qc 8h Qs Ac 7s 9h 9d Xc 9c ");
  EXPECT_EQ(Marked(e.triedChain, e.triedChain.transit, true), "7h 6d 8c Qs 8s 6h 8d 6s 9h 9c Kc Ad ");
  EXPECT_EQ(e.triedChain.transitCount, 12);
}

TEST_F(ResultTextExample, FiveLines) {
  Write();
  const std::vector<Text> expected = {
      "1.",
      kExampleLine2,
      "   HB:(-/+/+/-/=/=)   H(s)=#9  (111011)   H(d)=#18  (011001)   H(c)=#8  (000010)   H(h)=#32  (011100)   ",
      "   HB2:(=/=/+/=/=/=)   H2(s)=#9  (111011)   H2(d)=#14  (111101)   H2(c)=#8  (000010)   "
      "H2(h)=#62  (001100)   ",
      kExampleLine5,
  };
  EXPECT_EQ(Lines(r.text), expected);
  // Only the third line is 0: it keeps three solid lines in the second set and stays "+".
  EXPECT_EQ(r.balancedLines, (std::array<uint8_t, 6>{1, 1, 0, 1, 1, 1}));
}

// Static cards get a "!" behind them in mode 1 and brackets in mode 2.
TEST_F(ResultTextExample, ChainTextMarksAndSpacing) {
  const struct {
    int32_t mt, ms, ds;
    const char* start;
  } cases[] = {
      {0, 1, 0, "7d! Jc 7h Ah! Js Kd! Kh! Qh Jd! 6c! "},
      {1, 0, 1, "<7dJc7h><AhJsKdKhQhJd6cKsJhQdXd6d><"},
      {1, 2, 1, "<[7d]Jc7h><[Ah]Js[Kd][Kh]Qh[Jd][6c]Ks[Jh][Qd]Xd6d><[Qc][8h]Xs8c><[Qs]><"},
      // Only 1 marks transits and only 1 or 2 mark static elements.
      {2, 3, 0, "7d Jc 7h Ah Js "},
      {0, 0, 0, "7d Jc 7h Ah Js "},
  };
  for (const auto& c : cases) {
    e.settings.markTransits = c.mt;
    e.settings.markStatic = c.ms;
    e.settings.deleteSpaces = c.ds;
    const Text text = FormatChainText(e.settings, e.triedChain);
    EXPECT_EQ(text.substr(0, Text(c.start).size()), c.start) << c.mt << c.ms << c.ds;
  }
  e.settings.markTransits = e.settings.markStatic = e.settings.deleteSpaces = 0;
  // With spaces kept, every card is followed by a blank, the last one too.
  EXPECT_EQ(FormatChainText(e.settings, e.triedChain), Text(test::kExampleChain) + " ");
  e.settings.deleteSpaces = 1;
  EXPECT_EQ(FormatChainText(e.settings, e.triedChain), StripBlanks(test::kExampleChain));
  // Marked, unspaced: the text ends with the last transit's ">" and no "<".
  e.settings.markTransits = 1;
  const Text marked = FormatChainText(e.settings, e.triedChain);
  EXPECT_EQ(marked.substr(marked.size() - 13), "9c><AsKc><Ad>");
}

TEST_F(ResultTextExample, LineAssignmentNotValid) {
  e.deck.lineAssignmentValid = 0;
  Write();
  // The weights still come from the line assignment in force.
  EXPECT_EQ(Lines(r.text), (std::vector<Text>{"1.", kExampleLine2, kExampleLine5}));
}

TEST_F(ResultTextExample, PatternSearchHeadLine) {
  e.run.RN = 5;
  e.run.searchCount = 2;
  WriteChainLines(e.settings, e.run, e.triedChain, 7, 3, r);
  EXPECT_EQ(Lines(r.text), (std::vector<Text>{"5 (2-7-3).", kExampleLine2}));
  e.run.RN = 1234567890123;
  // searchCount is still 2 here, so it is the two zero arguments that give the plain head line.
  // The number is too large for 32 bits.
  WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
  EXPECT_EQ(r.text.lines[0], "1234567890123.");
}

TEST_F(ResultTextExample, EachResultStartsAnEmptyBuffer) {
  Write();
  Write();
  EXPECT_EQ(r.text.count, 5);
  e.run.RN = 2;
  // Five lines were in the record; two remain, so WriteChainLines does the emptying and
  // WriteAnalysisLines only appends.
  WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
  EXPECT_EQ(Lines(r.text), (std::vector<Text>{"2.", kExampleLine2}));
}

TEST(ResultText, RebalancingFailsFourLines) {
  Engine e;
  test::UseEnNotation(e);
  e.run.RN = 3;
  // Line 1 of spades broken, of the three others solid; 7d and 7c make two of
  // the solid lines changeable where one flip is needed: no second set.
  const Chain c = HandTracedChain(e, "9s 7d 7c ", "Kh Ah ");
  ResultRecord r;
  WriteChainLines(e.settings, e.run, c, 0, 0, r);
  WriteAnalysisLines(e.settings, e.deck, c, r);
  ASSERT_EQ(r.text.count, 4);
  EXPECT_EQ(r.text.lines[2],
            "   HB:(+/++/++/++/++/++)   H(s)=#44  (011111)   H(d)=#1  (111111)   H(c)=#1  (111111)   "
            "H(h)=#1  (111111)   ");
  EXPECT_EQ(r.text.lines[3], "   P(s,d,c,h) = {0.03, 0.02, 0.02, 0.02};   F(2)=35:1   ");
  EXPECT_EQ(r.balancedLines, (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
}

TEST(ResultText, FoldSegments) {
  Engine e;
  test::UseEnNotation(e);
  Chain two;
  ParseCards(e.settings, e.deck, two, "6s7d");
  EXPECT_EQ(FormatFoldSegments(two), "F(0)=   ");
  // Cards after the last transit are not counted.
  EXPECT_EQ(FormatFoldSegments(HandTracedChain(e, "", "6s 8s Ad ")), "F(3)=1:2:15   ");
  EXPECT_EQ(FormatFoldSegments(HandTracedChain(e, "", "Xs ")), "F(1)=5   ");
}

TEST(ResultText, AtMostTenLines) {
  ResultText rt;
  for (int k = 0; k < 12; ++k) rt.Add(Text(1, char('a' + k)));
  EXPECT_EQ(rt.count, 10);
  EXPECT_EQ(rt.lines[9], "j");
  // Next on a full buffer still returns something writable, but the write must not reach the tenth
  // line or raise the count.
  rt.Next() = "dropped";
  EXPECT_EQ(rt.count, 10);
  EXPECT_EQ(rt.lines[9], "j");
}

}  // namespace
}  // namespace qz

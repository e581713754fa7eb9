// SPDX-License-Identifier: GPL-3.0-or-later
// The fields the results database stores beside a result's text: each one
// what the text shows, from the engine's own functions.
#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "filter.h"
#include "result_block.h"

namespace qz {
namespace {

// Checks that values computed straight from a chain or parsed from a head agree with the text and
// filter verdicts of a filed result. The worked example is written into a ResultRecord, and the
// fold segments, hexagram balance marks and rejecting conditions are then worked out separately
// and compared with it. Joined builds the expected segment list, so that {3, 5} becomes "3:5".
Text Joined(const std::vector<int>& lengths) {
  Text t;
  for (size_t k = 0; k < lengths.size(); ++k) t += (k ? ":" : "") + std::to_string(lengths[k]);
  return t;
}

TEST(ResultFields, FoldSegmentsAndHexBalanceAreWhatTheLinesShow) {
  Engine e;
  test::SetUpExample(e);
  ResultRecord r;
  WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
  WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
  const std::vector<int> lengths = FoldSegmentLengths(e.triedChain);
  EXPECT_EQ("F(" + std::to_string(lengths.size()) + ")=" + Joined(lengths) + "   ", FormatFoldSegments(e.triedChain));
  // The chain has one fold segment for each of its transits.
  EXPECT_EQ(int(lengths.size()), e.triedChain.transitCount);

  const HexagramSet set = ComputeHexagramSet(e.settings.lineAssignment, e.deck, e.triedChain);
  const Text& hexagrams = r.text.lines[2];
  // The length is three spaces, the four characters of "HB:(", the marks and the closing bracket.
  EXPECT_EQ(hexagrams.substr(0, 3 + 4 + HexBalanceMarks(set).size() + 1), "   HB:(" + HexBalanceMarks(set) + ")");
  const auto second = RebalanceHexagramSet(set);
  // Stops the test before an empty result would be dereferenced below.
  ASSERT_TRUE(second);
  EXPECT_NE(r.text.lines[3].find("HB2:(" + HexBalanceMarks(*second) + ")"), Text::npos);
}

TEST(ResultFields, EmptyChainHasNoSegments) {
  Chain chain;
  EXPECT_TRUE(FoldSegmentLengths(chain).empty());
  EXPECT_EQ(FormatFoldSegments(chain), "F(0)=   ");
}

TEST(ResultFields, HeadLineAlone) {
  struct Case {
    const char* line;
    bool read;
    BlockHead head;
  };
  for (const Case& c :
       {Case{"12.", true, {12, false, 0, 0, 0}}, Case{"7 (3-12-5).", true, {7, true, 3, 12, 5}},
        Case{"7 (3-12).", false, {}}, Case{"12", false, {}}, Case{"   12.", false, {}}, Case{"x.", false, {}}}) {
    SCOPED_TRACE(c.line);
    // No field starts at a value expected below, so one the reader left unset would show: "12."
    // must turn searched off and zero the three search numbers.
    BlockHead head{99, true, 9, 9, 9};
    ASSERT_EQ(ReadHeadLine(c.line, head), c.read);
    if (!c.read) continue;
    EXPECT_EQ(head.number, c.head.number);
    EXPECT_EQ(head.searched, c.head.searched);
    EXPECT_EQ(head.searchCount, c.head.searchCount);
    EXPECT_EQ(head.permutation, c.head.permutation);
    EXPECT_EQ(head.searchNumber, c.head.searchNumber);
  }
}

// The filter's verdict on a chain read back equals its verdict when filed.
TEST(ResultFields, RejectingConditionsOfAnyChain) {
  Engine e;
  test::SetUpExample(e);
  ResultRecord r;
  WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
  WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
  e.settings.transitFilterOn = 1;
  e.settings.hexBalanceFilterOn = 1;
  for (uint8_t& line : e.settings.hexBalanceLines) line = 1;
  for (const uint8_t limit : {uint8_t(0), uint8_t(40)}) {
    e.settings.transitLimit = limit;
    const uint8_t filed = RejectingConditions(e.settings, e.deck, r);
    Chain copy = e.triedChain;
    EXPECT_EQ(RejectingConditions(e.settings, e.deck, copy, r.balancedLines), filed);
    // The example has 12 transits, so a limit of 0 rejects it and one of 40 doesn't.
    EXPECT_EQ((filed & kRejectedByTransits) != 0, limit == 0);
  }
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;

// Gaps separate segments, so gapCount gaps make gapCount + 1 lengths; entries past those are left
// out of the comparison.
std::vector<int> Lengths(const TaskTemplate& t) {
  return std::vector<int>(t.segmentLength, t.segmentLength + t.gapCount + 1);
}

TEST(Task, ParsesTokensSegmentsAndGaps) {
  Engine e;
  // The parser returns true for a text without tokens, so false means that something was parsed.
  ASSERT_FALSE(ParseTaskTemplate(R("6п ?ч ** 7п 8? ** "), e.taskTemplate));
  const TaskTemplate& t = e.taskTemplate;
  ASSERT_EQ(t.tokenCount, 4);
  EXPECT_EQ(Text(t.tokens[1], 2), R("6п"));
  EXPECT_EQ(Text(t.tokens[2], 2), R("?ч"));
  EXPECT_EQ(Text(t.tokens[3], 2), R("7п"));
  EXPECT_EQ(Text(t.tokens[4], 2), "8?");
  // Tokens count from 1, segments and offsets from 0: 7п is token 3, the first of segment 1, hence
  // segment 1 and offset 0.
  EXPECT_EQ(std::vector<int>(t.tokenSegment + 1, t.tokenSegment + 5), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(std::vector<int>(t.tokenOffset + 1, t.tokenOffset + 5), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(t.gapCount, 2);
  // The closing gap still opens a segment after it, of length 0.
  EXPECT_EQ(Lengths(t), (std::vector<int>{2, 2, 0}));
}

TEST(Task, EdgeCases) {
  Engine e;
  EXPECT_TRUE(ParseTaskTemplate("", e.taskTemplate));
  EXPECT_TRUE(ParseTaskTemplate("   ", e.taskTemplate));
  ASSERT_FALSE(ParseTaskTemplate("** ", e.taskTemplate));
  EXPECT_EQ(e.taskTemplate.tokenCount, 0);
  EXPECT_EQ(Lengths(e.taskTemplate), (std::vector<int>{0, 0}));
  ASSERT_FALSE(ParseTaskTemplate(R("** 6п ** ** 7п "), e.taskTemplate));  // two gaps in a row leave an empty segment
  EXPECT_EQ(Lengths(e.taskTemplate), (std::vector<int>{0, 1, 0, 1}));
  // Tokens are pairs of characters, so the lone 7 at the end makes none.
  ASSERT_FALSE(ParseTaskTemplate(R("6п7"), e.taskTemplate));
  EXPECT_EQ(e.taskTemplate.tokenCount, 1);
  EXPECT_EQ(e.taskTemplate.gapCount, 0);
  // The whole deck without gaps: one segment.
  ASSERT_FALSE(ParseTaskTemplate(e.deck.deckText, e.taskTemplate));
  EXPECT_EQ(e.taskTemplate.tokenCount, 36);
  EXPECT_EQ(Lengths(e.taskTemplate), (std::vector<int>{36}));
}

TEST(Task, StripBlanksRemovesOnlyCode32) { EXPECT_EQ(StripBlanks(" a b\tc "), "ab\tc"); }

TEST(Task, TokensBeyondTheTablesAreDropped) {
  Engine e;
  Text many;
  // 300 tokens and 300 gaps must be at least kMaxTokens of each; raise the count if that constant
  // outgrows it.
  for (int k = 0; k < 300; ++k) many += "?? ** ";
  ASSERT_FALSE(ParseTaskTemplate(many, e.taskTemplate));
  EXPECT_EQ(e.taskTemplate.tokenCount, kMaxTokens);
  EXPECT_EQ(e.taskTemplate.gapCount, kMaxTokens);
}

}  // namespace
}  // namespace qz

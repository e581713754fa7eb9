// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"
#include "engine.h"

namespace qz {
namespace {

// Checks that a result's text can be read back into a chain and head and written out again
// unchanged. The chain and analysis lines of the worked example go into a ResultRecord,
// ReadResultBlock parses views of a copy of them, and the writers turn the parsed block into text
// once more. The copies own the text that the views point to, so they must outlive them. The last
// test feeds the reader malformed heads and chains.
std::vector<Text> Copy(const ResultText& rt) {
  return std::vector<Text>(rt.lines.begin(), rt.lines.begin() + rt.count);
}

// The worked example filed under each way of marking the chain line, read
// back and written again: the same lines, and the same trace.
TEST(ResultBlock, ReadsBackWhatWasFiledUnderEveryMarking) {
  struct Marking {
    int32_t transits, statics, deleteSpaces;
  };
  for (const Marking m : {Marking{1, 2, 0}, Marking{0, 0, 1}, Marking{1, 1, 1}, Marking{0, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << m.transits << m.statics << m.deleteSpaces);
    Engine e;
    test::SetUpExample(e);
    e.settings.markTransits = m.transits;
    e.settings.markStatic = m.statics;
    e.settings.deleteSpaces = m.deleteSpaces;
    // The two zeros passed to WriteChainLines below file it as no search result, so the head is
    // the number alone and searched reads back false.
    e.run.RN = 41;
    ResultRecord r;
    WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
    WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
    const std::vector<Text> filed = Copy(r.text);
    const auto balanced = r.balancedLines;

    ReadBlock block;
    const std::vector<std::string_view> view(filed.begin(), filed.end());
    ASSERT_TRUE(ReadResultBlock(e.settings, e.deck, view, block));
    EXPECT_EQ(block.head.number, 41);
    EXPECT_FALSE(block.head.searched);
    EXPECT_EQ(ChainCards(block.chain), ChainCards(e.triedChain));
    EXPECT_EQ(block.chain.transitCount, e.triedChain.transitCount);
    for (int k = 0; k <= e.triedChain.last; ++k) EXPECT_EQ(block.chain.foldCount[k], e.triedChain.foldCount[k]) << k;

    // Starting from an empty record, the comparison can't be met by lines left from the first
    // writing.
    r = ResultRecord();
    WriteResultBlock(e.settings, e.deck, block, r);
    EXPECT_EQ(Copy(r.text), filed);
    EXPECT_EQ(r.balancedLines, balanced);
  }
}

TEST(ResultBlock, SearchHeadRoundTrips) {
  Engine e;
  test::SetUpExample(e);
  e.run.RN = 7;
  e.run.searchCount = 3;
  ResultRecord r;
  WriteChainLines(e.settings, e.run, e.triedChain, 12, 5, r);
  // The head is RN, then searchCount, permutation and search number: 7, then 3, 12 and 5.
  EXPECT_EQ(r.text.lines[0], "7 (3-12-5).");
  const std::vector<Text> keep = Copy(r.text);
  const std::vector<std::string_view> view(keep.begin(), keep.end());
  ReadBlock block;
  ASSERT_TRUE(ReadResultBlock(e.settings, e.deck, view, block));
  EXPECT_TRUE(block.head.searched);
  EXPECT_EQ(block.head.searchCount, 3);
  EXPECT_EQ(block.head.permutation, 12);
  EXPECT_EQ(block.head.searchNumber, 5);
  Text again;
  AppendHeadLine(again, block.head);
  EXPECT_EQ(again, "7 (3-12-5).");
}

TEST(ResultBlock, RefusesWhatIsNoResultBlock) {
  Engine e;
  test::UseEnNotation(e);
  const std::string_view good = "   7d Jc 7h Ah";
  struct Case {
    std::string_view head, chain;
  };
  // The heads lack the dot, a number, a positive value, the third search number or the closing
  // bracket. The chains have one card only, a card cut short, 7d twice, an unknown rank and an
  // unknown suit.
  for (const Case c : {Case{"12", good}, Case{"x.", good}, Case{"-3.", good}, Case{"3 (1-2).", good},
                       Case{"3 (1-2-3.", good}, Case{"3.", "   7d"}, Case{"3.", "   7d Jc 7"},
                       Case{"3.", "   7d Jc 7d"}, Case{"3.", "   7d Zc"}, Case{"3.", "   7d Jx"}}) {
    SCOPED_TRACE(testing::Message() << c.head << " / " << c.chain);
    const std::string_view lines[] = {c.head, c.chain};
    ReadBlock block;
    EXPECT_FALSE(ReadResultBlock(e.settings, e.deck, lines, block));
  }
  // The same chain under a proper head is accepted, so the refusals of the bad heads above are due
  // to the heads.
  const std::string_view lines[] = {"3.", good};
  ReadBlock block;
  EXPECT_TRUE(ReadResultBlock(e.settings, e.deck, lines, block));
  const std::string_view oneLine[] = {"3."};
  EXPECT_FALSE(ReadResultBlock(e.settings, e.deck, oneLine, block));
}

}  // namespace
}  // namespace qz

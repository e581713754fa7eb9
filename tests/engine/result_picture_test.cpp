// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "result_list.h"
#include "test_util.h"

namespace qz {
namespace {

// The lines the engine files for the worked example.
std::vector<Text> FiledExample(Engine& e) {
  test::SetUpExample(e);
  e.run.RN = 5;
  ResultRecord r;
  WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
  WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
  return std::vector<Text>(r.text.lines.begin(), r.text.lines.begin() + r.text.count);
}

ResultPicture PictureOf(const Engine& e, const std::vector<Text>& lines) {
  const std::vector<std::string_view> view(lines.begin(), lines.end());
  ResultPicture picture;
  EXPECT_TRUE(BuildResultPicture(e.settings, e.deck, e.task, view, picture));
  return picture;
}

// "H(s)=#9  (111011)" as the hexagram line writes a row of the picture.
std::string RowText(const PictureHexagram& h, const char* suffix) {
  std::string lines;
  for (uint8_t v : h.lines) lines += v ? '1' : '0';
  return std::string("H") + suffix + "(" + h.suit + ")=#" + std::to_string(h.number) + "  (" + lines + ")";
}

std::string BalanceText(const PictureHexSet& set, const char* suffix) {
  std::string t = std::string("HB") + suffix + ":(";
  for (size_t n = 0; n < 6; ++n) t += (n ? "/" : "") + set.balanceMarks[n];
  return t + ")";
}

// The picture of the worked example against the text filed for it: the same
// cards in the same order, the static ones bracketed, the transits closing
// the segments; the hexagram numbers, lines, balance and weights of both sets.
TEST(ResultPicture, WorkedExampleAgreesWithItsText) {
  Engine e;
  const std::vector<Text> filed = FiledExample(e);
  ASSERT_EQ(filed.size(), 5u);
  const ResultPicture p = PictureOf(e, filed);
  EXPECT_EQ(p.headLine, "5.");

  // The chain line, rebuilt from the picture's cards and marks.
  std::string chainLine = "   <";
  for (size_t i = 0; i < p.cards.size(); ++i) {
    const PictureCard& c = p.cards[i];
    if (c.isStatic) chainLine += '[';
    chainLine += c.rank;
    chainLine += c.suit;
    if (c.isStatic) chainLine += ']';
    if (c.transit) chainLine += '>';
    chainLine += ' ';
    if (c.transit && i + 1 != p.cards.size()) chainLine += '<';
  }
  EXPECT_EQ(chainLine, filed[1]);
  EXPECT_EQ(p.cards.size(), 36u);

  // The numbers the guide shows for this result.
  ASSERT_TRUE(p.linesComplete);
  ASSERT_EQ(p.first.rows.size(), 4u);
  ASSERT_TRUE(p.second.has_value());
  const int firstNumbers[] = {9, 18, 8, 32}, secondNumbers[] = {9, 14, 8, 62};
  for (size_t s = 0; s < 4; ++s) {
    EXPECT_EQ(p.first.rows[s].number, firstNumbers[s]);
    EXPECT_EQ(p.second->rows[s].number, secondNumbers[s]);
    EXPECT_NE(filed[2].find(RowText(p.first.rows[s], "")), std::string::npos) << RowText(p.first.rows[s], "");
    EXPECT_NE(filed[3].find(RowText(p.second->rows[s], "2")), std::string::npos) << RowText(p.second->rows[s], "2");
  }
  EXPECT_NE(filed[2].find(BalanceText(p.first, "")), std::string::npos) << BalanceText(p.first, "");
  EXPECT_NE(filed[3].find(BalanceText(*p.second, "2")), std::string::npos) << BalanceText(*p.second, "2");
  const PictureHexSet& w = p.weighted();
  EXPECT_NE(filed[4].find("P2(s,d,c,h) = {" + w.weights[0] + ", " + w.weights[1] + ", " + w.weights[2] + ", " +
                          w.weights[3] + "};"),
            std::string::npos);
  EXPECT_EQ(w.weights[2], "1.00");

  // L(F) and the segments of the last line.
  EXPECT_EQ(p.transitCount, 12);
  EXPECT_EQ(p.foldSegments, "F(12)=3:12:4:1:2:1:1:4:1:4:2:1");
  EXPECT_NE(filed[4].find(p.foldSegments), std::string::npos);
}

// The removals of the picture, in order, against the fold rule replayed on
// the chain: rescan from the left after each removal.
TEST(ResultPicture, RemovedOrderIsTheFoldRule) {
  Engine e;
  const ResultPicture p = PictureOf(e, FiledExample(e));
  ASSERT_TRUE(p.converged);
  ASSERT_EQ(p.steps.size(), 34u);
  std::vector<int> chain;
  for (int i = 0; i < 36; ++i) chain.push_back(i);
  for (size_t k = 0; k < p.steps.size(); ++k) {
    size_t i = 1;
    while (i + 1 < chain.size()) {
      const PictureCard& l = p.cards[size_t(chain[i - 1])];
      const PictureCard& r = p.cards[size_t(chain[i + 1])];
      if (l.suit == r.suit || l.rank == r.rank) break;
      ++i;
    }
    ASSERT_LT(i + 1, chain.size()) << "step " << k;
    EXPECT_EQ(p.steps[k].left, chain[i - 1]) << "step " << k;
    EXPECT_EQ(p.steps[k].middle, chain[i]) << "step " << k;
    EXPECT_EQ(p.cards[size_t(chain[i - 1])].removedAt, int(k) + 1);
    chain.erase(chain.begin() + long(i) - 1);
    EXPECT_EQ(CardsAfterStep(p, int(k) + 1), chain) << "step " << k;
  }
  EXPECT_EQ(chain.size(), 2u);
  // Static elements are the cards never in the middle, the last one aside.
  for (size_t i = 0; i + 1 < p.cards.size(); ++i) EXPECT_EQ(p.cards[i].isStatic, p.cards[i].middleCount == 0) << i;
  EXPECT_FALSE(p.cards.back().isStatic);
}

// Which cards the current task marks: whole cards anywhere, rank or suit
// tokens only in the first segment of a task with a gap (it starts the chain).
TEST(ResultPicture, MarksTheCardsTheCurrentTaskFixes) {
  struct Case {
    const char* task;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"", {}},
      {"7d Jc ** Ad", {0, 1, 35}},
      {"Ad ** 7d", {0, 35}},
      {"?d J? ** ?h", {0, 1}},
      {"?d J?", {}},              // no gap: the segment may stand anywhere
      {"?c ** ?h", {}},           // the first card is no club
      {"** 7? ** Kc", {34}},      // the first segment is empty
      {"?? 9s ** 9c", {26, 32}},  // whole cards, wherever they stand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Engine e;
    const std::vector<Text> filed = FiledExample(e);
    e.task = c.task;
    const ResultPicture p = PictureOf(e, filed);
    std::vector<int> marked;
    for (size_t i = 0; i < p.cards.size(); ++i)
      if (p.cards[i].fixedByTask) marked.push_back(int(i));
    EXPECT_EQ(marked, c.marked);
  }
}

// A list holding two results, newest on top: any line of a result gives its
// picture; no line, or lines that are no result, give none.
TEST(ResultPicture, FindsTheResultOfAListLine) {
  Engine e;
  std::vector<Text> older = FiledExample(e);
  ResultList list;
  list.InsertTop(older.data(), int(older.size()));
  const Text newer[] = {"6.", "   7h 7d 6d 6h", "   P(s,d,c,h) = {1.00, 1.00, 1.00, 1.00};   F(1)=4"};
  list.InsertTop(newer, 3);

  ResultPicture p;
  for (int64_t item = 0; item < 3; ++item) {
    ASSERT_TRUE(PictureOfListLine(e.settings, e.deck, e.task, list, item, p)) << item;
    EXPECT_EQ(p.headLine, "6.");
    EXPECT_EQ(p.cards.size(), 4u);
  }
  for (int64_t item = 3; item < list.size(); ++item) {
    ASSERT_TRUE(PictureOfListLine(e.settings, e.deck, e.task, list, item, p)) << item;
    EXPECT_EQ(p.headLine, "5.");
  }
  EXPECT_FALSE(PictureOfListLine(e.settings, e.deck, e.task, list, -1, p));
  EXPECT_FALSE(PictureOfListLine(e.settings, e.deck, e.task, list, list.size(), p));
  EXPECT_TRUE(p.cards.empty());

  ResultList broken;
  const Text notResult[] = {"5.", "   7h 7h 6d"};  // a card twice
  broken.InsertTop(notResult, 2);
  EXPECT_FALSE(PictureOfListLine(e.settings, e.deck, e.task, broken, 1, p));
}

// With the line assignment incomplete the result has no hexagram lines: the
// picture says so, and still holds the cards and the fold.
TEST(ResultPicture, IncompleteLineAssignmentIsReported) {
  Engine e;
  const std::vector<Text> filed = FiledExample(e);
  e.deck.lineAssignmentValid = 0;
  const ResultPicture p = PictureOf(e, filed);
  EXPECT_FALSE(p.linesComplete);
  EXPECT_EQ(p.cards.size(), 36u);
  EXPECT_EQ(p.steps.size(), 34u);
}

}  // namespace
}  // namespace qz

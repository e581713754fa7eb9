// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;

struct RecordingView : EngineView {
  void ResultsCaptionChanged(int64_t rn, int64_t cn) override { results.emplace_back(rn, cn); }
  void FilteredCaptionChanged(int64_t n) override { filtered.push_back(n); }
  void ResultListsChanged() override { ++listsChanged; }
  std::vector<std::pair<int64_t, int64_t>> results;  // RN, CN
  std::vector<int64_t> filtered;
  int listsChanged = 0;
};

// Copies the text out, so a snapshot stays comparable after the list changes.
std::vector<Text> Content(const ResultList& list) {
  std::vector<Text> v;
  for (int64_t k = 0; k < list.size(); ++k) v.emplace_back(list.line(k));
  return v;
}

// Inserts a result with the given lines; returns how many went in.
int Insert(Engine& e, const std::vector<Text>& lines) {
  ResultRecord r;
  for (const Text& l : lines) r.text.Add(l);
  return e.InsertResultLines(r);
}

TEST(InsertResultLines, NewestOnTopInOwnOrder) {
  Engine e;
  RecordingView view;
  e.SetView(&view);
  EXPECT_EQ(Insert(e, {"1.", "   a", "   b"}), 3);
  // Empty entries are skipped and not counted.
  EXPECT_EQ(Insert(e, {"2.", "", "   c", ""}), 2);
  EXPECT_EQ(Content(e.allResults), (std::vector<Text>{"2.", "   c", "1.", "   a", "   b"}));
  // The view is told once for each result inserted, not once for each line.
  EXPECT_EQ(view.listsChanged, 2);
  // A result without a line leaves everything as it was.
  EXPECT_EQ(Insert(e, {"", ""}), 0);
  EXPECT_EQ(e.allResults.size(), 5);
  EXPECT_TRUE(e.filteredResults.empty());
}

// One result of the run step: counted, composed, inserted and filtered.
void RunOneResult(Engine& e) {
  // FileResult raises RN itself, but CN counts tries and is raised here. The trace is cleared
  // because filing leaves the chain traced, while a draw hands it over untraced.
  ++e.run.CN;
  ClearTrace(e.triedChain);
  e.FileResult();
}

TEST(ClearResultsAtThreshold, ResultNumber5001StandsAlone) {
  Engine e;
  RecordingView view;
  e.SetView(&view);
  test::SetUpExample(e);
  e.run.RN = 0;
  e.settings.smFilterOn = 0;  // every result passes
  ASSERT_EQ(e.settings.clearThreshold, 5000);
  for (int k = 0; k < 5000; ++k) RunOneResult(e);
  // The example gives five lines a result, and a count of exactly 5000 doesn't clear yet.
  EXPECT_EQ(e.allResults.size(), 5000 * 5);
  EXPECT_EQ(e.filteredResults.size(), 5000 * 5);
  EXPECT_EQ(e.allResults.line(0), "5000.");
  EXPECT_TRUE(view.results.empty());

  e.run.searchCount = 3;
  RunOneResult(e);
  // Result 5001 takes RN past the threshold. The lists are emptied before its lines go in, yet its
  // head keeps the number it was given, though RN is 0 afterwards.
  EXPECT_EQ(e.allResults.size(), 5);
  EXPECT_EQ(e.allResults.line(0), "5001.");
  EXPECT_EQ(e.allResults.line(4), e.filteredResults.line(4));
  EXPECT_EQ(e.filteredResults.size(), 5);
  EXPECT_EQ(e.run.RN, 0);
  EXPECT_EQ(e.run.CN, 0);
  EXPECT_EQ(e.run.searchCount, 0);
  EXPECT_EQ(e.run.filteredCount, 1);  // the 5001st passed after the clearing
  EXPECT_EQ(view.results, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
  EXPECT_EQ(view.filtered.back(), 1);
  // The last two captions show the order: the clearing reports 0, then the passing result reports
  // 1.
  EXPECT_EQ(view.filtered[view.filtered.size() - 2], 0);

  RunOneResult(e);
  // Numbering starts again at 1, above the five lines of result 5001.
  EXPECT_EQ(e.allResults.line(0), "1.");
  EXPECT_EQ(e.allResults.line(5), "5001.");
}

TEST(ClearResultsAtThreshold, Triggers) {
  const struct {
    uint8_t rnc;
    int64_t rn, filtered;
    bool clears;
  } cases[] = {
      {1, 5000, 0, false}, {1, 5001, 0, true}, {1, 3, 5001, true}, {1, 3, 5000, false}, {0, 9999, 9999, false},
  };
  for (const auto& c : cases) {
    Engine e;
    e.settings.clearAtThreshold = c.rnc;
    Insert(e, {"1.", "   a"});
    e.run.RN = c.rn;
    e.run.filteredCount = c.filtered;
    e.ClearResultsAtThreshold();
    EXPECT_EQ(e.allResults.empty(), c.clears) << c.rn << " " << c.filtered;
    // No case starts with RN at 0, so a zero here can only come from the clearing.
    EXPECT_EQ(e.run.RN == 0, c.clears);
  }
}

TEST(ClearResults, EmptiesListsZeroesCountersKeepsSwitches) {
  Engine e;
  RecordingView view;
  e.SetView(&view);
  Insert(e, {"1.", "   a"});
  e.filteredResults.InsertTopFrom(e.allResults, 2);
  e.run.RN = 7;
  e.run.CN = 900;
  e.run.filteredCount = 4;
  e.run.searchCount = 2;
  e.run.SetOperation(Operation::kRun);
  e.run.SetDoing(Activity::kDrawing);
  e.run.variantsReady = true;
  e.ClearResults();
  EXPECT_TRUE(e.allResults.empty());
  EXPECT_TRUE(e.filteredResults.empty());
  EXPECT_EQ(e.run.RN + e.run.CN + e.run.filteredCount + e.run.searchCount, 0);
  // Clearing can happen in the middle of a run, so the operation, the activity and the prepared
  // variants have to outlast it.
  EXPECT_TRUE(e.run.RunOn() && e.run.InTick() && e.run.variantsReady);
  EXPECT_EQ(view.results, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
  EXPECT_EQ(view.filtered, (std::vector<int64_t>{0}));
}

// Three results, oldest at the bottom: a search result of four lines on top.
class PickAndSave : public ::testing::Test {
 protected:
  void SetUp() override {
    e.paths = Paths::In(dir.path().string());
    Insert(e, {"1.", R("   6п 7п "), "   P(x)"});
    Insert(e, {"2.", "   b1"});
    Insert(e, {"3 (1-2-3).", "   c1", "   c2", "   c3"});
  }
  Engine e;
  test::TempDir dir;
};

TEST_F(PickAndSave, HeadLineFromEveryLine) {
  const int64_t heads[] = {0, 0, 0, 0, 4, 4, 6, 6, 6};
  const char* numbers[] = {"3 (1-2-3)", "3 (1-2-3)", "3 (1-2-3)", "3 (1-2-3)", "2", "2", "1", "1", "1"};
  ASSERT_EQ(e.allResults.size(), 9);
  for (int64_t item = 0; item < 9; ++item) {
    EXPECT_EQ(HeadLineOf(e.allResults, item), heads[item]) << item;
    ASSERT_TRUE(e.PickResult(ListMark::kAll, item));
    EXPECT_EQ(e.resultMark.list, ListMark::kAll);
    EXPECT_EQ(e.resultMark.item, item);
    EXPECT_EQ(e.resultMark.number, numbers[item]) << item;
  }
  // An item past either end of the list has no head and gives -1.
  EXPECT_EQ(HeadLineOf(e.allResults, 9), -1);
  EXPECT_EQ(HeadLineOf(e.allResults, -1), -1);
}

TEST_F(PickAndSave, NoPickBelowTheListOrWhileBusy) {
  ASSERT_TRUE(e.PickResult(ListMark::kAll, 5));
  EXPECT_FALSE(e.PickResult(ListMark::kAll, 9));
  EXPECT_FALSE(e.PickResult(ListMark::kFiltered, 0));  // the filtered list is empty
  EXPECT_FALSE(e.PickResult(ListMark::kNone, 0));
  e.run.SetOperation(Operation::kRun);
  EXPECT_FALSE(e.PickResult(ListMark::kAll, 0));
  // The refused picks have left the earlier mark as it was.
  EXPECT_EQ(e.resultMark.item, 5);
  EXPECT_EQ(e.resultMark.number, "2");
}

TEST_F(PickAndSave, SaveOneResult) {
  const std::string path = dir.file("one.txt");
  ASSERT_TRUE(e.PickResult(ListMark::kAll, 2));  // third line of the four-line result
  ASSERT_TRUE(SaveResult(*e.MarkedList(), e.resultMark.item, path));
  EXPECT_EQ(test::ReadFile(path), "3 (1-2-3).\r\n   c1\r\n   c2\r\n   c3\r\n");
  // The bottom result runs to the end of the list; its bytes are written as stored.
  ASSERT_TRUE(e.PickResult(ListMark::kAll, 8));
  ASSERT_TRUE(SaveResult(*e.MarkedList(), e.resultMark.item, path));
  EXPECT_EQ(test::ReadFile(path), "1.\r\n" + R("   6п 7п ") + "\r\n   P(x)\r\n");
}

TEST_F(PickAndSave, SaveAllOfTheMarkedList) {
  // Only the top two lines are copied, so the saved file shows that the list is written as it
  // stands, without completing the result from the other list.
  e.filteredResults.InsertTopFrom(e.allResults, 2);
  const std::string path = dir.file("all.txt");
  ASSERT_TRUE(e.PickResult(ListMark::kFiltered, 1));
  ASSERT_TRUE(SaveAllResults(*e.MarkedList(), path));
  EXPECT_EQ(test::ReadFile(path), "3 (1-2-3).\r\n   c1\r\n");
  ASSERT_TRUE(e.PickResult(ListMark::kAll, 0));
  ASSERT_TRUE(SaveAllResults(*e.MarkedList(), path));
  EXPECT_EQ(test::ReadFile(path),
            "3 (1-2-3).\r\n   c1\r\n   c2\r\n   c3\r\n2.\r\n   b1\r\n1.\r\n" + R("   6п 7п ") + "\r\n   P(x)\r\n");
}

TEST_F(PickAndSave, FailingSaveChangesNothing) {
  ASSERT_TRUE(e.PickResult(ListMark::kAll, 4));
  const std::vector<Text> before = Content(e.allResults);
  // The first two paths can't be opened for writing. /dev/full opens, but writing to it fails for
  // lack of space, so this error appears only once the data is written out.
  const struct {
    std::string path;
    int code;
  } cases[] = {
      {dir.path().string(), EISDIR},
      {dir.file("missing/x.txt"), ENOENT},
      {"/dev/full", ENOSPC},
  };
  for (const auto& c : cases) {
    // Both saves run before the loop body, and each must report the system's error code, the path
    // and a message.
    for (const Status& s :
         {SaveResult(*e.MarkedList(), e.resultMark.item, c.path), SaveAllResults(*e.MarkedList(), c.path)}) {
      EXPECT_FALSE(s) << c.path;
      EXPECT_EQ(s.error.code, c.code) << c.path;
      EXPECT_EQ(s.error.path, c.path);
      EXPECT_FALSE(s.error.message.empty());
    }
    EXPECT_EQ(Content(e.allResults), before);
    EXPECT_EQ(e.resultMark.list, ListMark::kAll);
    EXPECT_EQ(e.resultMark.item, 4);
    EXPECT_EQ(e.resultMark.number, "2");
  }
}

// The store against a plain deque, past chunk and index block boundaries.
TEST(ResultList, ManyLinesAgainstReference) {
  ResultList list;
  std::deque<Text> ref;
  for (int k = 0; k < 70000; ++k) {
    // The middle line is empty whenever k is a multiple of 200, which makes 350 skipped lines:
    // 210000 - 350 = 209650 remain.
    Text lines[3] = {std::to_string(k) + ".", Text(size_t(k % 200), char('a' + k % 26)), "   " + std::to_string(k)};
    list.InsertTop(lines, 3);
    // Pushed last line first, so that the result's first line ends on top, as InsertTop leaves it.
    for (int j = 2; j >= 0; --j)
      if (!lines[j].empty()) ref.push_front(lines[j]);
  }
  ASSERT_EQ(list.size(), int64_t(ref.size()));
  // A step of 7 isn't a multiple of 3, so the samples fall on heads, middle lines and last lines
  // alike.
  for (int64_t k = 0; k < list.size(); k += 7) ASSERT_EQ(list.line(k), ref[size_t(k)]) << k;
  EXPECT_EQ(list.line(list.size() - 1), "   0");
  // An index past the end reads as an empty line.
  EXPECT_EQ(list.line(list.size()), "");
  EXPECT_GT(list.MemoryBytes(), size_t(1) << 20);

  ResultList top;
  top.InsertTopFrom(list, 3);
  top.InsertTopFrom(list, 2);
  // The second copy's two lines stand above the three of the first, each group in its source's
  // order.
  EXPECT_EQ(Content(top), (std::vector<Text>{ref[0], ref[1], ref[0], ref[1], ref[2]}));
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.line(0), "");
}

// The filtered list shares the text of the lines it copies: emptying one list
// must leave the other's lines intact, and a store is reused only once both
// are empty.
TEST(ResultList, CopiedLinesSurviveEmptyingTheSource) {
  ResultList all, filtered, own;
  const Text a[2] = {"1.", "   a"};
  const Text b[2] = {"2.", "   b"};
  const Text c[1] = {"own"};
  all.InsertTop(a, 2);
  filtered.InsertTopFrom(all, 2);
  own.InsertTop(c, 1);
  own.InsertTopFrom(all, 1);  // a list with lines of its own copies the text
  all.Clear();
  // These 60000 lines would overwrite the text that filtered still refers to if all had reused its
  // store on being emptied.
  for (int k = 0; k < 30000; ++k) all.InsertTop(b, 2);  // past a chunk
  EXPECT_EQ(Content(filtered), (std::vector<Text>{"1.", "   a"}));
  filtered.InsertTopFrom(all, 2);
  // The list's own top line "2." is doubled: source and target are the same list here, so the line
  // must be read correctly while the list grows.
  filtered.InsertTopFrom(filtered, 1);  // from itself
  all.Clear();
  EXPECT_EQ(Content(filtered), (std::vector<Text>{"2.", "2.", "   b", "1.", "   a"}));
  // Now both lists are empty, and the lines added next must read correctly in each.
  filtered.Clear();
  all.InsertTop(a, 2);
  filtered.InsertTopFrom(all, 1);
  EXPECT_EQ(Content(all), (std::vector<Text>{"1.", "   a"}));
  EXPECT_EQ(Content(filtered), (std::vector<Text>{"1."}));
  // The line copied from all is still there after all was emptied twice and filled again.
  EXPECT_EQ(Content(own), (std::vector<Text>{"1.", "own"}));
  // The lines go over with the move; the list moved from isn't read again.
  ResultList moved = std::move(all);
  EXPECT_EQ(Content(moved), (std::vector<Text>{"1.", "   a"}));
}

}  // namespace
}  // namespace qz

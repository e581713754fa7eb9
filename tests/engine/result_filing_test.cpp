// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "filter.h"
#include "test_util.h"

namespace qz {
namespace {

struct Seen {
  const ResultRecord* record;
  std::vector<Text> lines;
  bool passed;
};

struct Recorder : ResultSink {
  void ResultFiled(const FiledResult& r) override {
    seen.push_back({&r.record, std::vector<Text>(r.lines.begin(), r.lines.end()), r.passed});
  }
  std::vector<Seen> seen;
};

std::vector<Text> TopLines(const ResultList& list, int count) {
  std::vector<Text> v;
  for (int k = 0; k < count && k < list.size(); ++k) v.emplace_back(list.line(k));
  return v;
}

std::vector<Text> Lines(const ResultText& text) { return {text.lines.begin(), text.lines.begin() + text.count}; }

// The worked example's chain, untraced as a draw leaves it.
class ResultFiling : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpExample(e);
    e.settings.autosaveAll = 0;
    e.settings.autosaveFiltered = 0;
    e.run.RN = 0;
    traced = e.triedChain;
    ClearTrace(e.triedChain);
    untraced = e.triedChain;
  }
  void FileAgain(int permutation = 0, int64_t number = 0) {
    e.triedChain = untraced;
    passed.push_back(e.FileResult(permutation, number));
  }
  Engine e;
  Chain traced, untraced;
  std::vector<bool> passed;
  Recorder sink;
};

// Numbered, traced, analysed, listed and told: the sinks get the very record
// that the lines on top of the list were written from.
TEST_F(ResultFiling, NumbersTracesAndHandsTheRecordOn) {
  const auto joined = e.resultSinks.Add(sink);
  e.run.RN = 4;
  e.run.searchCount = 2;
  FileAgain(3, 7);
  ASSERT_EQ(passed, std::vector<bool>{true});
  EXPECT_EQ(e.run.RN, 5);
  const ResultRecord& r = e.filingRecord;
  EXPECT_EQ(r.chain, &e.triedChain);
  EXPECT_EQ(e.triedChain, traced);
  EXPECT_EQ(r.text.lines[0], "5 (2-3-7).");
  const ResultRecord fresh = AnalyseResult(e.settings, e.deck, FiledHead(e.run, 3, 7), traced);
  EXPECT_EQ(Lines(r.text), Lines(fresh.text));
  EXPECT_EQ(r.balancedLines, fresh.balancedLines);
  ASSERT_EQ(r.text.count, 5);
  EXPECT_EQ(TopLines(e.allResults, 5), Lines(r.text));
  EXPECT_EQ(TopLines(e.filteredResults, 5), Lines(r.text));
  ASSERT_EQ(sink.seen.size(), 1u);
  EXPECT_EQ(sink.seen[0].record, &r);
  EXPECT_EQ(sink.seen[0].lines, Lines(r.text));
  EXPECT_TRUE(sink.seen[0].passed);
}

// A rejected result is listed among all results only, and said so.
TEST_F(ResultFiling, ARejectedResultGoesToTheListOfAllOnly) {
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 11;  // the example has 12 transits
  FileAgain();
  e.settings.transitLimit = 12;
  FileAgain();
  EXPECT_EQ(passed, (std::vector<bool>{false, true}));
  EXPECT_EQ(e.run.RN, 2);
  EXPECT_EQ(e.run.filteredCount, 1);
  EXPECT_EQ(e.allResults.size(), 10);
  EXPECT_EQ(e.filteredResults.size(), 5);
  EXPECT_EQ(e.filteredResults.line(0), "2.");
}

// The record is written again for each result: a shorter result after a
// longer one keeps none of its lines.
TEST_F(ResultFiling, EachResultReplacesTheRecordWhole) {
  const auto joined = e.resultSinks.Add(sink);
  FileAgain();
  e.deck.lineAssignmentValid = 0;  // no hexagram lines
  FileAgain();
  ASSERT_EQ(e.filingRecord.text.count, 3);
  EXPECT_EQ(e.filingRecord.text.lines[0], "2.");
  EXPECT_EQ(TopLines(e.allResults, 3), Lines(e.filingRecord.text));
  EXPECT_EQ(e.allResults.size(), 8);
  EXPECT_EQ(e.allResults.line(3), "1.");
  ASSERT_EQ(sink.seen.size(), 2u);
  EXPECT_EQ(sink.seen[0].lines.size(), 5u);
  EXPECT_EQ(sink.seen[1].lines, Lines(e.filingRecord.text));
}

// An engine that keeps no lists (a run of qzc-batch) files the same: the same
// numbers, counts, logs and sinks, only the two lists stay empty.
TEST_F(ResultFiling, WithoutListsOnlyTheListsAreLeftOut) {
  struct Filed {
    std::vector<bool> passed;
    int64_t rn, filtered;
    std::vector<std::vector<Text>> told;
    std::string allLog, filteredLog;
    int64_t listed;
  };
  const auto fileThree = [this](bool keep) {
    Engine f;
    test::SetUpExample(f);
    test::TempDir dir;
    f.paths = Paths::In(dir.path().string());
    f.settings.autosaveAll = 1;
    f.settings.autosaveFiltered = 1;
    f.settings.transitFilterOn = 1;
    f.keepResultLists = keep;
    Recorder seen;
    const auto joined = f.resultSinks.Add(seen);
    f.OpenLogs();
    Filed out;
    for (const uint8_t limit : {uint8_t(12), uint8_t(11), uint8_t(40)}) {
      f.settings.transitLimit = limit;
      f.triedChain = untraced;
      out.passed.push_back(f.FileResult());
    }
    f.CloseLogs();
    out.rn = f.run.RN;
    out.filtered = f.run.filteredCount;
    for (const Seen& s : seen.seen) out.told.push_back(s.lines);
    out.allLog = test::ReadFile(f.paths.allLog);
    out.filteredLog = test::ReadFile(f.paths.filteredLog);
    out.listed = f.allResults.size() + f.filteredResults.size();
    return out;
  };
  const Filed kept = fileThree(true), dropped = fileThree(false);
  EXPECT_EQ(kept.passed, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(dropped.passed, kept.passed);
  EXPECT_EQ(dropped.rn, kept.rn);
  EXPECT_EQ(dropped.filtered, 2);
  EXPECT_EQ(kept.filtered, 2);
  ASSERT_EQ(kept.told.size(), 3u);
  EXPECT_EQ(dropped.told, kept.told);
  EXPECT_FALSE(kept.allLog.empty());
  EXPECT_EQ(dropped.allLog, kept.allLog);
  EXPECT_EQ(dropped.filteredLog, kept.filteredLog);
  EXPECT_EQ(kept.listed, 15 + 10);
  EXPECT_EQ(dropped.listed, 0);
}

}  // namespace
}  // namespace qz

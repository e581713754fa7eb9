// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "filter_rules.h"
#include "system_faults.h"
#include "test_util.h"

namespace qz {
namespace {

struct RecordingView : EngineView {
  void FilteredCaptionChanged(int64_t n) override { filtered.push_back(n); }
  std::vector<int64_t> filtered;
};

std::vector<Text> Content(const ResultList& list) {
  std::vector<Text> v;
  for (int64_t k = 0; k < list.size(); ++k) v.emplace_back(list.line(k));
  return v;
}

// The worked example's chain, filed as the run step files a result.
class FilterExample : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpExample(e);
    e.run.RN = 0;
    e.SetView(&view);
    e.paths = Paths::In(dir.path().string());
  }
  // The example's chain comes traced: the filing traces it again.
  void File() {
    ClearTrace(e.triedChain);
    e.FileResult();
  }
  bool Passes() {
    const int64_t before = e.run.filteredCount;
    File();
    return e.run.filteredCount == before + 1;
  }
  // The block a result numbered n leaves in a log.
  Text LogBlock(int n) {
    Text block;
    const int64_t rn = e.run.RN;
    e.run.RN = n;
    WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, r);
    WriteAnalysisLines(e.settings, e.deck, e.triedChain, r);
    e.run.RN = rn;
    for (int k = 0; k < r.text.count; ++k) block += r.text.lines[size_t(k)] + "\r\n";
    return block;
  }
  Engine e;
  ResultRecord r;
  RecordingView view;
  test::TempDir dir;
};

TEST_F(FilterExample, AllTestsOffEveryResultPasses) {
  e.settings.smFilterOn = 0;
  e.settings.smPattern[0][0] = 2;  // ignored while the test is off
  File();
  File();
  EXPECT_EQ(e.run.filteredCount, 2);
  EXPECT_EQ(Content(e.filteredResults), Content(e.allResults));
  EXPECT_EQ(e.filteredResults.line(0), "2.");
  EXPECT_EQ(e.filteredResults.line(5), "1.");
  EXPECT_EQ(view.filtered, (std::vector<int64_t>{1, 2}));
}

// The chain has 12 transits and the limit is inclusive: 12 passes, 11 fails. The failing result
// adds neither filtered lines nor a caption.
TEST_F(FilterExample, TransitLimit) {
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 12;
  EXPECT_TRUE(Passes());
  e.settings.transitLimit = 11;
  EXPECT_FALSE(Passes());
  EXPECT_EQ(e.filteredResults.size(), 5);
  EXPECT_EQ(view.filtered.size(), 1u);
}

TEST_F(FilterExample, SmPattern) {
  const int queen = 6, spades = 0, hearts = 3, ace = 8;  // 0-based rank and suit rows
  ASSERT_EQ(e.settings.smFilterOn, 1);
  EXPECT_TRUE(Passes());                    // empty pattern
  e.settings.smPattern[spades][queen] = 1;  // Qs is a static element
  EXPECT_TRUE(Passes());
  e.settings.smPattern[hearts][ace] = 1;  // Ah too
  EXPECT_TRUE(Passes());
  // A 2 asks for a mobile card, so the static queen fails although the ace's cell still matches:
  // one wrong cell is enough.
  e.settings.smPattern[spades][queen] = 2;
  EXPECT_FALSE(Passes());
  e.settings.smPattern[spades][queen] = 0;
  e.settings.smPattern[hearts][ace] = 2;
  EXPECT_FALSE(Passes());
  e.settings.smFilterOn = 0;
  EXPECT_TRUE(Passes());
}

TEST_F(FilterExample, HexBalanceReadsTheSecondSet) {
  e.settings.hexBalanceFilterOn = 1;
  const uint8_t line3[6] = {0, 0, 1, 0, 0, 0};
  std::copy(line3, line3 + 6, e.settings.hexBalanceLines);
  EXPECT_FALSE(Passes());
  const uint8_t balanced[6] = {1, 1, 0, 1, 1, 1};
  std::copy(balanced, balanced + 6, e.settings.hexBalanceLines);
  EXPECT_TRUE(Passes());
  // Only the selected positions are tested.
  EXPECT_FALSE(TestHexBalance(e.settings.hexBalanceLines, {1, 1, 0, 1, 1, 0}));
  EXPECT_TRUE(TestHexBalance(e.settings.hexBalanceLines, {1, 1, 1, 1, 1, 1}));
}

// The conditions that reject the example, each switched on or off and made to
// fail or pass: every switched-on one that fails, or only the first of them in
// the order transits, SM pattern, hex balance.
TEST_F(FilterExample, RejectingConditionsAllOrFirst) {
  const int queen = 6, spades = 0;
  const ResultRecord result = AnalyseResult(e.settings, e.deck, FiledHead(e.run, 0, 0), e.triedChain);
  ASSERT_EQ(result.balancedLines, (std::array<uint8_t, 6>{1, 1, 0, 1, 1, 1}));
  e.settings.transitFilterOn = 0;
  e.settings.smFilterOn = 0;
  e.settings.hexBalanceFilterOn = 0;
  EXPECT_EQ(SwitchedOnConditions(e.settings), 0);
  EXPECT_EQ(RejectingConditions(e.settings, e.deck, result), 0);
  // Failing settings for all three: the example has 12 transits, Qs is static
  // and line 3 is not balanced.
  e.settings.transitLimit = 11;
  e.settings.smPattern[spades][queen] = 2;
  e.settings.hexBalanceLines[2] = 1;
  const struct {
    uint8_t on;
    uint8_t all;
    uint8_t first;
  } cases[] = {
      {kRejectedByTransits, kRejectedByTransits, kRejectedByTransits},
      {kRejectedBySmPattern | kRejectedByHexBalance, kRejectedBySmPattern | kRejectedByHexBalance,
       kRejectedBySmPattern},
      {kRejectedByHexBalance, kRejectedByHexBalance, kRejectedByHexBalance},
      {7, 7, kRejectedByTransits},
  };
  for (const auto& c : cases) {
    e.settings.transitFilterOn = (c.on & kRejectedByTransits) != 0;
    e.settings.smFilterOn = (c.on & kRejectedBySmPattern) != 0;
    e.settings.hexBalanceFilterOn = (c.on & kRejectedByHexBalance) != 0;
    EXPECT_EQ(SwitchedOnConditions(e.settings), c.on);
    EXPECT_EQ(RejectingConditions(e.settings, e.deck, result), c.all) << int(c.on);
    EXPECT_EQ(RejectingConditions(e.settings, e.deck, result, true), c.first) << int(c.on);
    EXPECT_EQ(RejectingConditions(e.settings, e.deck, *result.chain, result.balancedLines), c.all) << int(c.on);
  }
  // With all three on, the transits made to pass leave the other two.
  e.settings.transitLimit = 12;
  EXPECT_EQ(RejectingConditions(e.settings, e.deck, result), kRejectedBySmPattern | kRejectedByHexBalance);
  EXPECT_EQ(RejectingConditions(e.settings, e.deck, result, true), kRejectedBySmPattern);
}

// A sink sees each result once, with its block, whether it passed, and every
// switched-on condition that fails it, not only the first the filter met.
TEST_F(FilterExample, SinksSeeEachResultWithEveryFailingCondition) {
  struct Seen {
    Text head;
    bool passed;
    uint8_t rejectedBy;
  };
  struct Recorder : ResultSink {
    void ResultFiled(const FiledResult& r) override { seen.push_back({Text(r.lines.front()), r.passed, r.rejectedBy}); }
    std::vector<Seen> seen;
  } sink;
  const auto joined = e.resultSinks.Add(sink);
  const int queen = 6, spades = 0;
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 12;
  File();                        // passes
  e.settings.transitLimit = 11;  // transits fail
  File();
  e.settings.smPattern[spades][queen] = 2;  // and the pattern too
  File();
  e.settings.transitFilterOn = 0;  // only the pattern
  File();
  ASSERT_EQ(sink.seen.size(), 4u);
  EXPECT_EQ(sink.seen[0].head, e.allResults.line(15));
  EXPECT_TRUE(sink.seen[0].passed);
  EXPECT_EQ(sink.seen[0].rejectedBy, 0);
  EXPECT_FALSE(sink.seen[1].passed);
  EXPECT_EQ(sink.seen[1].rejectedBy, kRejectedByTransits);
  EXPECT_EQ(sink.seen[2].rejectedBy, kRejectedByTransits | kRejectedBySmPattern);
  EXPECT_EQ(sink.seen[3].rejectedBy, kRejectedBySmPattern);
  EXPECT_EQ(sink.seen[3].head, "4.");
}

TEST_F(FilterExample, LogsTakeTheirResults) {
  test::WriteFile(e.paths.allLog, "old\r\n");
  e.settings.autosaveAll = 1;
  e.settings.autosaveFiltered = 1;
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 12;
  e.OpenLogs();
  File();                        // 1 passes
  e.settings.transitLimit = 11;  // 2 fails: results.log only
  File();
  e.settings.transitLimit = 12;
  e.settings.autosaveFiltered = 0;  // 3 passes, in no filtered log
  File();
  e.CloseLogs();
  EXPECT_TRUE(e.run.failures.empty());
  EXPECT_EQ(e.filteredResults.size(), 10);
  const Text b1 = LogBlock(1), b2 = LogBlock(2), b3 = LogBlock(3);
  EXPECT_EQ(test::ReadFile(e.paths.allLog), "old\r\n" + b1 + b2 + b3);
  EXPECT_EQ(test::ReadFile(e.paths.filteredLog), b1);
}

TEST_F(FilterExample, LogThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  std::filesystem::create_directory(e.paths.allLog);
  e.settings.autosaveAll = 1;
  e.OpenLogs();
  ASSERT_EQ(e.run.failures.size(), 1u);
  EXPECT_EQ(e.run.failures[0].path, e.paths.allLog);
  EXPECT_EQ(e.run.failures[0].code, EISDIR);
  for (int k = 0; k < 3; ++k) File();
  e.CloseLogs();
  EXPECT_EQ(e.run.failures.size(), 1u);
  EXPECT_EQ(e.allResults.size(), 15);
  EXPECT_EQ(e.filteredResults.size(), 15);
  EXPECT_EQ(test::ReadFile(e.paths.filteredLog), LogBlock(1) + LogBlock(2) + LogBlock(3));
}

TEST_F(FilterExample, LogThatFailsToWriteIsReportedOnceAndClosed) {
  QZ_NEEDS_POSIX("/dev/full");
  e.paths.allLog = "/dev/full";
  e.settings.autosaveAll = 1;
  e.OpenLogs();
  ASSERT_TRUE(e.allLog.isOpen());
  const int results = 200;  // far more than the log's buffer holds
  for (int k = 0; k < results; ++k) File();
  EXPECT_FALSE(e.allLog.isOpen());
  e.CloseLogs();
  ASSERT_EQ(e.run.failures.size(), 1u);
  EXPECT_EQ(e.run.failures[0].path, "/dev/full");
  EXPECT_EQ(e.run.failures[0].code, ENOSPC);
  // Nothing lost in the lists or in the other log.
  EXPECT_EQ(e.allResults.size(), results * 5);
  EXPECT_EQ(e.filteredResults.size(), results * 5);
  Text expected;
  for (int k = 1; k <= results; ++k) expected += LogBlock(k);
  EXPECT_EQ(test::ReadFile(e.paths.filteredLog), expected);
}

TEST_F(FilterExample, FlushAndCloseReportBufferedFailures) {
  QZ_NEEDS_POSIX("/dev/full");
  e.paths.filteredLog = "/dev/full";
  e.OpenLogs();
  File();  // fits in the buffer
  EXPECT_TRUE(e.run.failures.empty());
  e.FlushLogs();
  ASSERT_EQ(e.run.failures.size(), 1u);
  EXPECT_EQ(e.run.failures[0].code, ENOSPC);
  File();
  e.CloseLogs();
  EXPECT_EQ(e.run.failures.size(), 1u);
  EXPECT_EQ(e.run.filteredCount, 2);
}

TEST(CreateLogFiles, CreatesMissingKeepsExisting) {
  test::TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  test::WriteFile(e.paths.allLog, "1.\r\n");
  EXPECT_TRUE(CreateLogFiles(e.paths).empty());
  EXPECT_EQ(test::ReadFile(e.paths.allLog), "1.\r\n");
  EXPECT_TRUE(std::filesystem::exists(e.paths.filteredLog));
  EXPECT_EQ(std::filesystem::file_size(e.paths.filteredLog), 0u);

  e.paths = Paths::In(dir.file("missing"));
  const Failures failed = CreateLogFiles(e.paths);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].code, ENOENT);
  EXPECT_EQ(failed[1].path, e.paths.filteredLog);
}

TEST(NormalizeFilterSettings, LineAssignmentAndSearch) {
  const struct {
    bool valid;
    uint8_t sm, hb, sms;
    uint8_t smAfter, hbAfter, smsAfter;
  } cases[] = {
      {false, 1, 1, 1, 0, 0, 0},
      {true, 1, 1, 1, 1, 1, 1},
      {true, 0, 1, 1, 0, 1, 0},
      {true, 1, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    Engine e;
    if (!c.valid) e.settings.lineAssignment[5][0] = 0;  // line 6 without a first target
    e.settings.smFilterOn = c.sm;
    e.settings.hexBalanceFilterOn = c.hb;
    e.settings.patternSearchOn = c.sms;
    e.deck.lineAssignmentValid = 1;
    NormalizeFilterSettings(e.settings, e.deck);
    EXPECT_EQ(e.deck.lineAssignmentValid, c.valid ? 1 : 0);
    EXPECT_EQ(e.settings.smFilterOn, c.smAfter);
    EXPECT_EQ(e.settings.hexBalanceFilterOn, c.hbAfter);
    EXPECT_EQ(e.settings.patternSearchOn, c.smsAfter);
  }
}

TEST(NormalizeFilterSettings, LinesThatCanNeverBalance) {
  const int queen = 6, jack = 5, nine = 3;  // 0-based places in the default ranks
  const struct {
    const char* name;
    int rank;
    uint8_t cells[4];
    int line;  // the line blocked, 0 for none
  } cases[] = {
      {"queen static thrice", queen, {1, 1, 0, 1}, 4},    {"queen mobile thrice", queen, {2, 2, 2, 0}, 4},
      {"nine static everywhere", nine, {1, 1, 1, 1}, 1},  {"queen two and two", queen, {1, 1, 2, 2}, 0},
      {"jack is a second target", jack, {1, 1, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    Engine e;
    e.settings.hexBalanceFilterOn = 0;  // the rule holds whether the test is on or not
    std::fill(e.settings.hexBalanceLines, e.settings.hexBalanceLines + 6, uint8_t(1));
    for (int k = 0; k < 4; ++k) e.settings.smPattern[k][c.rank] = c.cells[k];
    NormalizeFilterSettings(e.settings, e.deck);
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(BalanceLineBlocked(e.settings, e.deck, n), n == c.line) << c.name << " line " << n;
      EXPECT_EQ(e.settings.hexBalanceLines[n - 1], n == c.line ? 0 : 1) << c.name << " line " << n;
    }
  }
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "engine.h"
#include "filter.h"
#include "reference_tries.h"
#include "result_block.h"
#include "result_list.h"
#include "test_util.h"
#include "tries.h"
#include "variants.h"

namespace qz {
namespace {

using test::R;
using test::ReadFile;
using test::Shuffle;
using test::TempDir;

class TickView : public EngineView {
 public:
  std::function<void()> onProgress;
  std::function<void()> onProgressStarted;
  std::vector<std::pair<int64_t, int64_t>> captions;  // RN, CN

  void ResultsCaptionChanged(int64_t rn, int64_t cn) override { captions.emplace_back(rn, cn); }
  void WorkProgressed() override {
    if (onProgress) onProgress();
  }
  void ProgressStarted(int64_t, int64_t) override {
    if (onProgressStarted) onProgressStarted();
  }
};

struct RunFixture {
  TempDir dir;
  Engine e;
  TickView view;
  explicit RunFixture(const Text& task, uint64_t seed = 5) {
    e.paths = Paths::In(dir.path().string());
    e.SetView(&view);
    e.SeedRun(seed);
    e.settings.shuffleDepth = 50;
    e.settings.autosaveFiltered = 0;
    SetTask(task);
  }
  // What a change of the task text does to the run's state.
  void SetTask(const Text& task) {
    e.task = task;
    e.run.variantsReady = false;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
};

// A whole deck in some order that converges, or one that does not.
Text FullDeckChain(bool converging, uint64_t seed = 1) {
  Engine e;
  e.random.Seed(seed);
  for (;;) {
    Shuffle(e, e.preparedChain);
    Chain work = e.preparedChain;
    if (FoldChain(work) == converging) return ChainCards(e.preparedChain);
  }
}

int64_t HeadCount(const ResultList& list) {
  int64_t n = 0;
  for (int64_t i = 0; i < list.size(); ++i)
    n += !list.line(i).empty() && list.line(i)[0] >= '0' && list.line(i)[0] <= '9';
  return n;
}

// Each tick draws from its own stream: with seed 40217320 (found by a search of
// the seeds) the thousandth try of tick 0 converges first.
TEST(GeneratorTickTest, ThousandthTryThatConvergesIsAResult) {
  RunFixture f(R("** "), 40217320);
  ASSERT_TRUE(f.e.BuildVariants());
  f.e.run.CN = 0;
  const TickOutcome outcome = f.e.RunGeneratorTick();
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.tries, 1000);
  EXPECT_TRUE(outcome.converged);
  EXPECT_EQ(f.e.run.CN, 1000);
  EXPECT_EQ(f.e.run.RN, 1);
  EXPECT_EQ(HeadCount(f.e.allResults), 1);
  EXPECT_EQ(f.view.captions.back(), (std::pair<int64_t, int64_t>{1, 1000}));
}

TEST(GeneratorTickTest, FullDeckTaskThatNeverConvergesAddsAThousandTries) {
  RunFixture f(FullDeckChain(false));
  for (int tick = 1; tick <= 3; ++tick) {
    const TickOutcome outcome = f.e.RunGeneratorTick();
    EXPECT_EQ(outcome.tries, 1000);
    EXPECT_FALSE(outcome.converged);
    EXPECT_EQ(f.e.run.CN, 1000 * tick);
    EXPECT_EQ(f.e.run.RN, 0);
    EXPECT_EQ(f.view.captions.back(), (std::pair<int64_t, int64_t>{0, 1000 * tick}));
  }
  EXPECT_TRUE(f.e.allResults.empty());
  EXPECT_FALSE(f.e.run.InTick());
}

TEST(GeneratorTickTest, FullDeckTaskThatConvergesGivesTheSameChainEveryTick) {
  const Text task = FullDeckChain(true);
  RunFixture f(task);
  for (int tick = 1; tick <= 3; ++tick) {
    const TickOutcome outcome = f.e.RunGeneratorTick();
    EXPECT_EQ(outcome.tries, 1);
    EXPECT_EQ(outcome.results, 1);
    EXPECT_EQ(ChainCards(f.e.triedChain), task);
  }
  EXPECT_EQ(f.e.run.RN, 3);
  EXPECT_EQ(f.e.run.CN, 3);
  ASSERT_EQ(HeadCount(f.e.allResults), 3);
  // The chain line (below each head line) is the same every time.
  const int64_t block = f.e.allResults.size() / 3;
  for (int64_t k = 1; k < 3; ++k) EXPECT_EQ(f.e.allResults.line(k * block + 1), f.e.allResults.line(1));
}

TEST(GeneratorTickTest, SearchWithEmptyPatternOnlyCounts) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.patternSearchOn = 1;
  f.e.smColumns = CompactSmPattern(f.e.settings, f.e.deck);
  ASSERT_EQ(f.e.smColumns.count, 0);
  const TickOutcome outcome = f.e.RunGeneratorTick();
  EXPECT_TRUE(outcome.converged);
  EXPECT_EQ(outcome.results, 0);
  EXPECT_EQ(f.e.run.RN, 1);
  EXPECT_EQ(f.e.run.searchCount, 0);
  EXPECT_TRUE(f.e.allResults.empty());
  EXPECT_TRUE(f.e.filteredResults.empty());
}

TEST(GeneratorTickTest, SearchWithAPatternWritesTheRelabelledChains) {
  RunFixture f(R("** "));
  f.e.settings.patternSearchOn = 1;
  f.e.settings.smPattern[0][0] = 1;
  f.e.smColumns = CompactSmPattern(f.e.settings, f.e.deck);
  TickOutcome outcome;
  for (int tick = 0; tick < 100 && !outcome.converged; ++tick) outcome = f.e.RunGeneratorTick();
  ASSERT_TRUE(outcome.converged);
  EXPECT_GT(outcome.results, 1);
  EXPECT_EQ(f.e.run.searchCount, 1);
  EXPECT_EQ(f.e.run.RN, 1 + outcome.results) << "the converged chain itself is counted, not written";
  EXPECT_EQ(HeadCount(f.e.allResults), outcome.results);
  int64_t oldest = f.e.allResults.size() - 1;
  while (oldest > 0 && !std::isdigit(uint8_t(f.e.allResults.line(oldest)[0]))) --oldest;
  EXPECT_EQ(f.e.allResults.line(oldest), "2 (1-1-1).");
  EXPECT_FALSE(f.e.run.IsBusy());
  EXPECT_FALSE(f.e.run.Searching());
}

// "One" keeps the variant the build picked; "Many" picks before every tick.
TEST(GeneratorTickTest, PlacementOneOrMany) {
  const Text six = R("6п");
  for (const VariantMode mode : {VariantMode::kOne, VariantMode::kMany}) {
    const std::string rv(VariantModeName(mode));
    RunFixture f(R("** 6п ** "));
    f.e.settings.variantMode = mode;
    std::set<int64_t> chosen;
    for (int tick = 0; tick < 30; ++tick) {
      f.e.RunGeneratorTick();
      chosen.insert(f.e.variants.chosenVariant);
      const int at = int(f.e.variants.chosenVariant) - 1;
      ASSERT_EQ(f.e.taskTemplate.tokenPosition[1], at) << rv;
      EXPECT_EQ(f.e.triedChain.cards[at].rank, uint8_t(six[0])) << rv << " tick " << tick;
      EXPECT_EQ(f.e.triedChain.cards[at].suit, uint8_t(six[1])) << rv << " tick " << tick;
    }
    if (mode == VariantMode::kOne) {
      EXPECT_EQ(chosen.size(), 1u);
    } else {
      EXPECT_GT(chosen.size(), 10u);
    }
  }
}

// The first tick after a task change builds the variants before drawing, and
// draws with the variant picked by the build ("One") or right after ("Many").
TEST(GeneratorTickTest, FirstTickAfterATaskChangeBuildsTheVariants) {
  for (const VariantMode mode : {VariantMode::kOne, VariantMode::kMany}) {
    const std::string rv(VariantModeName(mode));
    RunFixture f(R("6п ** 7б ** "), 11);
    f.e.settings.variantMode = mode;
    int64_t triesAtBuild = -1;
    f.view.onProgressStarted = [&] { triesAtBuild = f.e.run.CN; };
    RunFixture replica(R("6п ** 7б ** "), 11);
    ASSERT_TRUE(replica.e.BuildVariants());
    if (mode == VariantMode::kMany) {
      // "Many" picks at the tick, from the stream of tick 0.
      replica.e.random = TickStream(11, 0);
      ASSERT_TRUE(replica.e.PickVariant());
    }

    f.e.RunGeneratorTick();
    EXPECT_EQ(triesAtBuild, 0) << rv;
    EXPECT_TRUE(f.e.run.variantsReady);
    EXPECT_EQ(f.e.variants.label, "Variants : 35");
    EXPECT_EQ(ReadFile(f.e.paths.variants), ReadFile(replica.e.paths.variants));
    EXPECT_EQ(f.e.variants.chosenVariant, replica.e.variants.chosenVariant) << rv;
    EXPECT_GT(f.e.run.CN, 0);

    // A later change of the task builds again.
    f.SetTask(R("** 6п ** "));
    f.e.RunGeneratorTick();
    EXPECT_EQ(f.e.variants.label, "Variants : 36");
  }
}

TEST(StepTest, BothAutosavesOffOpensNoFile) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.autosaveAll = 0;
  f.e.settings.autosaveFiltered = 0;
  f.e.Step();
  EXPECT_EQ(f.e.run.RN, 1);
  EXPECT_FALSE(f.Exists("results.log"));
  EXPECT_FALSE(f.Exists("resultsf.log"));
  EXPECT_FALSE(f.e.run.IsBusy());
}

TEST(StepTest, LogsHoldTheResultAndAreClosedAfterwards) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.autosaveAll = 1;
  f.e.Step();
  EXPECT_FALSE(f.e.allLog.isOpen());
  const std::string log = ReadFile(f.e.paths.allLog);
  EXPECT_EQ(log.rfind("1.\r\n", 0), 0u) << log;
  EXPECT_FALSE(f.Exists("resultsf.log"));
}

TEST(StepTest, StepInsideABuildIsRefused) {
  RunFixture f(R("** 6п ** "));
  int nested = 0;
  f.view.onProgress = [&] {
    if (nested++ == 0) f.e.Step();
  };
  f.e.Step();
  EXPECT_LE(f.e.run.CN, 1000) << "one tick only";
  EXPECT_FALSE(f.e.run.IsBusy());
  EXPECT_FALSE(f.e.run.InTick());
}

TEST(RunTest, LogsAreFlushedAtTheEndOfEveryTick) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.autosaveAll = 1;
  f.e.StartRun();
  ASSERT_TRUE(f.e.run.RunOn());
  f.e.TimerTick();
  f.e.TimerTick();
  EXPECT_TRUE(f.e.allLog.isOpen());
  const std::string log = ReadFile(f.e.paths.allLog);
  EXPECT_NE(log.find("\r\n2.\r\n"), std::string::npos) << "both results on disk while the Run goes on";
  f.e.StopRun();
  EXPECT_FALSE(f.e.allLog.isOpen());
  f.e.TimerTick();
  EXPECT_EQ(f.e.run.RN, 2) << "no tick once stopped";
}

// StopRun called inside the build: the tick in progress still files its
// result in the open log and closes it when it ends.
TEST(RunTest, StopDuringTheBuildClosesTheLogsAfterTheTick) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.autosaveAll = 1;
  f.view.onProgress = [&] { f.e.StopRun(); };
  f.e.StartRun();
  f.e.TimerTick();
  EXPECT_FALSE(f.e.run.RunOn());
  EXPECT_FALSE(f.e.allLog.isOpen());
  EXPECT_EQ(f.e.run.RN, 1);
  EXPECT_EQ(ReadFile(f.e.paths.allLog).rfind("1.\r\n", 0), 0u);
}

// The tick returns the failure for its caller to report, one engine drawing
// or two workers.
TEST(RunTest, FailedBuildStopsTheRun) {
  for (const int threads : {1, 2}) {
    RunFixture f(R("** 6п ** "));
    f.e.UseDrawThreads(threads);
    f.e.paths.variants = f.dir.file("missing/variants");
    EXPECT_TRUE(f.e.StartRun().empty());
    const TickOutcome outcome = f.e.TimerTick();
    EXPECT_FALSE(f.e.run.RunOn()) << threads;
    EXPECT_EQ(f.e.run.CN, 0) << "nothing drawn without placements";
    ASSERT_EQ(outcome.failures.size(), 1u) << threads;
    EXPECT_EQ(outcome.failures[0].path, f.e.paths.variants);
    EXPECT_EQ(outcome.failures[0].code, ENOENT);
    EXPECT_FALSE(f.e.run.InTick());
    EXPECT_TRUE(f.e.run.failures.empty()) << "handed over, not kept";
    // Ended by the engine, the Run is its caller's until the caller stops it.
    EXPECT_EQ(f.e.run.operation(), Operation::kRunEnded) << threads;
    EXPECT_FALSE(f.e.run.IsBusy()) << threads;
    EXPECT_TRUE(f.e.StopRun().empty()) << threads;
    EXPECT_EQ(f.e.run.operation(), Operation::kNone) << threads;
  }
}

// The step in its three parts, as the window makes it: the logs open from
// the first to the last, the step marked all along, and nothing started while
// a Run is on. A stop left over from an earlier operation does not reach it.
TEST(StepTest, StepInPartsMarksTheStep) {
  RunFixture f(FullDeckChain(true));
  f.e.settings.autosaveAll = 1;
  f.e.RequestStop();
  EXPECT_TRUE(f.e.StartStep().empty());
  EXPECT_TRUE(f.e.run.InStep() && f.e.run.IsBusy());
  EXPECT_EQ(f.e.run.activity(), Activity::kIdle) << "the earlier stop is dropped";
  EXPECT_TRUE(f.e.allLog.isOpen());
  EXPECT_TRUE(f.e.StartStep().empty());  // refused: one step at a time
  const TickOutcome outcome = f.e.StepTick();
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(f.e.run.RN, 1);
  EXPECT_TRUE(f.e.run.InStep());
  EXPECT_TRUE(f.e.allLog.isOpen());
  EXPECT_TRUE(f.e.StopStep().empty());
  EXPECT_EQ(f.e.run.operation(), Operation::kNone);
  EXPECT_FALSE(f.e.allLog.isOpen());
  EXPECT_FALSE(f.e.StepTick().ran) << "no step, no tick";

  f.e.StartRun();
  EXPECT_TRUE(f.e.StartStep().empty());
  EXPECT_TRUE(f.e.run.RunOn()) << "a step does not start during a Run";
  f.e.StopRun();
  EXPECT_EQ(f.e.run.RN, 1);
}

TEST(RunTest, TickInsideATickReturnsAtOnce) {
  RunFixture f(R("** 6п ** "));
  TickOutcome inner;
  f.view.onProgress = [&] {
    if (!inner.ran && f.e.run.InTick()) inner = f.e.RunGeneratorTick();
  };
  const TickOutcome outer = f.e.RunGeneratorTick();
  EXPECT_TRUE(outer.ran);
  EXPECT_FALSE(inner.ran);
  EXPECT_EQ(f.e.run.CN, outer.tries);
}

// A Run whose chains two worker threads draw: every result is numbered once,
// in order, in the lists and the log, and each block is what the analysis
// of its chain gives; a Stop leaves nothing half-filed.
TEST(ThreadedRunTest, EveryResultFiledOnceInOrder) {
  RunFixture f(R("** "));
  f.e.settings.autosaveAll = 1;
  f.e.settings.clearAtThreshold = 0;
  f.e.UseDrawThreads(2);
  f.e.StartRun();
  ASSERT_TRUE(f.e.run.RunOn());
  Failures failures;
  for (int k = 0; k < 100000 && f.e.run.RN < 300; ++k) {
    const TickOutcome tick = f.e.TimerTick();
    failures.insert(failures.end(), tick.failures.begin(), tick.failures.end());
  }
  ASSERT_NE(f.e.drawingPool, nullptr);
  EXPECT_EQ(f.e.drawingPool->threads(), 2);
  EXPECT_TRUE(f.e.StopRun().empty());
  EXPECT_EQ(f.e.drawingPool, nullptr) << "the workers end with the Run";
  EXPECT_FALSE(f.e.allLog.isOpen());
  const int64_t rn = f.e.run.RN;
  ASSERT_GE(rn, 300);
  f.e.TimerTick();
  EXPECT_EQ(f.e.run.RN, rn) << "nothing filed once stopped";
  EXPECT_EQ(HeadCount(f.e.allResults), rn);
  EXPECT_GE(f.e.run.CN, rn);
  // Nothing was cleared: the Run's own counters are RN and CN.
  EXPECT_EQ(f.e.run.runResults, rn);
  EXPECT_EQ(f.e.run.runTries, f.e.run.CN);
  EXPECT_TRUE(failures.empty());

  // The log: blocks 1, 2, ..., RN, each re-analysed to itself.
  const std::string log = ReadFile(f.e.paths.allLog);
  ASSERT_EQ(test::WholeBlocks(log), rn);
  Engine check;
  check.settings = f.e.settings;
  check.deck = f.e.deck;
  std::vector<std::string_view> block;
  int64_t expected = 1;
  auto checkBlock = [&] {
    ReadBlock read;
    ASSERT_TRUE(ReadResultBlock(check.settings, check.deck, block, read));
    EXPECT_EQ(read.head.number, expected++);
    const ResultRecord again = AnalyseResult(check.settings, check.deck, read.head, read.chain);
    ASSERT_EQ(size_t(again.text.count), block.size());
    for (size_t k = 0; k < block.size(); ++k) EXPECT_EQ(again.text.lines[k], block[k]);
  };
  std::string_view rest = log;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (!line.empty() && std::isdigit(uint8_t(line[0])) && !block.empty()) {
      checkBlock();
      block.clear();
    }
    block.push_back(line);
  }
  checkBlock();
  EXPECT_EQ(expected, rn + 1);
}

// Workers deep inside a shuffle of two thousand million transpositions give it
// up at their next slice when the Run stops: StopRun returns, not minutes
// later, and the cut tries are not counted.
TEST(ThreadedRunTest, StopEndsTheWorkersDeepShuffles) {
  RunFixture f(R("** "));
  f.e.settings.shuffleDepth = 2000000000;
  f.e.UseDrawThreads(2);
  f.e.StartRun();
  f.e.TimerTick();
  ASSERT_NE(f.e.drawingPool, nullptr);
  f.e.StopRun();
  EXPECT_EQ(f.e.drawingPool, nullptr);
  EXPECT_EQ(f.e.run.CN, 0);
  EXPECT_EQ(f.e.run.RN, 0);
}

// A step running on another thread, as the window runs it, is stopped from
// this one: the listing of two million placements breaks with a small part
// written and nothing drawn after it; a shuffle of two thousand million
// transpositions gives its try up. The waits are on conditions, with margins
// wide enough for a loaded machine; the stop is asserted by counts.
TEST(RequestStopTest, StopsAStepRunningOnAnotherThread) {
  struct Case {
    const char* what;
    Text task;
    int32_t depth;
    Activity waitFor;
  };
  const Case cases[] = {
      {"listing", R("** 6п ** 7п ** 8п ** 9п ** Тп ** Кп ** "), 50, Activity::kListing},
      {"deep shuffle", R("** "), 2000000000, Activity::kDrawing},
  };
  for (const Case& c : cases) {
    RunFixture f(c.task);
    f.e.settings.shuffleDepth = c.depth;
    f.e.variants.listingBound = kListEverything;  // a listing to stop
    std::thread step([&] { f.e.Step(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (f.e.run.activity() != c.waitFor && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(f.e.run.activity(), c.waitFor) << c.what;
    f.e.RequestStop();
    step.join();
    EXPECT_EQ(f.e.run.activity(), Activity::kStopping) << c.what << ": until the caller clears the request";
    EXPECT_EQ(f.e.run.CN, 0) << c.what << ": nothing drawn after the stop";
    EXPECT_FALSE(f.e.run.IsBusy() || f.e.run.InTick()) << c.what;
    f.e.run.ClearStops();
    EXPECT_EQ(f.e.run.activity(), Activity::kIdle) << c.what;
    EXPECT_FALSE(f.e.allLog.isOpen()) << c.what;
    if (c.waitFor == Activity::kListing) {
      // C(36 - 6 + 6, 6) placements in all.
      EXPECT_LT(f.e.variants.variantCount, 1947792 / 4) << c.what;
      EXPECT_TRUE(f.e.run.variantsReady) << "a broken listing keeps what it wrote";
    }
  }
}

// RN and CN restart at every clearing of the lists; the Run's own counters
// go on, and restart with the next Run.
TEST(RunTest, RunCountersGoOnAcrossClearings) {
  RunFixture f(R("** "));
  f.e.settings.clearAtThreshold = 1;
  f.e.settings.clearThreshold = 3;
  f.e.StartRun();
  int64_t tries = 0;
  while (f.e.run.runResults < 20) tries += f.e.RunGeneratorTick().tries;
  f.e.StopRun();
  EXPECT_LE(f.e.run.RN, 4);
  EXPECT_EQ(f.e.run.runTries, tries);
  f.e.StartRun();
  EXPECT_EQ(f.e.run.runTries, 0);
  EXPECT_EQ(f.e.run.runResults, 0);
  f.e.StopRun();
}

// One drawing thread is the engine drawing its own ticks, as before.
TEST(ThreadedRunTest, OneThreadStartsNoWorkers) {
  RunFixture f(R("** "));
  f.e.UseDrawThreads(1);
  f.e.StartRun();
  f.e.TimerTick();
  EXPECT_EQ(f.e.drawingPool, nullptr);
  EXPECT_GT(f.e.run.CN, 0);
  f.e.StopRun();
}

// A Run its caller ticks: every tick filed is told of as it is filed, goOn
// ends a threaded Run's filing between two ticks, and the Run's totals are
// those of the ticks told of, on one drawing thread or two.
TEST(DrivenRunTest, EachFiledTickIsToldOf) {
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    RunFixture f(R("** "));
    f.e.settings.clearAtThreshold = 0;
    f.e.UseDrawThreads(threads);
    f.e.StartRun();
    int64_t told = 0, tries = 0, results = 0;
    RunDrive drive;
    drive.goOn = [&told] { return told < 3; };
    drive.filed = [&](const TickOutcome& tick) {
      EXPECT_TRUE(tick.ran);
      ++told;
      tries += tick.tries;
      results += tick.results;
    };
    int64_t returned = 0;
    for (int k = 0; k < 1000 && told < 3; ++k) returned += f.e.DriveTick(drive).tries;
    ASSERT_EQ(told, 3);
    // goOn is false now: a threaded Run files nothing more.
    if (threads > 1) {
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(f.e.DriveTick(drive).ran);
    }
    EXPECT_EQ(told, 3);
    EXPECT_EQ(returned, tries);
    EXPECT_EQ(f.e.run.nextTick, 3);
    EXPECT_EQ(f.e.run.runTries, tries);
    EXPECT_EQ(f.e.run.runResults, results);
    EXPECT_EQ(f.e.run.RN, results);
    f.e.StopRun();
  }
}

}  // namespace
}  // namespace qz

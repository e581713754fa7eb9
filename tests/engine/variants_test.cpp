// SPDX-License-Identifier: GPL-3.0-or-later
#include "variants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "card_grid.h"
#include "engine.h"
#include "run_control.h"
#include "settings.h"
#include "system_faults.h"
#include "task_file.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::ReadFile;
using test::TempDir;
using test::U;

// Watches what the build shows and can press Break after a number of steps.
class WatchView : public EngineView {
 public:
  explicit WatchView(Engine& e, int64_t breakAfter = -1) : e_(e), breakAfter_(breakAfter) {}

  void VariantsLabelChanged(const Text& t) override { label = t; }
  void ProgressStarted(int64_t minimum, int64_t maximum) override {
    progressMin = minimum;
    progressMax = maximum;
    ++progressShown;
  }
  void ProgressMoved(int64_t position) override { progressLast = position, ++progressMoves; }
  void ProgressFinished() override { ++progressClosed; }
  void WorkProgressed() override {
    ++looks;
    if (breakAfter_ >= 0 && looks >= breakAfter_) e_.run.Request(StopScope::kBuild);
  }

  Text label;
  int64_t progressMin = -1, progressMax = -1, progressLast = 0;
  int progressShown = 0, progressMoves = 0, progressClosed = 0;
  int64_t looks = 0;

 private:
  Engine& e_;
  int64_t breakAfter_;
};

struct Fixture {
  TempDir dir;
  Engine e;
  WatchView view{e};
  Fixture() {
    e.paths = Paths::In(dir.path().string());
    e.SetView(&view);
    e.SeedRun(7);
  }
  std::string File() const { return ReadFile(e.paths.variants); }
};

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < content.size()) {
    const size_t end = content.find("\r\n", from);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(content.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The start of every record of a line, by segment number.
std::vector<int> Starts(const std::string& line) {
  std::istringstream in(line);
  std::vector<int> starts;
  int segment = 0, start = 0, length = 0;
  while (in >> segment >> start >> length) starts.push_back(start);
  return starts;
}

Text FullDeckTask(const Engine& e) { return e.deck.deckText; }

// The 48 cards of twelve ranks.
void UseTwelveRanks(Engine& e) {
  e.settings.rankLetters = R("3456789XВДКТ");
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  ASSERT_EQ(e.deck.deckSize, 48);
}

// A task of the deck's cards, ranks and suits, with up to `segments`
// segments of one to three tokens between gaps, the gaps sometimes two or
// three in a row, at either end or not.
Text RandomTask(const Engine& e, std::mt19937_64& rng, int segments) {
  const Text deck = StripBlanks(e.deck.deckText);
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
  auto gaps = [&] {
    Text out;
    for (int g = 0, n = pick(4) == 0 ? 2 + pick(2) : 1; g < n; ++g) out += "** ";
    return out;
  };
  Text task = pick(3) != 0 ? gaps() : Text();
  const int count = 1 + pick(segments);
  for (int s = 0; s < count; ++s) {
    if (s > 0) task += gaps();
    for (int t = 0, n = 1 + pick(3); t < n; ++t) {
      const size_t card = size_t(2 * pick(int(deck.size() / 2)));
      Text token = deck.substr(card, 2);
      if (pick(4) == 0) token[size_t(pick(2))] = '?';
      task += token + " ";
    }
  }
  if (pick(3) != 0) task += gaps();
  return task;
}

// Every line of the listed file against the placement computed from its
// number; the count too.
void ExpectEveryLineComputed(const Engine& e, const std::string& content) {
  const auto lines = Lines(content);
  const TaskTemplate& tt = e.taskTemplate;
  ASSERT_EQ(PlacementCount(tt, e.deck.deckSize), int64_t(lines.size()));
  std::vector<int32_t> starts(size_t(tt.gapCount) + 1);
  for (size_t k = 0; k < lines.size(); ++k) {
    PlacementStarts(tt, e.deck.deckSize, int64_t(k) + 1, starts.data());
    const auto listed = Starts(lines[k]);
    ASSERT_EQ(std::vector<int>(starts.begin(), starts.end()), listed) << "line " << k + 1 << " of " << lines.size();
  }
}

TEST(ZeroPadTest, PadsToWidthButNeverCuts) {
  const struct {
    int64_t value;
    int width;
    const char* text;
  } cases[] = {{7, 2, "07"}, {0, 2, "00"}, {35, 2, "35"}, {123, 2, "123"}, {5, 0, "5"}, {42, 4, "0042"}};
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.value, c.width), c.text) << c.value << " width " << c.width;
}

// The count of placements known before the listing starts (the status line
// shows the listing against it) is the count the listing ends with, for
// several movable segments too.
TEST(BuildVariantsTest, TotalIsKnownBeforeTheListing) {
  const struct {
    const char* task;
    int64_t total;
  } cases[] = {
      {"** 6п ** 7п ** ", 630},                     // 34 free cells, C(36, 2)
      {"** 6п ** 7п ** 8п ** ", 7140},              // 33 free, C(36, 3)
      {"6п ** 7п 8п ** 9п ** Тп ", 528},            // fixed at both ends: 31 free, C(33, 2)
      {"** 6п 7п 8п 9п Тп ** 6б ** 7б ** ", 4960},  // 29 free, C(32, 3)
  };
  for (const auto& c : cases) {
    Fixture f;
    f.e.task = R(c.task);
    ASSERT_TRUE(f.e.BuildVariants()) << c.task;
    EXPECT_EQ(f.e.variants.total, c.total) << c.task;
    EXPECT_EQ(f.e.variants.variantCount, c.total) << c.task;
    EXPECT_EQ(int64_t(Lines(f.File()).size()), f.e.variants.total) << c.task;
  }
}

// The placements of the worked tasks, byte for byte where the lines are known.
TEST(BuildVariantsTest, WorkedTasks) {
  const struct {
    const char* task;
    int64_t lines;
    const char* first;
    const char* second;
    const char* last;
    int64_t progressMax;
  } cases[] = {
      {"6п ?ч ** 7п 8? ** ", 33, "00 00 02 01 02 02 02 04 00 ", "00 00 02 01 03 02 02 04 00 ",
       "00 00 02 01 34 02 02 04 00 ", 32},
      {"** ", 1, "00 00 00 01 00 00 ", nullptr, "00 00 00 01 00 00 ", 36},
      {"6п 7п ** 8п ", 1, "00 00 02 01 35 01 ", nullptr, "00 00 02 01 35 01 ", 1},
      {"** 6п ** ", 36, "00 00 00 01 00 01 02 01 00 ", "00 00 00 01 01 01 02 01 00 ", "00 00 00 01 35 01 02 01 00 ",
       35},
      {"6п ** 7п ** 8п ", 34, "00 00 01 01 01 01 02 35 01 ", "00 00 01 01 02 01 02 35 01 ",
       "00 00 01 01 34 01 02 35 01 ", 1},
      {"** 6п ** Тч ", 35, "00 00 00 01 00 01 02 35 01 ", "00 00 00 01 01 01 02 35 01 ", "00 00 00 01 34 01 02 35 01 ",
       1},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.e.task = R(c.task);
    ASSERT_TRUE(f.e.BuildVariants()) << c.task;
    const auto lines = Lines(f.File());
    ASSERT_EQ(int64_t(lines.size()), c.lines) << c.task;
    EXPECT_EQ(lines.front(), c.first) << c.task;
    if (c.second) {
      EXPECT_EQ(lines[1], c.second) << c.task;
    }
    EXPECT_EQ(lines.back(), c.last) << c.task;
    EXPECT_EQ(f.e.variants.variantCount, c.lines);
    EXPECT_EQ(f.e.variants.total, c.lines) << c.task;
    EXPECT_EQ(f.view.label, "Variants : " + Decimal(c.lines));
    EXPECT_EQ(f.e.variants.label, f.view.label);
    EXPECT_EQ(f.view.progressMin, 0);
    EXPECT_EQ(f.view.progressMax, c.progressMax) << c.task;
    EXPECT_EQ(f.view.progressShown, 1);
    EXPECT_EQ(f.view.progressClosed, 1);
    EXPECT_TRUE(f.e.run.variantsReady);
    EXPECT_FALSE(f.e.run.IsBusy());
    EXPECT_GE(f.e.variants.chosenVariant, 1);
    EXPECT_LE(f.e.variants.chosenVariant, c.lines);
  }
}

TEST(BuildVariantsTest, ProgressFollowsTheSecondSegment) {
  Fixture f;
  f.e.task = R("6п ** 7п ** 8п ");
  ASSERT_TRUE(f.e.BuildVariants());
  // The bar's maximum is only 1, yet segment 1 moves 33 times.
  EXPECT_EQ(f.view.progressMoves, 33);
  EXPECT_EQ(f.view.progressLast, 33);
}

TEST(BuildVariantsTest, TaskWithoutGapsIsOneLine) {
  Fixture f;
  f.e.task = FullDeckTask(f.e);
  ASSERT_TRUE(f.e.BuildVariants());
  EXPECT_EQ(f.File(), "00 00 36 \r\n");
  for (int k = 1; k <= 36; ++k) EXPECT_EQ(f.e.taskTemplate.tokenPosition[k], k - 1);
}

// Every placement exactly once, in ascending order of the starts, and as
// many as C(F + s, s).
TEST(BuildVariantsTest, EnumeratesEveryPlacementOnce) {
  const struct {
    const char* task;
    int64_t count;
  } cases[] = {
      {"** 6п ** 7п ** 8п ** ", 7140},     // F = 33, s = 3: C(36, 3)
      {"6п 7п ** 8? ?ч ** Тч ", 32},       // F = 31, s = 1, both ends anchored
      {"** 6п 7п ** ?п ** ", 595},         // F = 33, s = 2: C(35, 2)
      {"6п ** 7п ** 8п ** 9п ** ", 6545},  // F = 32, s = 3: C(35, 3)
  };
  for (const auto& c : cases) {
    Fixture f;
    f.e.task = R(c.task);
    ASSERT_TRUE(f.e.BuildVariants()) << c.task;
    const auto lines = Lines(f.File());
    ASSERT_EQ(int64_t(lines.size()), c.count) << c.task;
    const TaskTemplate& tt = f.e.taskTemplate;
    std::vector<int> previous;
    for (const auto& line : lines) {
      ASSERT_EQ(line.size(), size_t(9 * (tt.gapCount + 1))) << line;
      const auto starts = Starts(line);
      // Segments with tokens stand in task order without overlapping, inside the deck.
      int end = 0;
      for (int g = 0; g <= tt.gapCount; ++g) {
        if (tt.segmentLength[g] == 0) continue;
        EXPECT_GE(starts[size_t(g)], end) << line;
        end = starts[size_t(g)] + tt.segmentLength[g];
      }
      EXPECT_LE(end, 36) << line;
      if (tt.segmentLength[0] != 0) {
        EXPECT_EQ(starts[0], 0);
      }
      if (tt.segmentLength[tt.gapCount] != 0) {
        EXPECT_EQ(end, 36) << line;
      }
      EXPECT_LT(previous, starts) << "ascending, so no placement twice";
      previous = starts;
    }
  }
}

TEST(BuildVariantsTest, RunsOfGapTokensCountAsOneGap) {
  Fixture single, doubled;
  single.e.task = R("6п ** 7п ?ч ** ");
  doubled.e.task = R("6п ** ** 7п ?ч ** ** ");
  ASSERT_TRUE(single.e.BuildVariants());
  ASSERT_TRUE(doubled.e.BuildVariants());
  EXPECT_EQ(doubled.File(), single.File());
  EXPECT_EQ(doubled.e.variants.variantCount, 34);
}

TEST(BuildVariantsTest, RefusesMoreFixedTokensThanCards) {
  Fixture f;
  f.e.task = FullDeckTask(f.e) + R("6? ** ");
  const Status status = f.e.BuildVariants();
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error.message,
            "The task holds 37 fixed tokens, more than the 36 cards of the deck: no chain can fit it.");
  EXPECT_TRUE(status.error.path.empty()) << "a refused task borrows no file name";
  EXPECT_FALSE(std::filesystem::exists(f.e.paths.variants));
  EXPECT_FALSE(f.e.run.variantsReady);
  EXPECT_FALSE(f.e.run.IsBusy());
  EXPECT_EQ(f.view.progressShown, 0);
}

TEST(BuildVariantsTest, EmptyTaskChangesNothing) {
  Fixture f;
  f.e.task = "   ";
  EXPECT_TRUE(f.e.BuildVariants());
  EXPECT_FALSE(std::filesystem::exists(f.e.paths.variants));
  EXPECT_FALSE(f.e.run.variantsReady);
  EXPECT_FALSE(f.e.run.IsBusy());
  EXPECT_EQ(f.view.progressShown, 0);
}

// A build inside a step's tick leaves the step on and the tick drawing.
TEST(BuildVariantsTest, KeepsWhatTheCallerWasDoing) {
  Fixture f;
  f.e.task = R("** 6п ** ");
  f.e.run.SetOperation(Operation::kStep);
  f.e.run.SetDoing(Activity::kDrawing);
  ASSERT_TRUE(f.e.BuildVariants());
  EXPECT_TRUE(f.e.run.InStep());
  EXPECT_EQ(f.e.run.doing(), Activity::kDrawing);
}

TEST(BuildVariantsTest, FileThatCannotBeCreatedIsReported) {
  Fixture f;
  f.e.paths.variants = f.dir.file("missing/variants");
  f.e.task = R("** 6п ** ");
  const Status built = f.e.BuildVariants();
  EXPECT_FALSE(built);
  EXPECT_EQ(built.error.path, f.e.paths.variants);
  EXPECT_GT(built.error.code, 0);
  EXPECT_FALSE(f.e.run.variantsReady);
  EXPECT_FALSE(f.e.run.IsBusy());
}

// Break keeps the lines written so far; the label and the pick use them.
TEST(BuildVariantsTest, BreakKeepsTheLinesWrittenSoFar) {
  for (int64_t breakAfter : {1, 2, 10, 500}) {
    Fixture f;
    WatchView breaking(f.e, breakAfter);
    f.e.SetView(&breaking);
    f.e.task = R("** 6п ** 7п ** 8п ** ");
    f.e.run.Request(StopScope::kBuild);  // left over from an earlier build
    ASSERT_TRUE(f.e.BuildVariants());
    const auto lines = Lines(f.File());
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(int64_t(lines.size()), 7140);
    EXPECT_EQ(int64_t(lines.size()), f.e.variants.variantCount);
    EXPECT_EQ(breaking.label, "Variants : " + Decimal(int64_t(lines.size())));
    EXPECT_TRUE(f.e.run.variantsReady);
    EXPECT_EQ(breaking.progressClosed, 1);
    ASSERT_GE(f.e.variants.chosenVariant, 1);
    ASSERT_LE(f.e.variants.chosenVariant, int64_t(lines.size()));
    // Each step either writes a line or retires a segment, so the lines never
    // outnumber the steps.
    EXPECT_LE(int64_t(lines.size()), breakAfter);
    if (breakAfter == 1) {
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

// The file of a build stays locked while its engine draws from it: a build by
// another engine (another process, in the program) into the same file is
// refused and leaves the file whole; the owner's own next build goes on, and
// once the owner is gone the file is free.
TEST(BuildVariantsTest, AFileInUseByAnotherEngineIsLeftAlone) {
  TempDir dir;
  struct Side {
    Engine e;
    WatchView view{e};
  };
  auto side = [&](const char* task) {
    auto s = std::make_unique<Side>();
    s->e.paths = Paths::In(dir.path().string());
    s->e.SetView(&s->view);
    s->e.task = R(task);
    return s;
  };
  auto owner = side("** 6п ** ");
  ASSERT_TRUE(owner->e.BuildVariants());
  const std::string built = ReadFile(owner->e.paths.variants);

  auto other = side("** 6п ** 7п ** ");
  const Status refused = other->e.BuildVariants();
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error.path, owner->e.paths.variants);
  EXPECT_NE(refused.error.message.find("In use by another run of the calculator"), std::string::npos)
      << refused.error.message;
  EXPECT_FALSE(other->e.run.variantsReady);
  EXPECT_EQ(ReadFile(owner->e.paths.variants), built);
  EXPECT_TRUE(owner->e.PickVariant());

  owner->e.task = R("** 7п ** ");
  ASSERT_TRUE(owner->e.BuildVariants());
  EXPECT_FALSE(other->e.BuildVariants());

  owner.reset();
  ASSERT_TRUE(other->e.BuildVariants());
  EXPECT_EQ(other->e.variants.variantCount, 630);
}

// The placement computed from its number is the one the listing writes on
// that line, for every line of many random tasks on both decks, with runs of
// gaps and gaps at the ends or not.
TEST(PlacementStartsTest, EqualsTheListingForEveryPlacement) {
  std::mt19937_64 rng(20270104);
  int tasks = 0;
  int64_t placements = 0;
  for (const bool twelveRanks : {false, true}) {
    for (int round = 0; round < 40; ++round) {
      Fixture f;
      if (twelveRanks) UseTwelveRanks(f.e);
      f.e.task = RandomTask(f.e, rng, twelveRanks ? 4 : 5);
      ASSERT_TRUE(f.e.BuildVariants()) << U(f.e.task);
      if (f.e.variants.variantCount > 100000) continue;  // listed, but too slow to check line by line
      ASSERT_TRUE(f.e.variants.inFile) << U(f.e.task);
      SCOPED_TRACE(U(f.e.task));
      ExpectEveryLineComputed(f.e, f.File());
      ++tasks;
      placements += f.e.variants.variantCount;
    }
  }
  EXPECT_GE(tasks, 60) << "most tasks are checked";
  EXPECT_GE(placements, 100000) << "and many placements";
}

// Tasks read from task files, where gaps two or three in a row and a task
// without gaps can stand.
TEST(PlacementStartsTest, EqualsTheListingForTasksFromFiles) {
  const char* const files[] = {
      "6п ** ** 7п ?ч ** ** ** 8п\r\n", "** ** 6п ** ** 7п ** 8? ** **\r\n",       "** ** **\r\n", "6п 7п 8п\r\n",
      "Тч ** ** ?п ?п ** ** 6б\r\n",    "** 6п ** ** 7п ** ** 8п ** ** 9п **\r\n",
  };
  for (const char* content : files) {
    Fixture f;
    const std::string path = f.dir.file("task.qzt");
    test::WriteFile(path, content);
    Text line;
    ASSERT_TRUE(ReadTaskFile(path, line)) << content;
    f.e.BuildCardGrid(true);
    f.e.LoadTaskText(line);
    SCOPED_TRACE(U(f.e.task));
    ASSERT_FALSE(f.e.task.empty());
    ASSERT_TRUE(f.e.BuildVariants());
    ASSERT_TRUE(f.e.variants.inFile);
    ExpectEveryLineComputed(f.e, f.File());
  }
}

// The count of the largest task there can be, 24 movable cards among 24 free
// ones of 48, is C(48, 24); its first and last placements are the packed
// and the pushed ones.
TEST(PlacementStartsTest, LargestTaskOfTheLargestDeck) {
  Fixture f;
  UseTwelveRanks(f.e);
  const Text deck = StripBlanks(f.e.deck.deckText);
  Text task = "** ";
  for (int c = 0; c < 24; ++c) task += deck.substr(size_t(2 * c), 2) + " ** ";
  f.e.task = task;
  ASSERT_TRUE(f.e.BuildVariants());
  const int64_t v = 32247603683100;  // C(48, 24)
  EXPECT_EQ(f.e.variants.variantCount, v);
  EXPECT_EQ(f.e.variants.label, "Variants : 32247603683100");
  EXPECT_FALSE(f.e.variants.inFile);
  EXPECT_EQ(std::filesystem::file_size(f.e.paths.variants), 0u);
  const TaskTemplate& tt = f.e.taskTemplate;
  ASSERT_EQ(tt.gapCount, 25);
  int32_t starts[kMaxTokens + 1];
  PlacementStarts(tt, 48, 1, starts);
  for (int g = 1; g <= 24; ++g) EXPECT_EQ(starts[g], g - 1) << g;
  PlacementStarts(tt, 48, v, starts);
  for (int g = 1; g <= 24; ++g) EXPECT_EQ(starts[g], 24 + g - 1) << g;
  // The second: the last card moved once. The one before the last: the
  // first card one short of its last place, every later one pushed right.
  PlacementStarts(tt, 48, 2, starts);
  EXPECT_EQ(starts[24], 24);
  EXPECT_EQ(starts[23], 22);
  PlacementStarts(tt, 48, v - 1, starts);
  EXPECT_EQ(starts[1], 23);
  EXPECT_EQ(starts[2], 25);
  EXPECT_EQ(starts[24], 47);
}

// The pick from the number draws what the pick from the file draws: the
// same numbers and the same token positions from the same seed, listed or
// not; the unlisted file is empty and never read.
TEST(PickVariantTest, FromTheNumberAsFromTheFile) {
  for (const char* task : {"** 6п ** 7п 8? ** ", "6п ** ?ч ** ** 7п 8п ** Тч ", "** 6п ** 7п ** 8п ** 9п ** "}) {
    Fixture listed, computed;
    listed.e.variants.listingBound = kListEverything;
    computed.e.variants.listingBound = 0;
    listed.e.task = computed.e.task = R(task);
    ASSERT_TRUE(listed.e.BuildVariants()) << task;
    ASSERT_TRUE(computed.e.BuildVariants()) << task;
    ASSERT_TRUE(listed.e.variants.inFile);
    ASSERT_FALSE(computed.e.variants.inFile);
    EXPECT_EQ(computed.File(), "");
    EXPECT_EQ(computed.view.progressShown, 0) << "nothing listed, no progress window";
    EXPECT_EQ(computed.view.label, listed.view.label);
    EXPECT_EQ(computed.e.variants.total, listed.e.variants.total);
    test::WriteFile(computed.e.paths.variants, "damaged\r\n");
    const TaskTemplate& a = listed.e.taskTemplate;
    const TaskTemplate& b = computed.e.taskTemplate;
    std::set<int64_t> chosen;
    for (int pick = 0; pick < 300; ++pick) {
      if (pick > 0) {
        ASSERT_TRUE(listed.e.PickVariant());
        ASSERT_TRUE(computed.e.PickVariant());
      }
      ASSERT_EQ(computed.e.variants.chosenVariant, listed.e.variants.chosenVariant) << task << " pick " << pick;
      chosen.insert(listed.e.variants.chosenVariant);
      for (int k = 1; k <= a.tokenCount; ++k) ASSERT_EQ(b.tokenPosition[k], a.tokenPosition[k]) << task << " " << k;
    }
    EXPECT_GT(chosen.size(), 30u) << task;
  }
}

// The file is listed while it is at most the bound, and left empty beyond.
TEST(BuildVariantsTest, ListsTheFileUpToTheBound) {
  const int64_t bytes = 630 * 38;  // "** 6п ** 7п ** "
  for (const int64_t bound : {bytes, bytes - 1, int64_t(0), kListingBound}) {
    Fixture f;
    f.e.variants.listingBound = bound;
    f.e.task = R("** 6п ** 7п ** ");
    test::WriteFile(f.e.paths.variants, "an earlier task's placements\r\n");
    ASSERT_TRUE(f.e.BuildVariants());
    const bool listed = bound >= bytes;
    EXPECT_EQ(f.e.variants.inFile, listed) << bound;
    EXPECT_EQ(int64_t(f.File().size()), listed ? bytes : 0) << bound;
    EXPECT_EQ(f.view.progressShown, listed ? 1 : 0) << bound;
    EXPECT_EQ(f.e.variants.variantCount, 630) << bound;
    EXPECT_EQ(f.view.label, "Variants : 630") << bound;
    EXPECT_TRUE(f.e.run.variantsReady);
  }
}

// A task of 254,186,856 placements (23 GB listed) draws at once: its count is
// shown, its file stays empty, and the ticks make their tries, with a new
// placement for every tick under "Many".
TEST(BuildVariantsTest, ABigTaskDrawsAtOnceWithoutItsFile) {
  for (const VariantMode rv : {VariantMode::kOne, VariantMode::kMany}) {
    const Text mode(VariantModeName(rv));
    Fixture f;
    f.e.settings.shuffleDepth = 20;
    f.e.settings.variantMode = rv;
    f.e.task = R("** 6п ** 7п ** 8п ** 9п ** Тп ** Кп ** 6ч ** 7ч ** 8ч ** 9ч ** ");
    std::set<int64_t> chosen;
    int64_t tries = 0;
    for (int tick = 0; tick < 20; ++tick) {
      const TickOutcome outcome = f.e.RunGeneratorTick();
      ASSERT_TRUE(outcome.ran) << mode;
      ASSERT_TRUE(outcome.failures.empty()) << mode;
      tries += outcome.tries;
      chosen.insert(f.e.variants.chosenVariant);
      const TaskTemplate& tt = f.e.taskTemplate;
      for (int k = 2; k <= tt.tokenCount; ++k) ASSERT_GT(tt.tokenPosition[k], tt.tokenPosition[k - 1]);
      ASSERT_LT(tt.tokenPosition[tt.tokenCount], 36);
    }
    EXPECT_EQ(f.e.run.CN, tries) << mode;
    EXPECT_GE(tries, 20) << mode;
    EXPECT_EQ(f.e.variants.variantCount, 254186856) << mode;
    EXPECT_EQ(f.view.label, "Variants : 254186856") << mode;
    EXPECT_EQ(f.view.progressShown, 0) << mode;
    EXPECT_EQ(std::filesystem::file_size(f.e.paths.variants), 0u) << mode;
    EXPECT_EQ(chosen.size(), f.e.settings.variantMode == VariantMode::kMany ? 20u : 1u) << mode;
  }
}

TEST(PickVariantTest, SetsTheTokenPositionsOfTheChosenLine) {
  Fixture f;
  f.e.task = R("6п ?ч ** 7п 8? ** Тч ");
  ASSERT_TRUE(f.e.BuildVariants());
  const auto lines = Lines(f.File());
  const TaskTemplate& tt = f.e.taskTemplate;
  std::set<int64_t> chosen;
  for (int pick = 0; pick < 2000; ++pick) {
    ASSERT_TRUE(f.e.PickVariant());
    const int64_t v = f.e.variants.chosenVariant;
    ASSERT_GE(v, 1);
    ASSERT_LE(v, int64_t(lines.size()));
    chosen.insert(v);
    const auto starts = Starts(lines[size_t(v - 1)]);
    for (int k = 1; k <= tt.tokenCount; ++k)
      ASSERT_EQ(tt.tokenPosition[k], starts[size_t(tt.tokenSegment[k])] + tt.tokenOffset[k]) << "token " << k;
  }
  EXPECT_EQ(tt.tokenPosition[1], 0);
  EXPECT_EQ(tt.tokenPosition[5], 35);
  EXPECT_EQ(chosen.size(), lines.size()) << "every variant can be picked";
}

TEST(PickVariantTest, DamagedOrMissingFileStopsTheTemplate) {
  const struct {
    const char* what;
    std::string content;  // empty: the file is removed
  } cases[] = {
      {"removed", ""}, {"truncated", "00 00 00 01 00 01 02 01 00 \r\n"}, {"garbage", std::string(36 * 29, 'x')}};
  for (const auto& c : cases) {
    Fixture f;
    f.e.task = R("** 6п ** ");
    ASSERT_TRUE(f.e.BuildVariants());
    if (c.content.empty() && !test::RemoveHeldFile(f.e.paths.variants)) {
      // Windows refuses to remove the file the engine holds: picking goes on.
      EXPECT_TRUE(test::kHeldFilesKeepTheirNames);
      EXPECT_TRUE(f.e.PickVariant());
      continue;
    }
    if (!c.content.empty()) test::WriteFile(f.e.paths.variants, c.content);
    Status picked;
    for (int pick = 0; pick < 50 && picked; ++pick) picked = f.e.PickVariant();
    EXPECT_FALSE(picked) << c.what;
    EXPECT_FALSE(f.e.run.variantsReady) << c.what;
    EXPECT_EQ(picked.error.path, f.e.paths.variants) << c.what;
    EXPECT_FALSE(picked.error.message.empty()) << c.what;
  }
}

}  // namespace
}  // namespace qz

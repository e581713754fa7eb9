// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "card_grid.h"
#include "engine.h"
#include "notation.h"
#include "result_list.h"
#include "run_control.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::TempDir;

// What closing the Options dialog leaves in the engine: the ranks in use and
// the line assignment written back, the deck recounted.
void CloseDialog(Engine& e, const Text& ranks, const LineAssignment& v2l) {
  e.settings.rankLetters = ranks;
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  e.settings.lineAssignment = v2l;
}

struct OptionsFixture : ::testing::Test {
  Engine e;
  OptionsFixture() {
    e.BuildCardGrid(true);
    e.settings.smPattern[0][6] = 1;
    e.settings.smPattern[3][0] = 2;
    e.settings.hexBalanceFilterOn = 1;
    e.settings.hexBalanceLines[2] = 1;
    e.settings.patternSearchOn = 1;
  }
  bool SmFilterCleared() const {
    const auto& s = e.settings;
    const auto zero = [](uint8_t v) { return v == 0; };
    return s.smFilterOn == 0 && s.hexBalanceFilterOn == 0 && s.patternSearchOn == 0 &&
           std::all_of(&s.smPattern[0][0], &s.smPattern[0][0] + 48, zero) &&
           std::all_of(s.hexBalanceLines, s.hexBalanceLines + 6, zero);
  }
  // The cards of preparedChain, in order.
  Text PreparedCards() const { return ChainCards(e.preparedChain); }
};

TEST_F(OptionsFixture, NothingChangedTouchesNothing) {
  e.SetTaskText(R("6п ** "));
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  e.run.variantsReady = true;
  const Settings settings = e.settings;
  CloseDialog(e, e.settings.rankLetters, e.settings.lineAssignment);
  EXPECT_FALSE(e.ApplyOptionsChange(before));
  EXPECT_EQ(e.settings, settings);
  EXPECT_EQ(test::U(e.task), "6п ** ");
  EXPECT_TRUE(e.run.variantsReady);
}

// Ranks 3, 4 and 5 added: 48 cards, the task emptied (the grid's keys all
// enabled), the SM filter cleared, the nine-target assignment incomplete.
TEST_F(OptionsFixture, MoreRanksEmptyTheTaskAndClearTheFilter) {
  e.SetTaskText(R("6п Тч ** "));
  e.CardKeyClick(1);
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  CloseDialog(e, R("3456789XВДКТ"), e.settings.lineAssignment);
  ASSERT_TRUE(e.ApplyOptionsChange(before));
  EXPECT_EQ(e.deck.rankCount, 12);
  EXPECT_EQ(e.deck.deckSize, 48);
  EXPECT_TRUE(e.task.empty());
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(e.deck.lineAssignmentValid, 0);
  EXPECT_FALSE(e.run.variantsReady);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{0, 48}));
  EXPECT_EQ(e.grid.lastKey, 48 + 12 + 4 + 1);
  for (int k = 0; k <= e.grid.lastKey; ++k) EXPECT_TRUE(e.grid.keys[size_t(k)].enabled) << k;
  EXPECT_EQ(e.preparedChain.last, 47);
  EXPECT_EQ(e.smColumns.count, 0);
}

// Same count, other letters: the task is converted and kept. A task that
// converts to itself must still leave the new deck in preparedChain.
TEST_F(OptionsFixture, OtherLettersRebuildThePreparedChain) {
  e.SetTaskText(R("** "));
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  LineAssignment v2l = e.settings.lineAssignment;
  v2l[1][0] = 3;  // the 5 stands where the 6 stood
  CloseDialog(e, R("5789XВДКТ"), v2l);
  ASSERT_TRUE(e.ApplyOptionsChange(before));
  EXPECT_EQ(test::U(e.task), "** ");
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  const std::string cards = test::U(PreparedCards());
  EXPECT_NE(cards.find("5п"), std::string::npos) << cards;
  EXPECT_EQ(cards.find("6п"), std::string::npos) << cards;
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(e.grid.keys[1].caption, R("5п"));
}

TEST_F(OptionsFixture, LineAssignmentAloneClearsTheFilterAndKeepsTheTask) {
  e.SetTaskText(R("Дп ** "));
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  LineAssignment v2l = e.settings.lineAssignment;
  std::swap(v2l[0][1], v2l[1][1]);
  CloseDialog(e, e.settings.rankLetters, v2l);
  ASSERT_TRUE(e.ApplyOptionsChange(before));
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(test::U(e.task), "Дп ** ");
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{36, 36}));
}

// After the ranks changed, a run on the new deck works end to end: twelve
// ranks on twelve targets, results with hexagram lines. The search in the
// pattern was on before: left on over the emptied pattern it would swallow
// every result.
TEST_F(OptionsFixture, RunOnTheNewDeck) {
  TempDir dir;
  e.paths = Paths::In(dir.path().string());
  e.SeedRun(11);
  e.settings.shuffleDepth = 50;
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  const LineAssignment all12 = {{{7, 5}, {4, 6}, {8, 1}, {10, 9}, {11, 2}, {12, 3}}};
  CloseDialog(e, R("3456789XВДКТ"), all12);
  ASSERT_TRUE(e.ApplyOptionsChange(before));
  ASSERT_EQ(e.deck.lineAssignmentValid, 1);
  e.CardKeyClick(FindKeyByCaption(e.grid, R("3п")));
  e.CardKeyClick(FindKeyByCaption(e.grid, "**"));
  ASSERT_TRUE(e.grid.taskComplete);
  for (int tick = 0; tick < 200 && e.run.RN == 0; ++tick) e.RunGeneratorTick();
  ASSERT_GT(e.run.RN, 0);
  // The result's lines: the chain (the task puts 3п first), then the hexagrams.
  bool hexagrams = false, chain = false;
  for (int64_t i = 0; i < e.allResults.size(); ++i) {
    const std::string line(e.allResults.line(i));
    const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    hexagrams = hexagrams || text.rfind("HB:(", 0) == 0;
    if (text.rfind(R("3п"), 0) == 0) {
      chain = true;
      EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 48) << test::U(text);
    }
  }
  EXPECT_TRUE(hexagrams);
  EXPECT_TRUE(chain);
  // Every filtered result passes (the filter was cleared).
  EXPECT_EQ(e.run.filteredCount, e.run.RN);
}

// The dialog's working copy, opened on the default settings: ranks 6 to ace
// (valencies 4..12) on the default targets, ranks 3, 4, 5 out of use.
struct WorkFixture : ::testing::Test {
  Engine e;
  OptionsWork w;
  WorkFixture() {
    w = e.StartOptions();
    e.OpenOptions(w);
  }
  // Each target as the engine's settings hold it.
  int32_t Target(int line, int t) const { return e.settings.lineAssignment[size_t(line - 1)][size_t(t - 1)]; }
};

TEST_F(WorkFixture, OpeningReadsTheRanksAndTheirPlaces) {
  const struct {
    int valency;
    RankPlace place;
  } places[] = {{1, {}},     {2, {}},     {3, {}},     {4, {2, 1}},  {5, {1, 2}},  {6, {2, 2}},
                {7, {1, 1}}, {8, {3, 1}}, {9, {4, 2}}, {10, {4, 1}}, {11, {5, 1}}, {12, {6, 1}}};
  for (const auto& p : places) {
    EXPECT_EQ(w.rankInUse[size_t(p.valency - 1)], p.valency >= 4) << p.valency;
    EXPECT_EQ(w.place[size_t(p.valency - 1)], p.place) << p.valency;
  }
  EXPECT_EQ(AssignmentOf(w), DefaultLineAssignment());
  EXPECT_EQ(UnassignedRanks(w), 0);
  EXPECT_TRUE(AssignmentComplete(w));
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  EXPECT_TRUE(TargetHeld(w, 3, 1));
  EXPECT_FALSE(TargetHeld(w, 3, 2));
}

// One action on the default working copy, then what the dialog shows and
// what the engine holds. The validity agrees with the settings' own check
// once the dialog is closed.
TEST(OptionsWork, PlacingSendingHomeAndTogglingRanks) {
  enum Action { kMove, kOff, kOn };
  const struct {
    const char* what;
    Action action;
    int valency;
    RankPlace place;
    int unassigned;
    bool complete;
    std::vector<std::array<int32_t, 3>> targets;  // line, target, valency expected
  } cases[] = {
      {"9 onto the 6: the 6 goes home", kMove, 7, {2, 1}, 1, false, {{1, 1, 0}, {2, 1, 7}, {2, 2, 6}}},
      {"7 to an empty target", kMove, 5, {3, 2}, 0, true, {{1, 2, 0}, {3, 2, 5}}},
      {"ace sent home", kMove, 12, {}, 1, false, {{6, 1, 0}}},
      {"queen taken out of use", kOff, 10, {}, 0, false, {{4, 1, 0}, {4, 2, 9}}},
      {"7 taken out of use", kOff, 5, {}, 0, true, {{1, 2, 0}}},
      {"3 taken into use waits at home", kOn, 1, {}, 1, false, {{1, 1, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    OptionsWork w = e.StartOptions();
    e.OpenOptions(w);
    const auto Target = [&e](int line, int t) { return e.settings.lineAssignment[size_t(line - 1)][size_t(t - 1)]; };
    e.run.variantsReady = true;
    if (c.action == kMove) e.MoveOptionsRank(w, c.valency, c.place);
    if (c.action != kMove) e.SetOptionsRankInUse(w, c.valency, c.action == kOn);
    EXPECT_EQ(UnassignedRanks(w), c.unassigned);
    EXPECT_EQ(AssignmentComplete(w), c.complete);
    EXPECT_EQ(e.deck.lineAssignmentValid, c.complete ? 1 : 0);
    for (const auto& t : c.targets) EXPECT_EQ(Target(t[0], t[1]), t[2]) << t[0] << "/" << t[1];
    EXPECT_EQ(e.settings.lineAssignment, AssignmentOf(w));
    // Only a change of the ranks in use makes the variants stale.
    EXPECT_EQ(e.run.variantsReady, c.action == kMove);
    e.CloseOptions(w);
    CheckLineAssignment(e.settings, e.deck);
    EXPECT_EQ(e.deck.lineAssignmentValid, c.complete ? 1 : 0);
  }
}

// Every step of the dialog that makes the variants stale empties their label
// and tells the view, so that no count of the old placements stays on screen
// while the next build runs. A move on the targets alone keeps both.
TEST(OptionsWork, StaleVariantsEmptyTheLabel) {
  struct LabelView : EngineView {
    std::vector<Text> labels;
    void VariantsLabelChanged(const Text& label) override { labels.push_back(label); }
  };
  const struct {
    const char* what;
    std::function<void(Engine&, OptionsWork&)> step;
    bool stale;
  } cases[] = {
      {"opening", [](Engine& e, OptionsWork& w) { e.OpenOptions(w); }, true},
      {"a rank taken into use", [](Engine& e, OptionsWork& w) { e.SetOptionsRankInUse(w, 1, true); }, true},
      {"reset to default", [](Engine& e, OptionsWork& w) { e.ResetOptions(w, Notation::kEn); }, true},
      {"a rank moved",
       [](Engine& e, OptionsWork& w) {
         e.MoveOptionsRank(w, 5, {3, 2});
       },
       false},
      {"the deck changed at close",
       [](Engine& e, OptionsWork& w) {
         const OptionsSnapshot before = e.TakeOptionsSnapshot();
         w.rankInUse[0] = true;
         e.CloseOptions(w);
         e.ApplyOptionsChange(before);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    LabelView view;
    e.BuildCardGrid(true);
    OptionsWork w = e.StartOptions();
    e.OpenOptions(w);
    e.SetView(&view);
    e.run.variantsReady = true;
    e.variants.label = "Variants : 3838380";
    c.step(e, w);
    EXPECT_EQ(e.run.variantsReady, !c.stale);
    EXPECT_EQ(e.variants.label, c.stale ? Text() : Text("Variants : 3838380"));
    if (c.stale) {
      ASSERT_FALSE(view.labels.empty());
      EXPECT_EQ(view.labels.back(), Text());
    } else {
      EXPECT_TRUE(view.labels.empty());
    }
    e.SetView(nullptr);
  }
}

// A rank picked up and dropped off the targets goes home at once in the
// working copy; the settings learn it when the assignment is stored.
TEST_F(WorkFixture, PlacingAloneLeavesTheSettings) {
  PlaceRank(w, 10, {});
  EXPECT_EQ(Target(4, 1), 10);
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  e.StoreOptionsAssignment(w);
  EXPECT_EQ(Target(4, 1), 0);
  EXPECT_EQ(e.deck.lineAssignmentValid, 0);
}

// An assignment from a hand-edited file: a valency named twice stands on the
// later target; one not in use stays home. Opening does not rewrite it.
TEST_F(WorkFixture, OpeningAnOddAssignment) {
  const LineAssignment odd = {{{7, 7}, {1, 6}, {8, 0}, {10, 9}, {11, 0}, {12, 4}}};
  e.settings.lineAssignment = odd;
  e.OpenOptions(w);
  EXPECT_EQ(w.place[6], (RankPlace{1, 2}));
  EXPECT_TRUE(w.place[0].home());
  EXPECT_EQ(w.place[3], (RankPlace{6, 2}));
  EXPECT_EQ(e.settings.lineAssignment, odd);
  EXPECT_EQ(UnassignedRanks(w), 1);  // the 7 (valency 5) stands on no target
  EXPECT_FALSE(AssignmentComplete(w));
  EXPECT_EQ(e.deck.lineAssignmentValid, 0);
}

TEST_F(WorkFixture, ResetAndClose) {
  e.SetOptionsRankInUse(w, 1, true);
  e.MoveOptionsRank(w, 1, {5, 2});
  e.SetOptionsRankInUse(w, 10, false);
  e.MoveOptionsRank(w, 7, {6, 2});
  e.settings.markTransits = 1;
  e.ResetOptions(w, Notation::kRu);
  EXPECT_EQ(AssignmentOf(w), DefaultLineAssignment());
  EXPECT_EQ(e.settings.lineAssignment, DefaultLineAssignment());
  EXPECT_FALSE(w.rankInUse[0]);
  EXPECT_TRUE(w.place[0].home());
  EXPECT_TRUE(w.rankInUse[9]);
  EXPECT_TRUE(AssignmentComplete(w));
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  EXPECT_EQ(e.settings.rankLetters, R("6789XВДКТ"));
  EXPECT_EQ(e.deck.deckSize, 36);
  EXPECT_EQ(e.settings.markTransits, 1);

  // Closing takes the ranks in use and the assignment; the deck is recounted.
  const OptionsSnapshot before = e.TakeOptionsSnapshot();
  e.SetOptionsRankInUse(w, 3, true);
  e.MoveOptionsRank(w, 3, {3, 2});
  e.CloseOptions(w);
  EXPECT_EQ(e.settings.rankLetters, R("56789XВДКТ"));
  EXPECT_EQ(e.deck.suitsInUse, e.deck.suitScale);
  EXPECT_EQ(e.deck.deckSize, 40);
  EXPECT_EQ(Target(3, 2), 3);
  EXPECT_TRUE(e.ApplyOptionsChange(before));
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
}

}  // namespace
}  // namespace qz

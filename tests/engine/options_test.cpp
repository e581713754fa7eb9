#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  e.deck.workRanks = ranks;
  e.settings.rankLetters = ranks;
  RecountDeck(e);
  BuildDeckText(e);
  e.settings.lineAssignment = v2l;
}

struct OptionsFixture : ::testing::Test {
  Engine e;
  OptionsFixture() {
    BuildCardGrid(e, true);
    e.settings.smPattern[0][6] = 1;
    e.settings.smPattern[3][0] = 2;
    e.settings.hexBalanceFilterOn = 1;
    e.settings.hexBalanceLines[2] = 1;
    e.settings.patternSearchOn = 1;
  }
  bool SmFilterCleared() const {
    const auto& s = e.settings;
    const auto zero = [](uint8_t v) { return v == 0; };
    return s.smFilterOn == 0 && s.hexBalanceFilterOn == 0 && s.patternSearchOn == 0 && std::all_of(&s.smPattern[0][0], &s.smPattern[0][0] + 48, zero) &&
           std::all_of(s.hexBalanceLines, s.hexBalanceLines + 6, zero);
  }
  // The cards of preparedChain, in order.
  Text PreparedCards() const { return ChainCards(e.preparedChain); }
};

TEST_F(OptionsFixture, NothingChangedTouchesNothing) {
  SetTaskText(e, R("6п ** "));
  const OptionsSnapshot before = TakeOptionsSnapshot(e);
  e.run.variantsReady = true;
  const Settings settings = e.settings;
  CloseDialog(e, e.settings.rankLetters, e.settings.lineAssignment);
  EXPECT_FALSE(ApplyOptionsChange(e, before));
  EXPECT_EQ(e.settings, settings);
  EXPECT_EQ(test::U(e.task), "6п ** ");
  EXPECT_TRUE(e.run.variantsReady);
}

// Ranks 3, 4 and 5 added: 48 cards, the task emptied (the grid's keys all
// enabled), the SM filter cleared, the nine-target assignment incomplete.
TEST_F(OptionsFixture, MoreRanksEmptyTheTaskAndClearTheFilter) {
  SetTaskText(e, R("6п Тч ** "));
  CardKeyClick(e, 1);
  const OptionsSnapshot before = TakeOptionsSnapshot(e);
  CloseDialog(e, R("3456789XВДКТ"), e.settings.lineAssignment);
  ASSERT_TRUE(ApplyOptionsChange(e, before));
  EXPECT_EQ(e.deck.RankCount, 12);
  EXPECT_EQ(e.deck.DeckSize, 48);
  EXPECT_TRUE(e.task.empty());
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(e.deck.LineAssignmentValid, 0);
  EXPECT_FALSE(e.run.variantsReady);
  EXPECT_EQ(e.grid.taskCaption, "Task ( L = 0 / 48 )");
  EXPECT_EQ(e.grid.lastKey, 48 + 12 + 4 + 1);
  for (int k = 0; k <= e.grid.lastKey; ++k) EXPECT_TRUE(e.grid.keys[size_t(k)].enabled) << k;
  EXPECT_EQ(e.preparedChain.last, 47);
  EXPECT_EQ(e.smColumns.count, 0);
}

// Same count, other letters: the task is converted and kept. A task that
// converts to itself must still leave the new deck in preparedChain.
TEST_F(OptionsFixture, OtherLettersRebuildThePreparedChain) {
  SetTaskText(e, R("** "));
  const OptionsSnapshot before = TakeOptionsSnapshot(e);
  LineAssignment v2l = e.settings.lineAssignment;
  v2l[1][0] = 3;  // the 5 stands where the 6 stood
  CloseDialog(e, R("5789XВДКТ"), v2l);
  ASSERT_TRUE(ApplyOptionsChange(e, before));
  EXPECT_EQ(test::U(e.task), "** ");
  EXPECT_EQ(e.deck.LineAssignmentValid, 1);
  const std::string cards = test::U(PreparedCards());
  EXPECT_NE(cards.find("5п"), std::string::npos) << cards;
  EXPECT_EQ(cards.find("6п"), std::string::npos) << cards;
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(e.grid.keys[1].caption, R("5п"));
}

TEST_F(OptionsFixture, LineAssignmentAloneClearsTheFilterAndKeepsTheTask) {
  SetTaskText(e, R("Дп ** "));
  const OptionsSnapshot before = TakeOptionsSnapshot(e);
  LineAssignment v2l = e.settings.lineAssignment;
  std::swap(v2l[0][1], v2l[1][1]);
  CloseDialog(e, e.settings.rankLetters, v2l);
  ASSERT_TRUE(ApplyOptionsChange(e, before));
  EXPECT_TRUE(SmFilterCleared());
  EXPECT_EQ(test::U(e.task), "Дп ** ");
  EXPECT_EQ(e.deck.LineAssignmentValid, 1);
  EXPECT_EQ(e.grid.taskCaption, "Task ( L = 36 / 36 )");
}

// After the ranks changed, a run on the new deck works end to end: twelve
// ranks on twelve targets, results with hexagram lines. The search in the
// pattern was on before: left on over the emptied pattern it would swallow
// every result.
TEST_F(OptionsFixture, RunOnTheNewDeck) {
  TempDir dir;
  e.paths = Paths::In(dir.path().string());
  e.random.Seed(11);
  e.settings.shuffleDepth = 50;
  const OptionsSnapshot before = TakeOptionsSnapshot(e);
  const LineAssignment all12 = {{{7, 5}, {4, 6}, {8, 1}, {10, 9}, {11, 2}, {12, 3}}};
  CloseDialog(e, R("3456789XВДКТ"), all12);
  ASSERT_TRUE(ApplyOptionsChange(e, before));
  ASSERT_EQ(e.deck.LineAssignmentValid, 1);
  CardKeyClick(e, FindKeyByCaption(e, R("3п")));
  CardKeyClick(e, FindKeyByCaption(e, "**"));
  ASSERT_TRUE(e.grid.TaskComplete);
  for (int tick = 0; tick < 200 && e.run.RN == 0; ++tick) GeneratorTick(e);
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

}  // namespace
}  // namespace qz

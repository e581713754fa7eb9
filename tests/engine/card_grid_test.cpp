// SPDX-License-Identifier: GPL-3.0-or-later
#include "card_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <pcg_random.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;

// Counts what the engine told the window.
struct CountingView : EngineView {
  int grid = 0, task = 0, labels = 0;
  TaskLength caption{-1, -1};
  Text label = "stale";
  void GridChanged() override { ++grid; }
  void TaskChanged() override { ++task; }
  void TaskCaptionChanged(const TaskLength& t) override { caption = t; }
  void VariantsLabelChanged(const Text& t) override {
    ++labels;
    label = t;
  }
};

// Uses the nine ranks 6..ace unless told otherwise.
void UseRanks(Engine& e, const Text& ranks) {
  e.settings.rankLetters = ranks;
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
}

class CardGrid : public ::testing::Test {
 protected:
  void SetUp() override { e.BuildCardGrid(true); }

  int Key(const char* caption) const {
    const int k = FindKeyByCaption(e.grid, R(caption));
    EXPECT_GE(k, 0) << caption;
    return k;
  }
  void Press(const char* caption) { e.CardKeyClick(Key(caption)); }
  void Press(const char* caption, int times) {
    for (int i = 0; i < times; ++i) Press(caption);
  }
  bool Enabled(const char* caption) const { return e.grid.keys[size_t(Key(caption))].enabled; }
  // Captions (UTF-8) of the disabled keys in use.
  std::set<std::string> Closed() const {
    std::set<std::string> closed;
    for (int i = 0; i <= e.grid.lastKey; ++i)
      if (!e.grid.keys[size_t(i)].enabled) closed.insert(U(e.grid.keys[size_t(i)].caption));
    return closed;
  }

  Engine e;
};

TEST_F(CardGrid, LayoutForNineRanks) {
  const qz::CardGrid& g = e.grid;
  EXPECT_EQ(g.lastKey, 50);
  EXPECT_EQ(g.rankCount, 9);
  EXPECT_EQ(g.taskLength, (TaskLength{0, 36}));
  struct Place {
    int index;
    const char* caption;
    KeyKind kind;
    int rank, suit;
    bool bold;
  };
  for (const Place& p : std::vector<Place>{
           {0, "**", KeyKind::kGap, 0, 0, false},  // gap key
           {1, "6п", KeyKind::kCard, 1, 1, true},  // card keys: a column per rank, a row per suit
           {4, "6ч", KeyKind::kCard, 1, 4, true},
           {5, "7п", KeyKind::kCard, 2, 1, true},
           {36, "Тч", KeyKind::kCard, 9, 4, true},
           {37, "6?", KeyKind::kRank, 1, 0, false},  // rank keys
           {45, "Т?", KeyKind::kRank, 9, 0, false},
           {46, "?п", KeyKind::kSuit, 0, 1, false},  // suit keys
           {49, "?ч", KeyKind::kSuit, 0, 4, false},
           {50, "??", KeyKind::kAny, 0, 0, false},  // any-card key
       }) {
    const GridKey& k = g.keys[size_t(p.index)];
    EXPECT_EQ(U(k.caption), p.caption) << p.index;
    EXPECT_EQ(k.kind, p.kind) << p.index;
    EXPECT_EQ(k.rank, p.rank) << p.index;
    EXPECT_EQ(k.suit, p.suit) << p.index;
    EXPECT_EQ(k.bold, p.bold) << p.index;
  }
  for (int i = 0; i < kGridKeys; ++i) {
    const GridKey& k = g.keys[size_t(i)];
    EXPECT_EQ(k.shown, i <= 50) << i;
    if (i <= 50) {
      EXPECT_TRUE(k.enabled) << i;
    }
  }
}

TEST(CardGridLayout, TwelveRanksUseEveryKey) {
  Engine e;
  UseRanks(e, e.deck.valencyScale);
  e.BuildCardGrid(true);
  EXPECT_EQ(e.grid.lastKey, kGridKeys - 1);
  EXPECT_EQ(e.grid.rankCount, 12);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{0, 48}));
  EXPECT_EQ(U(e.grid.keys[1].caption), "3п");
  EXPECT_EQ(U(e.grid.keys[48].caption), "Тч");
  EXPECT_EQ(U(e.grid.keys[65].caption), "??");
  for (const GridKey& k : e.grid.keys) EXPECT_TRUE(k.shown && k.enabled) << U(k.caption);
}

TEST_F(CardGrid, RebuildKeepsEnabledStatesByIndexAndHidesUnusedKeys) {
  Press("6п");
  Press("**");
  UseRanks(e, "6789X");
  e.BuildCardGrid(false);
  EXPECT_EQ(e.grid.lastKey, 5 * 4 + 5 + 4 + 1);
  EXPECT_EQ(e.grid.rankCount, 5);
  EXPECT_FALSE(e.grid.keys[1].enabled);  // index 1 was "6п"
  EXPECT_FALSE(e.grid.keys[0].enabled);  // "**" after "**"
  EXPECT_TRUE(e.grid.keys[2].enabled);
  for (int i = 31; i < kGridKeys; ++i) EXPECT_FALSE(e.grid.keys[size_t(i)].shown) << i;
  EXPECT_EQ(e.grid.taskLength, (TaskLength{20, 20}));  // the task holds "**"
  // Back to twelve ranks: the keys never in use before are enabled.
  UseRanks(e, e.deck.valencyScale);
  e.BuildCardGrid(false);
  for (int i = 51; i < kGridKeys; ++i) EXPECT_TRUE(e.grid.keys[size_t(i)].enabled && e.grid.keys[size_t(i)].shown) << i;
}

TEST_F(CardGrid, KeysOfARankNotInTheScaleAreHidden) {
  // Ru letters in use while the alphabet is En: the grid shows no such rank.
  e.deck.valencyScale = kEnValencyScale;
  e.BuildCardGrid(false);
  EXPECT_TRUE(e.grid.keys[1].shown);    // "6п"
  EXPECT_FALSE(e.grid.keys[21].shown);  // "Вп"
  EXPECT_FALSE(e.grid.keys[42].shown);  // "В?"
  EXPECT_TRUE(e.grid.keys[46].shown);   // "?п"
}

TEST_F(CardGrid, RanksAndSuitsCloseWhenTheirCardsAreClaimed) {
  struct Case {
    std::vector<std::pair<const char*, int>> presses;
    std::set<std::string> closed;
  };
  const std::set<std::string> suitP = {"6п", "7п", "8п", "9п", "Xп", "Вп", "Дп", "Кп", "Тп", "?п"};
  std::set<std::string> suitPAndRank7 = suitP;
  suitPAndRank7.insert({"7б", "7к", "7ч", "7?"});
  const std::vector<Case> cases = {
      // The four cards of a rank close its rank key.
      {{{"6п", 1}, {"6б", 1}, {"6к", 1}, {"6ч", 1}}, {"6п", "6б", "6к", "6ч", "6?"}},
      // Four rank tokens close the four cards and the rank key.
      {{{"6?", 4}}, {"6п", "6б", "6к", "6ч", "6?"}},
      // Two rank tokens and two cards of the rank close it too.
      {{{"6?", 2}, {"6п", 1}, {"6б", 1}}, {"6п", "6б", "6к", "6ч", "6?"}},
      // Two rank tokens and one card: not yet.
      {{{"6?", 2}, {"6п", 1}}, {"6п"}},
      // Nine suit tokens close the suit.
      {{{"?п", 9}}, suitP},
      // Then each rank has three cards left: three rank tokens close it.
      {{{"?п", 9}, {"7?", 3}}, suitPAndRank7},
      {{{"?п", 9}, {"7?", 2}}, suitP},
      // The other way round one press closes the suit, and the suit's closing
      // leaves rank 7 with three cards, which its tokens claim: a second pass.
      {{{"7?", 3}, {"?п", 9}}, suitPAndRank7},
      // A closed rank exhausts the suits it shares cards with only together
      // with their own tokens: 8 suit tokens and a closed rank 6 close "п".
      {{{"?п", 8}, {"6?", 4}}, {"6п", "6б", "6к", "6ч", "6?", "7п", "8п", "9п", "Xп", "Вп", "Дп", "Кп", "Тп", "?п"}},
  };
  for (const Case& c : cases) {
    e.ClearTask();
    std::string what;
    for (const auto& [caption, times] : c.presses) {
      Press(caption, times);
      what += std::string(caption) + "x" + std::to_string(times) + " ";
    }
    EXPECT_EQ(Closed(), c.closed) << what;
  }
}

TEST_F(CardGrid, GapKeyNeverTwiceInARow) {
  Press("**");
  EXPECT_FALSE(Enabled("**"));
  Press("6п");
  EXPECT_TRUE(Enabled("**"));
  Press("**");
  EXPECT_FALSE(Enabled("**"));
  Press("??");
  EXPECT_TRUE(Enabled("**"));
}

TEST_F(CardGrid, CompletenessAndCaption) {
  Press("6п");
  Press("7?");
  EXPECT_EQ(e.task, R("6п 7? "));
  EXPECT_EQ(e.grid.taskLength, (TaskLength{2, 36}));
  EXPECT_FALSE(e.grid.taskComplete);
  Press("**");
  EXPECT_EQ(e.grid.taskLength, (TaskLength{36, 36}));
  EXPECT_TRUE(e.grid.taskComplete);
  EXPECT_TRUE(Enabled("??"));
}

TEST_F(CardGrid, TheWholeDeckClosesEveryKeyAndCompletesTheTask) {
  for (int k = 1; k <= 36; ++k) {
    EXPECT_FALSE(e.grid.taskComplete) << k;
    e.CardKeyClick(k);
  }
  EXPECT_TRUE(e.grid.taskComplete);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{36, 36}));
  EXPECT_EQ(Closed().size(), 51u);
  // The same with any-card tokens: P reaches D.
  e.ClearTask();
  Press("??", 35);
  EXPECT_TRUE(Enabled("??"));
  EXPECT_FALSE(e.grid.taskComplete);
  Press("??");
  EXPECT_EQ(Closed().size(), 51u);
  EXPECT_TRUE(e.grid.taskComplete);
}

TEST_F(CardGrid, ClearTaskOpensEveryKey) {
  Press("6?", 4);
  Press("**");
  e.run.variantsReady = true;
  e.ClearTask();
  EXPECT_EQ(e.task, "");
  EXPECT_TRUE(Closed().empty());
  EXPECT_FALSE(e.grid.taskComplete);
  EXPECT_FALSE(e.run.variantsReady);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{0, 36}));
}

TEST_F(CardGrid, TaskChangeMakesVariantsStaleAndResetsThePreparedChain) {
  CountingView view;
  e.SetView(&view);
  e.run.variantsReady = true;
  e.variants.label = "Variants : 12";
  e.preparedChain.last = 3;
  e.preparedChain.cards[0].rank = 'Z';
  Press("7п");
  EXPECT_FALSE(e.run.variantsReady);
  EXPECT_EQ(e.variants.label, "");
  EXPECT_EQ(view.label, "");
  EXPECT_GE(view.labels, 1);
  EXPECT_GE(view.grid, 1);
  EXPECT_GE(view.task, 1);
  EXPECT_EQ(view.caption, (TaskLength{1, 36}));
  EXPECT_EQ(e.preparedChain.last, 35);
  EXPECT_EQ(ChainCards(e.preparedChain), e.deck.deckText);
  for (int i = 0; i <= 35; ++i) EXPECT_EQ(e.preparedChain.cards[i].slot, i);
}

// One operation tells the window once of each change: it syncs its task
// field and its keys once per key press, not once per step of the press.
TEST_F(CardGrid, EachOperationNotifiesOnce) {
  const struct {
    const char* name;
    std::function<void(Engine&)> act;
  } cases[] = {
      {"key press", [](Engine& engine) { engine.CardKeyClick(FindKeyByCaption(engine.grid, R("7п"))); }},
      {"another key press", [](Engine& engine) { engine.CardKeyClick(FindKeyByCaption(engine.grid, "**")); }},
      {"delete", [](Engine& engine) { engine.DeleteSelection(0, 2); }},
      {"clear", [](Engine& engine) { engine.ClearTask(); }},
      {"load", [](Engine& engine) { engine.LoadTaskText(R("7п 8п ** 9п")); }},
      {"load of no key", [](Engine& engine) { engine.LoadTaskText("zz"); }},
  };
  CountingView view;
  e.SetView(&view);
  for (const auto& c : cases) {
    view.grid = view.task = 0;
    c.act(e);
    EXPECT_EQ(view.grid, 1) << c.name;
    EXPECT_EQ(view.task, 1) << c.name;
  }
  e.SetView(nullptr);
}

TEST_F(CardGrid, FindKeyByCaption) {
  EXPECT_EQ(FindKeyByCaption(e.grid, "**"), 0);
  EXPECT_EQ(FindKeyByCaption(e.grid, R("Тч")), 36);
  EXPECT_EQ(FindKeyByCaption(e.grid, "??"), 50);
  EXPECT_EQ(FindKeyByCaption(e.grid, R("3п")), -1);  // rank not in use
  EXPECT_EQ(FindKeyByCaption(e.grid, R("п6")), -1);
  EXPECT_EQ(FindKeyByCaption(e.grid, "6s"), -1);  // the other notation
}

TEST_F(CardGrid, DeleteSelectionRemovesEveryTouchedToken) {
  struct Case {
    const char* task;
    int start, length;
    const char* left;
  };
  // Tokens stand at offsets 0-1, 3-4, 6-7, with blanks at 2, 5, 8.
  for (const Case& c : std::vector<Case>{
           {"6п 7п 8п ", 4, 1, "6п 8п "},     // the second character of a token
           {"6п 7п 8п ", 4, 0, "6п 8п "},     // the caret inside a token
           {"6п 7п 8п ", 3, 0, "6п 7п 8п "},  // the caret after a blank touches no token
           {"6п 7п 8п ", 1, 3, "8п "},        // across the blank between two tokens
           {"6п 7п 8п ", 2, 1, "6п 7п 8п "},  // only the blank after a token
           {"6п 7п 8п ", 2, 2, "6п 8п "},     // from that blank into the next token
           {"6п 7п 8п ", 9, 0, "6п 7п 8п "},  // the caret at the end
           {"6п 7п 8п ", 0, 9, ""},           // everything
           {"** 6п ** ", 3, 2, "** "},        // the gaps around a deleted token merge
           {"** 6п ** 7п ** ", 3, 7, "** "},
           {"6п 7п ", -5, 100, ""},  // a selection beyond the text is clamped
       }) {
    e.LoadTaskText(R(c.task));
    ASSERT_EQ(e.task, R(c.task));
    e.DeleteSelection(c.start, c.length);
    EXPECT_EQ(U(e.task), c.left) << c.task << " " << c.start << "+" << c.length;
  }
  // The grid follows the shorter task.
  e.LoadTaskText(R("6п 7п "));
  e.DeleteSelection(0, 1);
  EXPECT_TRUE(Enabled("6п"));
  EXPECT_FALSE(Enabled("7п"));
}

TEST_F(CardGrid, LoadTaskTextKeepsOnlyCaptions) {
  struct Case {
    const char* text;
    const char* task;
  };
  for (const Case& c : std::vector<Case>{
           {"6п 7п ", "6п 7п "},
           {"6п7п8", "6п 7п "},                 // blanks optional, odd tail ignored
           {"п6 7п", "7п "},                    // reversed token: its two letters pair up anew
           {"12. [6п] 7п< !8п ", "6п 7п 8п "},  // result number and marks dropped
           {"1.2. 6п", "6п "},                  // only the first "." counts
           {"6s 7h Js ?h ** ", ""},             // the other notation: "67?**" pairs into no caption
           {"Xs ?? ", "X? "},                   // "X??" pairs up anew
           {"6п 6п ", "6п 6п "},                // a disabled key is still pressed
           {"3п 4п 6п", "6п "},                 // ranks not in use are no keys' letters
           {"*** 6п", "** "},                   // "*6" is no key: dropped with "п"
           {"", ""},
       }) {
    e.LoadTaskText(R(c.text));
    EXPECT_EQ(U(e.task), c.task) << c.text;
  }
}

TEST_F(CardGrid, LoadingFiveRankTokensEntersAllAndClosesTheRank) {
  e.LoadTaskText(R("6? 6? 6? 6? 6? "));
  EXPECT_EQ(e.task, R("6? 6? 6? 6? 6? "));
  EXPECT_EQ(Closed(), (std::set<std::string>{"6п", "6б", "6к", "6ч", "6?"}));
  EXPECT_EQ(e.grid.taskLength, (TaskLength{5, 36}));
}

TEST_F(CardGrid, LoadingFarMoreTokensThanTheDeckStaysSafe) {
  Text many;
  for (int i = 0; i < 300; ++i) many += "?? ";
  e.LoadTaskText(many);
  EXPECT_EQ(e.task, many);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{300, 36}));
  EXPECT_FALSE(e.grid.taskComplete);  // P is not D
  EXPECT_EQ(Closed().size(), 51u);
  e.LoadTaskText("** " + many);
  EXPECT_TRUE(e.grid.taskComplete);
  ASSERT_FALSE(ParseTaskTemplate(e.task, e.taskTemplate));
  EXPECT_EQ(e.taskTemplate.tokenCount, kMaxTokens);
  // A long text is loaded in one pass, not one per token.
  Text huge;
  for (int i = 0; i < 200000; ++i) huge += "6?";
  e.LoadTaskText(huge);
  EXPECT_EQ(e.task.size(), 600000u);
  EXPECT_FALSE(Enabled("??"));
}

// Pressing the keys one by one and loading their captions at once must leave
// the same grid: LoadTaskText refreshes only once.
TEST(CardGridLoad, LoadingEqualsPressingOneByOne) {
  pcg32 rng(20240611);
  for (const Text& ranks : {Text("6789X\xC2\xC4\xCA\xD2"), Text("6X\xD2"), Text(kRuValencyScale)}) {
    for (int round = 0; round < 300; ++round) {
      Engine pressed, loaded;
      for (Engine* x : {&pressed, &loaded}) {
        UseRanks(*x, ranks);
        x->BuildCardGrid(true);
      }
      // Favour rank and suit tokens so that ranks and suits close.
      const int presses = int(rng(60));
      for (int i = 0; i < presses; ++i) {
        const int lastKey = pressed.grid.lastKey;
        const int deck = pressed.deck.deckSize;
        const int key = rng(2) ? deck + 1 + int(rng(uint32_t(lastKey - deck))) : int(rng(uint32_t(lastKey + 1)));
        pressed.CardKeyClick(key);
      }
      loaded.LoadTaskText(pressed.task);
      ASSERT_EQ(loaded.task, pressed.task);
      for (int i = 0; i <= pressed.grid.lastKey; ++i)
        ASSERT_EQ(loaded.grid.keys[size_t(i)].enabled, pressed.grid.keys[size_t(i)].enabled)
            << U(pressed.task) << " key " << U(pressed.grid.keys[size_t(i)].caption);
      ASSERT_EQ(loaded.grid.taskComplete, pressed.grid.taskComplete);
      ASSERT_EQ(loaded.grid.taskLength, pressed.grid.taskLength);
    }
  }
}

TEST_F(CardGrid, FreeCardGridDropsTheKeys) {
  e.FreeCardGrid();
  EXPECT_EQ(e.grid.lastKey, -1);
  EXPECT_EQ(FindKeyByCaption(e.grid, "**"), -1);
  e.CardKeyClick(0);  // no key: nothing happens
  EXPECT_EQ(e.task, "");
}

}  // namespace
}  // namespace qz

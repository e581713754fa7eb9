// SPDX-License-Identifier: GPL-3.0-or-later
#include "notation.h"

#include <gtest/gtest.h>

#include "card_grid.h"
#include "config.h"
#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;

TEST(Settings, DefaultsAtStartUp) {
  Engine e;
  EXPECT_EQ(U(e.deck.valencyScale), "3456789XВДКТ");
  EXPECT_EQ(U(e.deck.suitScale), "пбкч");
  EXPECT_EQ(U(e.settings.rankLetters), "6789XВДКТ");
  EXPECT_EQ(U(e.deck.suitsInUse), "пбкч");
  EXPECT_EQ(e.settings.notation, Notation::kRu);
  EXPECT_EQ(e.deck.rankCount, 9);
  EXPECT_EQ(e.deck.suitCount, 4);
  EXPECT_EQ(e.deck.deckSize, 36);
  EXPECT_EQ(e.deck.deckText.size(), 108u);
  EXPECT_EQ(U(e.deck.deckText.substr(0, 27)), "6п 7п 8п 9п Xп Вп Дп Кп Тп ");
  EXPECT_EQ(e.settings.lineAssignment, DefaultLineAssignment());
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  EXPECT_EQ(e.settings.clearThreshold, 5000);
  EXPECT_EQ(e.settings.shuffleDepth, 1000);
  EXPECT_EQ(e.settings.transitLimit, 8);
  EXPECT_EQ(e.settings.variantMode, VariantMode::kOne);
  EXPECT_EQ(e.settings.smFilterOn, 1);
  EXPECT_EQ(e.settings.autosaveFiltered, 1);
  EXPECT_EQ(e.settings.clearAtThreshold, 1);
  EXPECT_EQ(
      e.settings.autosaveAll + e.settings.transitFilterOn + e.settings.hexBalanceFilterOn + e.settings.patternSearchOn,
      0);
  EXPECT_EQ(e.settings.markTransits + e.settings.markStatic + e.settings.deleteSpaces, 0);
  for (auto& row : e.settings.smPattern)
    for (uint8_t cell : row) EXPECT_EQ(cell, 0);
  EXPECT_FALSE(e.run.IsBusy());
  EXPECT_EQ(e.run.RN + e.run.CN + e.run.filteredCount + e.run.searchCount, 0);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{0, 36}));
  // The prepared chain is the deck in deck-text order.
  EXPECT_EQ(ChainCards(e.preparedChain), e.deck.deckText);
}

TEST(Settings, RankOfValencyAndLetterPosition) {
  Engine e;
  EXPECT_EQ(RankOfValency(e.settings, e.deck, 0), 0);
  EXPECT_EQ(RankOfValency(e.settings, e.deck, 1), 0);  // "3" not in use
  EXPECT_EQ(RankOfValency(e.settings, e.deck, 4), 1);
  EXPECT_EQ(RankOfValency(e.settings, e.deck, 12), 9);
  EXPECT_EQ(RankOfValency(e.settings, e.deck, 13), 0);
  EXPECT_EQ(LetterPosition('X', e.settings.rankLetters), 5);
  EXPECT_EQ(LetterPosition('Z', e.settings.rankLetters), 0);
}

TEST(Settings, FiveRanksMakeATwentyCardDeck) {
  Engine e;
  e.settings.rankLetters = "6789X";
  RecountDeck(e.settings, e.deck);
  BuildDeckText(e.settings, e.deck);
  EXPECT_EQ(e.deck.rankCount, 5);
  EXPECT_EQ(e.deck.deckSize, 20);
  EXPECT_EQ(U(e.deck.deckText.substr(0, 18)), "6п 7п 8п 9п Xп 6б ");
  EXPECT_EQ(e.deck.deckText.size(), 60u);
}

TEST(Settings, LineAssignmentValidity) {
  Engine e;
  CheckLineAssignment(e.settings, e.deck);
  EXPECT_EQ(e.deck.lineAssignmentValid, 1);
  e.settings.lineAssignment[5][0] = 0;  // the ace unassigned
  CheckLineAssignment(e.settings, e.deck);
  EXPECT_EQ(e.deck.lineAssignmentValid, 0);
  e.settings.lineAssignment[5][1] = 12;  // every rank placed but line 6 has no first target
  CheckLineAssignment(e.settings, e.deck);
  EXPECT_EQ(e.deck.lineAssignmentValid, 0);
}

// Switching installs the alphabets every time, back and forth, with no state
// left from an earlier switch; the ranks in use keep their letters until the
// default deck is put in use.
TEST(Notation, UseNotationSwitchesBackAndForth) {
  Engine e;
  const Engine fresh;
  for (int round = 0; round < 2; ++round) {
    UseNotation(e.settings, e.deck, Notation::kEn);
    EXPECT_EQ(e.settings.notation, Notation::kEn);
    EXPECT_EQ(e.deck.valencyScale, "3456789XJQKA");
    EXPECT_EQ(e.deck.suitScale, "sdch");
    EXPECT_EQ(U(e.settings.rankLetters), "6789XВДКТ");  // not converted by the switch
    UseDefaultDeck(e.settings, e.deck);
    EXPECT_EQ(e.settings.rankLetters, "6789XJQKA");
    EXPECT_EQ(e.deck.suitsInUse, "sdch");
    EXPECT_EQ(e.deck.deckText.substr(0, 27), "6s 7s 8s 9s Xs Js Qs Ks As ");
    EXPECT_EQ(e.deck.deckSize, 36);

    UseNotation(e.settings, e.deck, Notation::kRu);
    EXPECT_EQ(e.settings.notation, Notation::kRu);
    EXPECT_EQ(e.deck.valencyScale, fresh.deck.valencyScale);
    EXPECT_EQ(e.deck.suitScale, fresh.deck.suitScale);
    EXPECT_EQ(e.settings.rankLetters, "6789XJQKA");  // not converted by the switch
    UseDefaultDeck(e.settings, e.deck);
    EXPECT_EQ(e.settings, fresh.settings);
    EXPECT_EQ(e.deck.deckText, fresh.deck.deckText);
    EXPECT_EQ(e.deck.suitsInUse, fresh.deck.suitsInUse);
  }
}

// A smaller deck of the notation in use gives way to the default one.
TEST(Notation, UseDefaultDeckRestoresEveryRankAndSuit) {
  Engine e;
  e.settings.rankLetters = "6X";
  e.deck.suitsInUse = R("п");
  RecountDeck(e.settings, e.deck);
  ASSERT_EQ(e.deck.deckSize, 2);
  UseDefaultDeck(e.settings, e.deck);
  EXPECT_EQ(U(e.settings.rankLetters), "6789XВДКТ");
  EXPECT_EQ(U(e.deck.suitsInUse), "пбкч");
  EXPECT_EQ(e.deck.rankCount, 9);
  EXPECT_EQ(e.deck.suitCount, 4);
  EXPECT_EQ(e.deck.deckSize, 36);
  EXPECT_EQ(e.deck.deckText.size(), 108u);
}

TEST(Notation, ConvertRankLetter) {
  const struct {
    const char* letter;
    Notation to;
    const char* expected;
  } cases[] = {
      {"Q", Notation::kRu, "Д"}, {"Q", Notation::kEn, "Q"}, {"X", Notation::kRu, "X"},
      {"Т", Notation::kEn, "A"}, {"A", Notation::kRu, "Т"}, {"В", Notation::kRu, "В"},
      {"J", Notation::kEn, "J"}, {"7", Notation::kEn, "7"}, {"п", Notation::kEn, "п"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U(Text(1, ConvertRankLetter(R(c.letter)[0], c.to))), c.expected) << c.letter << " " << NameOf(c.to);
}

TEST(Notation, RankPositionAcceptsEitherNotation) {
  Engine e;
  EXPECT_EQ(RankPosition(e.settings, 'K'), 8);
  EXPECT_EQ(RankPosition(e.settings, R("К")[0]), 8);
  EXPECT_EQ(RankPosition(e.settings, '6'), 1);
  EXPECT_EQ(RankPosition(e.settings, '3'), 255);
  e.settings.rankLetters = R("3456789XВДКТ");
  RecountDeck(e.settings, e.deck);
  EXPECT_EQ(RankPosition(e.settings, '3'), 1);
}

TEST(Notation, ConvertTaskTextBothWays) {
  Engine e;
  EXPECT_EQ(U(ConvertTaskText(e.settings, e.deck, "Js ?h ** Ad ")), "Вп ?ч ** Тб ");
  EXPECT_EQ(U(ConvertTaskText(e.settings, e.deck, "6s 7? ?? X? ")), "6п 7? ?? X? ");
  // In En the Ru letters come back.
  e.settings.notation = Notation::kEn;
  e.settings.rankLetters = "6789XJQKA";
  e.deck.suitsInUse = "sdch";
  EXPECT_EQ(ConvertTaskText(e.settings, e.deck, R("Вп ?ч ** Тб ")), "Js ?h ** Ad ");
}

// A task written in the other notation is read in the one in use, word by
// word; a word with anything that is no card of either notation is named and
// the text refused, in either notation. A text without letters of the other
// notation and without such words is untouched.
TEST(Notation, ReadTaskNotationConvertsOrRefuses) {
  using Kind = TaskNotation::Kind;
  const struct {
    int notation;      // 1 Ru, 2 En
    const char* text;  // UTF-8
    Kind kind;
    const char* read;  // the text to load, UTF-8
    std::vector<std::string> meaningless;
    const char* from;  // the notation named, "" for none
  } cases[] = {
      {1, "6s 7s ** Ah", Kind::kConverted, "6п 7п ** Тч ", {}, "En"},
      {1, "6s7s**Ah", Kind::kConverted, "6п 7п ** Тч ", {}, "En"},                 // blanks left out
      {1, "Js ?h ** Ad Qc Kd", Kind::kConverted, "Вп ?ч ** Тб Дк Кб ", {}, "En"},  // every face and suit
      {1, "6s Xh ?? 7? Js ** ", Kind::kConverted, "6п Xч ?? 7? Вп ** ", {}, "En"},
      {1, "12. <6s 7s> [Ah]! ", Kind::kConverted, "6п 7п Тч ", {}, "En"},  // a saved result's marks
      {1, "6п 7s ** ", Kind::kConverted, "6п 7п ** ", {}, "En"},           // mixed
      {1, "6s 7z ** Ah zz", Kind::kRefused, "6s 7z ** Ah zz", {"7z", "zz"}, "En"},
      {1, "6s 7 **", Kind::kRefused, "6s 7 **", {"7"}, "En"},  // half a token
      {1, "3s **", Kind::kRefused, "3s **", {"3s"}, "En"},     // no such card in the deck
      {1, "6п 7п ** Тч ", Kind::kInUse, "6п 7п ** Тч ", {}, ""},
      {1, "12. <6п 7п> [Тч]! ", Kind::kInUse, "12. <6п 7п> [Тч]! ", {}, ""},
      {1, "6п\t7п **\r\n", Kind::kInUse, "6п\t7п **\r\n", {}, ""},
      // Words of neither notation in a text of the one in use: a Cyrillic
      // "Х" that looks like the ten "X", other letters, cards not in the deck.
      {1, "6п 7п ** Хч", Kind::kRefused, "6п 7п ** Хч", {"Хч"}, "Ru"},
      {1, "Хч ** 6п", Kind::kRefused, "Хч ** 6п", {"Хч"}, "Ru"},
      {1, "6п zz 7п", Kind::kRefused, "6п zz 7п", {"zz"}, "Ru"},
      {1, "3п ** 6п", Kind::kRefused, "3п ** 6п", {"3п"}, "Ru"},
      {1, "6п7п **Х", Kind::kRefused, "6п7п **Х", {"**Х"}, "Ru"},
      {2, "6п 7п ** Тч", Kind::kConverted, "6s 7s ** Ah ", {}, "Ru"},
      {2, "Вб Дк Кч", Kind::kConverted, "Jd Qc Kh ", {}, "Ru"},
      {2, "6s 7s ** Ah ", Kind::kInUse, "6s 7s ** Ah ", {}, ""},
      {2, "6п 7щ", Kind::kRefused, "6п 7щ", {"7щ"}, "Ru"},
      {2, "6s ** Хh", Kind::kRefused, "6s ** Хh", {"Хh"}, "En"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.notation == 1 ? "Ru: " : "En: ") + c.text);
    Engine e;
    test::TempDir dir;
    if (c.notation == 2) {
      // The En letters as a settings file chooses them.
      test::WriteFile(dir.file("qzc.cfg"), "Valencies = 6789XJQKA\r\nDefs = En\r\n");
      ASSERT_TRUE(e.ReadConfiguration(dir.file("qzc.cfg")).io);
    }
    e.BuildCardGrid(true);
    ASSERT_EQ(e.settings.notation, c.notation == 1 ? Notation::kRu : Notation::kEn);
    const TaskNotation read = ReadTaskNotation(e.settings, e.deck, e.grid, R(c.text));
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(U(read.text), c.read);
    std::vector<std::string> words;
    for (const Text& w : read.meaningless) words.push_back(U(w));
    EXPECT_EQ(words, c.meaningless);
    EXPECT_EQ(read.from, c.from);
    // What the loader then makes of it: the converted tokens, all of them.
    if (c.kind == Kind::kConverted) {
      e.LoadTaskText(read.text);
      EXPECT_EQ(U(e.task), c.read);
    }
  }
}

// The refusal as both qzc-batch and the window say it: the first few words,
// none of them long, none able to reach a terminal as a control sequence.
TEST(Notation, RefusalNamesAFewWordsSafely) {
  TaskNotation refused;
  refused.kind = TaskNotation::Kind::kRefused;
  refused.from = "Ru";
  refused.meaningless = {R("Хч")};
  EXPECT_EQ(DescribeRefusal(refused),
            "the task is written in the Ru notation, and \"Хч\" means nothing in either "
            "notation");
  refused.meaningless = {"a\x1b[2J", std::string(30, 'z'), "c", "d", "e", "f", "g"};
  EXPECT_EQ(DescribeRefusal(refused), "the task is written in the Ru notation, and \"a\\x1B[2J\", \"" +
                                          std::string(24, 'z') +
                                          "...\", \"c\", \"d\", \"e\" and 2 more words mean nothing in either "
                                          "notation");
}

TEST(Notation, SameLineAssignmentComparesAllTwelveTargets) {
  LineAssignment a = DefaultLineAssignment(), b = a;
  EXPECT_TRUE(SameLineAssignment(a, b));
  b[5][1] = 3;
  EXPECT_FALSE(SameLineAssignment(a, b));
}

}  // namespace
}  // namespace qz

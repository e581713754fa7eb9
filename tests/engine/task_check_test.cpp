// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_check.h"

#include <gtest/gtest.h>

#include "card_grid.h"
#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;
using Fault = TaskCheck::Fault;

// Each kind of text, on the default deck of 36 cards in the Ru notation,
// after a task that a refused or empty text must leave in place: the answer,
// the task then held, and what qzc-batch says of it.
TEST(TaskCheck, EachKindOfTextGetsItsAnswerAndItsSentence) {
  const std::string full = U(Engine().deck.deckText);
  const struct {
    std::string text;  // UTF-8
    Fault fault;
    bool converted;
    std::string task;  // UTF-8, as held after the check
    std::string said;  // the fault, else the conversion, else nothing
  } cases[] = {
      {"6п 7п ** Тч", Fault::kNone, false, "6п 7п ** Тч ", ""},
      {"6s 7s ** Ah", Fault::kNone, true, "6п 7п ** Тч ",
       "the task is written in the En notation; read in the Ru notation as \"6п 7п ** Тч\""},
      {"6s zz ** Ah", Fault::kRefusedWords, false, "Кб ** ",
       "the task is written in the En notation, and \"zz\" means nothing in either notation"},
      {" \t<>! ", Fault::kEmpty, false, "Кб ** ", "the task is empty: no token of the notation in use was found"},
      {"6п 7п", Fault::kIncomplete, false, "6п 7п ",
       "the task \"6п 7п \" is not complete: it needs a gap token \"**\" or all 36 cards (it has 2)"},
      {"6s 7s", Fault::kIncomplete, true, "6п 7п ",
       "the task \"6п 7п \" is not complete: it needs a gap token \"**\" or all 36 cards (it has 2)"},
      {full + "6? **", Fault::kTooManyFixed, false, full + "6? ** ",
       "the task has 37 fixed tokens, more than the 36 cards of the deck"},
      {"6п ** 6п 7п", Fault::kRepeatedCard, false, "Кб ** ",
       "the task holds the card 6п twice; a chain holds each card once"},
      {"6s 7s ** 7s", Fault::kRepeatedCard, true, "Кб ** ",
       "the task holds the card 7п twice; a chain holds each card once"},
      {"6? 6? ?п ?п **", Fault::kNone, false, "6? 6? ?п ?п ** ", ""},  // only a card is one of a kind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Engine e;
    e.BuildCardGrid(true);
    ASSERT_EQ(e.LoadCheckedTask(R("Кб **")).fault, Fault::kNone);
    const TaskCheck check = e.LoadCheckedTask(R(c.text.c_str()));
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.converted(), c.converted);
    EXPECT_EQ(check.loaded(),
              c.fault != Fault::kRefusedWords && c.fault != Fault::kEmpty && c.fault != Fault::kRepeatedCard);
    EXPECT_EQ(U(e.task), c.task);
    const std::string said = check.fault != Fault::kNone ? DescribeFault(e.task, check)
                             : check.converted()         ? DescribeConversion(e.settings, e.task, check)
                                                         : "";
    EXPECT_EQ(said, c.said);
  }
}

TEST(TaskCheck, TheTaskIsShownWithoutItsTrailingBlank) {
  Engine e;
  e.BuildCardGrid(true);
  ASSERT_EQ(e.LoadCheckedTask(R("Тч ** 6п")).fault, Fault::kNone);
  EXPECT_EQ(TaskShown(e.task), "Тч ** 6п");
}

}  // namespace
}  // namespace qz

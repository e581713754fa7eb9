// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_check.h"

#include "card_grid.h"
#include "engine.h"
#include "task.h"
#include "variants.h"

namespace qz {

namespace {

// The first card token that the task holds twice; empty when none is. A
// chain holds each card once, so such a task would be filled as another one.
Text RepeatedCard(const Text& task) {
  const Text tokens = StripBlanks(task);
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
    Text card = tokens.substr(i, 2);
    if (card.find_first_of("*?") != Text::npos) continue;
    for (size_t j = i + 2; j + 1 < tokens.size(); j += 2)
      if (tokens.compare(j, 2, card) == 0) return card;
  }
  return {};
}

}  // namespace

TaskCheck LoadCheckedTask(Engine& e, const Text& text) {
  TaskCheck check;
  check.deckSize = e.deck.deckSize;
  check.notation = ReadTaskNotation(e, text);
  if (check.notation.kind == TaskNotation::Kind::kRefused) {
    check.fault = TaskCheck::Fault::kRefusedWords;
    return check;
  }
  // A text with no card of the notation in use (a picture, any binary file)
  // leaves the task as it was.
  const Text before = e.task;
  LoadTaskText(e, check.notation.text);
  check.fixedTokens = FixedTokenCount(e.task);
  if (StripBlanks(e.task).empty()) {
    LoadTaskText(e, before);
    check.fault = TaskCheck::Fault::kEmpty;
  } else if (check.repeated = RepeatedCard(e.task); !check.repeated.empty()) {
    LoadTaskText(e, before);
    check.fault = TaskCheck::Fault::kRepeatedCard;
  } else if (!e.grid.taskComplete) {
    check.fault = TaskCheck::Fault::kIncomplete;
  } else if (check.fixedTokens > check.deckSize) {
    check.fault = TaskCheck::Fault::kTooManyFixed;
  }
  return check;
}

std::string TaskShown(const Engine& e) {
  std::string shown = Cp1251ToUtf8(e.task);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string DescribeFault(const Engine& e, const TaskCheck& check) {
  switch (check.fault) {
    case TaskCheck::Fault::kNone:
      return {};
    case TaskCheck::Fault::kRefusedWords:
      return DescribeRefusal(check.notation);
    case TaskCheck::Fault::kEmpty:
      return "the task is empty: no token of the notation in use was found";
    case TaskCheck::Fault::kRepeatedCard:
      return "the task holds the card " + Cp1251ToUtf8(check.repeated) + " twice; a chain holds each card once";
    case TaskCheck::Fault::kIncomplete:
      return "the task \"" + Cp1251ToUtf8(e.task) + "\" is not complete: it needs a gap token \"**\" or all " +
             std::to_string(check.deckSize) + " cards (it has " + std::to_string(check.fixedTokens) + ")";
    case TaskCheck::Fault::kTooManyFixed:
      return "the task has " + Cp1251ToUtf8(TooManyFixedTokens(check.fixedTokens, check.deckSize));
  }
  return {};
}

std::string DescribeConversion(const Engine& e, const TaskCheck& check) {
  return "the task is written in the " + check.notation.from + " notation; read in the " + e.settings.notationName +
         " notation as \"" + TaskShown(e) + "\"";
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// A task as a user gives it read, loaded as the engine's task and checked.
#include "card_grid.h"
#include "engine.h"
#include "task.h"
#include "task_check.h"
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

TaskCheck Engine::LoadCheckedTask(const Text& text) {
  TaskCheck check;
  check.deckSize = deck.deckSize;
  check.notation = ReadTaskNotation(settings, deck, grid, text);
  if (check.notation.kind == TaskNotation::Kind::kRefused) {
    check.fault = TaskCheck::Fault::kRefusedWords;
    return check;
  }
  // A text with no card of the notation in use (a picture, any binary file)
  // leaves the task as it was.
  const Text before = task;
  LoadTaskText(check.notation.text);
  check.fixedTokens = FixedTokenCount(task);
  if (StripBlanks(task).empty()) {
    LoadTaskText(before);
    check.fault = TaskCheck::Fault::kEmpty;
  } else if (check.repeated = RepeatedCard(task); !check.repeated.empty()) {
    LoadTaskText(before);
    check.fault = TaskCheck::Fault::kRepeatedCard;
  } else if (!grid.taskComplete) {
    check.fault = TaskCheck::Fault::kIncomplete;
  } else if (check.fixedTokens > check.deckSize) {
    check.fault = TaskCheck::Fault::kTooManyFixed;
  }
  return check;
}

}  // namespace qz

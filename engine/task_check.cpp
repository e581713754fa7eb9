/*
 * Takes a task from raw text to a verdict and words that verdict for the user. The notation is
 * settled first, then the text is loaded into the engine, and the checks read the engine's state
 * after that load. The describing functions read the engine's current task, so they belong before
 * any later load.
 */
#include "task_check.h"

#include "card_grid.h"
#include "engine.h"
#include "task.h"
#include "variants.h"

namespace qz {

TaskCheck LoadCheckedTask(Engine& e, const Text& text) {
  TaskCheck check;
  check.deckSize = e.deck.deckSize;
  check.notation = ReadTaskNotation(e, text);
  if (check.notation.kind == TaskNotation::Kind::kRefused) {
    // Returning ahead of the load is what keeps the engine's task untouched by a refused text.
    check.fault = TaskCheck::Fault::kRefusedWords;
    return check;
  }
  // A text with no card of the notation in use (a picture, any binary file)
  // leaves the task as it was.
  const Text before = e.task;
  LoadTaskText(e, check.notation.text);
  // Counted before a possible restore, so for an empty result the number belongs to the text
  // turned down, not to the task kept.
  check.fixedTokens = FixedTokenCount(e.task);
  if (StripBlanks(e.task).empty()) {
    // The old task goes back through the same load.
    LoadTaskText(e, before);
    check.fault = TaskCheck::Fault::kEmpty;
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
    case TaskCheck::Fault::kIncomplete:
      // This fault leaves the text loaded, so e.task is the incomplete task itself.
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_check.h"

#include "task.h"
#include "variants.h"

namespace qz {

// The blanks are trimmed after the conversion, which is sound because a blank is the same byte in
// both encodings. A task of blanks alone gives an empty string.
std::string TaskShown(const Text& task) {
  std::string shown = Cp1251ToUtf8(task);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The task is quoted only for kIncomplete, where it has been loaded. After refused words, an empty
// text or a repeated card the loaded task is not the text that was checked, so the sentence does
// without it.
std::string DescribeFault(const Text& task, const TaskCheck& check) {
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
      return "the task \"" + Cp1251ToUtf8(task) + "\" is not complete: it needs a gap token \"**\" or all " +
             std::to_string(check.deckSize) + " cards (it has " + std::to_string(check.fixedTokens) + ")";
    case TaskCheck::Fault::kTooManyFixed:
      return "the task has " + Cp1251ToUtf8(TooManyFixedTokens(check.fixedTokens, check.deckSize));
  }
  return {};
}

// The notation converted from is taken from the check, the one converted to from the settings, so
// these must still name the notation the task was loaded in. It makes sense only when
// check.converted() holds.
std::string DescribeConversion(const Settings& settings, const Text& task, const TaskCheck& check) {
  return "the task is written in the " + check.notation.from + " notation; read in the " + NameOf(settings.notation) +
         " notation as \"" + TaskShown(task) + "\"";
}

}  // namespace qz

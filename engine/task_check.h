// SPDX-License-Identifier: GPL-3.0-or-later
// A task as a user gives it (a task file, a command line) read, loaded and
// checked, with one answer that the window and qzc-batch both show: read in
// the other notation and converted, refused for words that mean nothing,
// empty, asking for a card twice, incomplete, or with more fixed tokens than
// cards.
#pragma once

#include <string>

#include "notation.h"

namespace qz {

struct TaskCheck {
  enum class Fault {
    kNone,
    kRefusedWords,  // words of neither notation: nothing loaded
    kEmpty,         // no token of the notation in use: the task before is kept
    kRepeatedCard,  // a card token given twice (`repeated`): the task before is kept
    kIncomplete,    // loaded; neither a gap token nor every card
    kTooManyFixed,  // loaded; more fixed tokens than the deck has cards
  };
  Fault fault = Fault::kNone;
  TaskNotation notation;  // how the text was read; kConverted holds for any fault after the load
  int fixedTokens = 0;
  int deckSize = 0;
  Text repeated;  // the card given twice, windows-1251

  // Whether the text is now the engine's task.
  bool loaded() const {
    return fault != Fault::kRefusedWords && fault != Fault::kEmpty && fault != Fault::kRepeatedCard;
  }
  bool converted() const { return notation.kind == TaskNotation::Kind::kConverted; }
};

// The engine reads, loads and checks a task (Engine::LoadCheckedTask).

// The task text as it is shown: UTF-8, without the trailing blank.
std::string TaskShown(const Text& task);

// What a fault says of the task now loaded, one sentence in UTF-8 without
// capital letter or full stop, as qzc-batch reports it; empty for kNone.
std::string DescribeFault(const Text& task, const TaskCheck& check);
// The conversion said alongside: from which notation, read in the one the
// settings name as the task now loaded.
std::string DescribeConversion(const Settings& settings, const Text& task, const TaskCheck& check);

}  // namespace qz

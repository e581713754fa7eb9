// SPDX-License-Identifier: GPL-3.0-or-later
// The two notations and conversions between them.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

namespace qz {

struct CardGrid;

// The letters and the name ("Ru", "En": the configuration file's DEFS value)
// of a notation.
const char* ValencyScaleOf(Notation n);
const char* SuitScaleOf(Notation n);
const char* DefaultRanksOf(Notation n);
const char* NameOf(Notation n);

// Makes `n` the notation in use: its name and both alphabets. The ranks and
// suits in use keep their letters; the caller converts or replaces them.
void UseNotation(Settings& settings, DeckInfo& deck, Notation n);
// The default deck of the notation in use (ranks 6 to ace, every suit) in use
// and in the Options working copies; the deck recounted and its text rebuilt.
void UseDefaultDeck(Settings& settings, DeckInfo& deck);

// A face letter (J Q K A, or its Cyrillic counterpart) as the notation `to`
// writes it; other letters unchanged.
char ConvertRankLetter(char letter, Notation to);
// 1-based position in the ranks in use of a rank letter of either notation; 255 if none.
uint8_t RankPosition(const Settings& settings, char letter);
// A task text of the other notation with the letters of the ranks and suits in use.
Text ConvertTaskText(const Settings& settings, const DeckInfo& deck, const Text& text);

// A task text as a task file or a command line gives it, which may be written
// in the other notation (a task saved under En opened under Ru). Each word
// (blank-separated; marks such as "<", "[" or "!" dropped) is read as tokens,
// letters of the other notation becoming the same ranks and suits of the
// notation in use; a word that then names no key of `grid` (a letter of
// neither notation, a card not in the deck, half a token) is meaningless and
// the text is refused, whichever notation the rest is in. A text with no
// letter that only the other notation has is otherwise kept as it is.
struct TaskNotation {
  enum class Kind { kInUse, kConverted, kRefused };
  Kind kind = Kind::kInUse;
  Text text;                      // what to load: the text as given, or converted
  Text from;                      // kConverted: "En" or "Ru", the other notation; kRefused: the one it is written in
  std::vector<Text> meaningless;  // kRefused: the words as written
};
TaskNotation ReadTaskNotation(const Settings& settings, const DeckInfo& deck, const CardGrid& grid, const Text& text);
// Why a kRefused text is refused, one sentence in UTF-8 without its capital
// letter and full stop, as qzc-batch and the window both say it: the notation
// and the first few meaningless words (control characters escaped).
std::string DescribeRefusal(const TaskNotation& notation);
// The first few meaningless words of a kRefused text, quoted, as that
// sentence names them.
std::string RefusedWordsNamed(const TaskNotation& notation);

bool SameLineAssignment(const LineAssignment& a, const LineAssignment& b);

}  // namespace qz

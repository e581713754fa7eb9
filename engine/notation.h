// The two notations and conversions between them.
#pragma once

#include "settings.h"

namespace qz {

// kind 1 = Ru, 2 = En. The first call installs the alphabets; later calls
// relabel only.
void SetNotation(Engine& e, int kind);
// direction 1: En face letter to Ru, 2: Ru to En; other letters unchanged.
char ConvertRankLetter(char letter, int direction);
// 1-based position in the ranks in use of a rank letter of either notation; 255 if none.
uint8_t RankPosition(const Engine& e, char letter);
Text ConvertTaskText(const Engine& e, const Text& text);
bool SameLineAssignment(const LineAssignment& a, const LineAssignment& b);

}  // namespace qz

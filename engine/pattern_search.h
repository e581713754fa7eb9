// The pattern search: relabelling a converged chain to fit the SM pattern.
#pragma once

#include <cstdint>

namespace qz {

struct Engine;

struct SmColumns {
  uint8_t count = 0;          // K'
  uint8_t ranks[13] = {};     // 1-based
  uint8_t columns[4][13] = {};  // [suit row][column 1..K']
};

extern const uint8_t SuitPermutations[24][4];

struct SearchState {
  uint8_t RankFree[13] = {};
  uint8_t SuitFree[5] = {};
  uint8_t SmTable[5][13] = {};
  uint8_t allowedCount = 0;
  uint8_t allowed[25] = {};          // allowed[p] = row of SuitPermutations (0-based)
  uint8_t MatchTable[25][13][13] = {};
  uint8_t Assignment[14] = {};
};

void CompactSmPattern(Engine& e);
void PrepareSearch(Engine& e);
bool NextAssignment(Engine& e, int p, int& level);
void RelabelChain(Engine& e, int p);
void RunPatternSearch(Engine& e);

}  // namespace qz

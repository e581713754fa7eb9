// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern search: relabelling a converged chain to fit the SM pattern.
#pragma once

#include <cstdint>

#include "settings.h"

namespace qz {

struct Engine;

struct SmColumns {
  uint8_t count = 0;            // K'
  uint8_t ranks[13] = {};       // 1-based
  uint8_t columns[4][13] = {};  // [suit row][column 1..K']
};

extern const uint8_t SuitPermutations[24][4];

struct SearchState {
  uint8_t rankFree[13] = {};
  uint8_t suitFree[5] = {};
  uint8_t smTable[5][13] = {};
  uint8_t allowedCount = 0;
  uint8_t allowed[25] = {};  // allowed[p] = row of SuitPermutations (0-based)
  uint8_t matchTable[25][13][13] = {};
  uint8_t assignment[14] = {};
  // Of the search in progress or the last one: results written (its n) and
  // how many of them passed the filter. Never zeroed by the list clearing.
  int64_t results = 0;
  int64_t filtered = 0;
};

// Whether converged chains go to the pattern search (patternSearchOn and K' > 0).
bool SearchesPattern(const Settings& s, const SmColumns& columns);

void CompactSmPattern(Engine& e);
// From triedChain (traced, with the task's marks): free ranks and suits, the
// chain's static/mobile table, the allowed permutations and matchTable.
void PrepareSearch(Engine& e);
// The next assignment of ranks to the pattern columns for allowed permutation
// p (1-based); `level` is 0 before the first call for p.
bool NextAssignment(Engine& e, int p, int& level);
// triedChain := preparedChain relabelled by permutation p and the assignment.
void RelabelChain(Engine& e, int p);
// Every relabelled chain counted, traced, written and filtered; stops after
// the result in hand once a stop reaching the search is requested (by
// another thread, or by the view when told of the work's progress). The logs
// are flushed at least every 100 ms. What the engine was doing before is what
// it does again after.
void RunPatternSearch(Engine& e);

}  // namespace qz

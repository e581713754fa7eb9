// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern search: relabelling a converged chain to fit the SM pattern.
#pragma once

#include <cstdint>

#include "chain.h"
#include "run_state.h"
#include "settings.h"
#include "view.h"

namespace qz {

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

// The SM pattern's columns that ask something of a rank in use, packed.
SmColumns CompactSmPattern(const Settings& settings, const DeckInfo& deck);
// From chain `c` (traced, with the task's marks): free ranks and suits, the
// chain's static/mobile table, the allowed permutations and matchTable.
void PrepareSearch(const Settings& settings, const DeckInfo& deck, const SmColumns& sc, const Chain& c,
                   SearchState& ss);
// The next assignment of ranks to the `columns` pattern columns for allowed
// permutation p (1-based); `level` is 0 before the first call for p. A long
// enumeration tells `view` of its progress now and then and ends when a stop
// reaching the search is requested on `run`.
bool NextAssignment(SearchState& ss, int columns, int ranks, const RunState& run, EngineView& view, int p, int& level);
// `to` := `from` relabelled by permutation p and the assignment.
void RelabelChain(const Chain& from, const SearchState& ss, const SmColumns& sc, const Settings& settings,
                  const DeckInfo& deck, int p, Chain& to);

}  // namespace qz

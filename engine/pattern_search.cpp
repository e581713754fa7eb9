// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_search.h"

#include <cstring>
#include <utility>

namespace qz {

// π[1..4] of every suit permutation, in the order the search numbers them.
const uint8_t SuitPermutations[24][4] = {
    {1, 2, 3, 4}, {2, 1, 3, 4}, {2, 3, 1, 4}, {3, 2, 1, 4}, {3, 1, 2, 4}, {1, 3, 2, 4}, {2, 3, 4, 1}, {3, 2, 4, 1},
    {3, 4, 2, 1}, {4, 3, 2, 1}, {4, 2, 3, 1}, {2, 4, 3, 1}, {3, 4, 1, 2}, {4, 3, 1, 2}, {4, 1, 3, 2}, {1, 4, 3, 2},
    {1, 3, 4, 2}, {3, 1, 4, 2}, {4, 1, 2, 3}, {1, 4, 2, 3}, {1, 2, 4, 3}, {2, 1, 4, 3}, {2, 4, 1, 3}, {4, 2, 1, 3},
};

namespace {

const uint8_t* Permutation(const SearchState& ss, int p) { return SuitPermutations[ss.allowed[p]]; }

}  // namespace

bool SearchesPattern(const Settings& s, const SmColumns& columns) {
  return s.patternSearchOn != 0 && columns.count > 0;
}

SmColumns CompactSmPattern(const Settings& settings, const DeckInfo& deck) {
  SmColumns sc;
  for (int r = 1; r <= deck.rankCount && r <= 12; ++r) {
    bool any = false;
    for (int s = 0; s < deck.suitCount; ++s) any = any || settings.smPattern[s][r - 1] != 0;
    if (!any) continue;
    ++sc.count;
    for (int s = 0; s < deck.suitCount; ++s) sc.columns[s][sc.count] = settings.smPattern[s][r - 1];
    sc.ranks[sc.count] = uint8_t(r);
  }
  return sc;
}

void PrepareSearch(const Settings& settings, const DeckInfo& deck, const SmColumns& sc, const Chain& c,
                   SearchState& ss) {
  const int ranks = deck.rankCount, suits = deck.suitCount;

  // The ranks and suits that the task left free: every card of them unfixed.
  for (int r = 1; r <= ranks; ++r) {
    const auto letter = uint8_t(settings.rankLetters[size_t(r - 1)]);
    int count = 0;
    for (int i = 0; i <= c.last; ++i) count += c.cards[i].rank == letter && !(c.cards[i].fixedMask & kRankFixed);
    ss.rankFree[r] = count == suits;
  }
  for (int s = 1; s <= suits; ++s) {
    const auto letter = uint8_t(deck.suitsInUse[size_t(s - 1)]);
    int count = 0;
    for (int i = 0; i <= c.last; ++i) count += c.cards[i].suit == letter && !(c.cards[i].fixedMask & kSuitFixed);
    ss.suitFree[s] = count == ranks;
  }

  // Static (1) or mobile (2) by card.
  std::memset(ss.smTable, 0, sizeof ss.smTable);
  for (int i = 0; i <= c.last && i < kMaxCards; ++i)
    if (c.suitIndex[i] >= 1 && c.suitIndex[i] <= 4 && c.rankIndex[i] >= 1 && c.rankIndex[i] <= 12)
      ss.smTable[c.suitIndex[i]][c.rankIndex[i]] = c.foldCount[i] != 0 ? 2 : 1;

  // The allowed permutations and which rank may serve which column. The
  // relabelled chain's card of suit s and rank ranks[k] comes from the card of
  // suit π⁻¹[s] and the rank r that serves column k, so that card's state is
  // what the column asks of row s. A free rank serves only a free column: a
  // column whose rank the task fixed keeps that rank, and a fixed rank stays.
  ss.allowedCount = 0;
  for (int row = 0; row < 24; ++row) {
    const uint8_t* pi = SuitPermutations[row];
    bool allowed = true;
    for (int s = 1; s <= suits; ++s) allowed = allowed && (ss.suitFree[s] || pi[s - 1] == s);
    if (!allowed) continue;
    const int p = ++ss.allowedCount;
    ss.allowed[p] = uint8_t(row);
    uint8_t inverse[5] = {};
    for (int s = 1; s <= 4; ++s) inverse[pi[s - 1]] = uint8_t(s);
    for (int k = 1; k <= sc.count; ++k)
      for (int r = 1; r <= ranks; ++r) {
        const int own = sc.ranks[k];
        bool match = (ss.rankFree[r] && ss.rankFree[own]) || r == own;
        for (int s = 1; s <= suits && match; ++s) {
          const uint8_t cell = sc.columns[s - 1][k];
          match = cell == 0 || cell == ss.smTable[inverse[s]][r];
        }
        ss.matchTable[p][k][r] = match;
      }
  }
}

// Backtracking over injective assignments of ranks to the pattern columns, in
// lexicographic order; `level` keeps the place between calls. Twelve columns
// that the ranks can almost but not quite serve make tens of millions of dead
// ends before the next result: the stop requests are looked at meanwhile, and
// a confirmed break ends the enumeration.
bool NextAssignment(SearchState& ss, int columns, int ranks, const RunState& run, EngineView& view, int p, int& level) {
  constexpr uint32_t kStepsPerLook = 1 << 16;
  if (columns == 0) return false;
  int l = level;
  for (uint32_t steps = 1;; ++steps) {
    if (steps % kStepsPerLook == 0) {
      view.WorkProgressed();
      if (run.SearchEnded()) return false;
    }
    ++l;
    const uint8_t* match = ss.matchTable[p][l];
    bool any = false;
    int chosen = 0;
    for (int r = 1; r <= ranks; ++r) {
      if (!match[r]) continue;
      any = true;
      if (r <= ss.assignment[l]) continue;
      bool used = false;
      for (int k = 1; k < l && !used; ++k) used = ss.assignment[k] == r;
      if (!used) {
        chosen = r;
        break;
      }
    }
    if (!any) return false;
    if (chosen != 0) {
      ss.assignment[l] = uint8_t(chosen);
      for (int k = l + 1; k <= columns; ++k) ss.assignment[k] = 0;
      if (l == columns) {
        level = columns - 1;
        return true;
      }
      continue;
    }
    // The column's ranks are used up: back to the column before it.
    if (l == 1) return false;
    l -= 2;
  }
}

void RelabelChain(const Chain& from, const SearchState& ss, const SmColumns& sc, const Settings& settings,
                  const DeckInfo& deck, int p, Chain& c) {
  c = from;
  const uint8_t* pi = Permutation(ss, p);
  for (int i = 0; i <= c.last; ++i) {
    const int s = from.suitIndex[i];
    if (s < 1 || s > 4) continue;
    c.suitIndex[i] = pi[s - 1];
    c.cards[i].suit = uint8_t(deck.suitsInUse[size_t(pi[s - 1] - 1)]);
  }
  // One bijection of the rank indices, so that the rank serving column k
  // becomes that column's rank and no later column undoes an earlier one:
  // each column exchanges the rank now mapped onto its own with the image of
  // its assigned rank. Fixed ranks only ever serve their own column, so they
  // keep their place.
  uint8_t sigma[13];
  for (int r = 0; r <= 12; ++r) sigma[r] = uint8_t(r);
  for (int k = 1; k <= sc.count; ++k) {
    const int own = sc.ranks[k], assigned = ss.assignment[k];
    if (assigned < 1 || assigned > 12) continue;
    int x = 1;
    while (x <= 12 && sigma[x] != own) ++x;
    if (x <= 12) std::swap(sigma[x], sigma[assigned]);
  }
  for (int i = 0; i <= c.last; ++i) {
    const int r = from.rankIndex[i];
    if (r < 1 || r > 12 || sigma[r] == r) continue;
    c.rankIndex[i] = sigma[r];
    c.cards[i].rank = uint8_t(settings.rankLetters[size_t(sigma[r] - 1)]);
  }
}

}  // namespace qz

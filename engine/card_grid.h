// SPDX-License-Identifier: GPL-3.0-or-later
// The card grid that builds the task, as engine data; the window only draws it.
#pragma once

#include <array>
#include <cstdint>

#include "text.h"

namespace qz {

// What a key stands for; the window places the keys by it.
enum class KeyKind : uint8_t { kGap, kCard, kRank, kSuit, kAny };

struct GridKey {
  Text caption;
  bool enabled = false;
  bool shown = false;
  bool bold = false;
  KeyKind kind = KeyKind::kGap;
  int rank = 0;  // place 1..R among the ranks in use of a card or rank key, else 0
  int suit = 0;  // place 1..S among the suits in use of a card or suit key, else 0
};

// The task's length as its caption shows it: the cards placed (the whole deck
// once the task holds a gap) out of the deck's.
struct TaskLength {
  int placed = 0;
  int deckSize = 36;
  bool operator==(const TaskLength&) const = default;
};

// The length of `task` (two-letter tokens and blanks) in a deck of `deckSize`.
TaskLength TaskLengthOf(const Text& task, int deckSize);

inline constexpr int kGridKeys = 66;  // 12 x 4 cards, 12 ranks, 4 suits, "??", "**"

struct CardGrid {
  std::array<GridKey, kGridKeys> keys;
  int lastKey = -1;   // index of the last key in use ("??")
  int rankCount = 9;  // ranks laid out (R), at most 12
  TaskLength taskLength;
  bool taskComplete = false;
  bool created = false;
};

// The key whose caption is `caption`; -1 when none.
int FindKeyByCaption(const CardGrid& grid, const Text& caption);

}  // namespace qz

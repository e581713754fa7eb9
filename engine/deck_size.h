// SPDX-License-Identifier: GPL-3.0-or-later
// The dimensions of the deck and of its hexagrams, named once: the ranks of
// the valency scale (3 to ace), the suits, the lines of a hexagram.
#pragma once

namespace qz {

inline constexpr int kMaxRanks = 12;
inline constexpr int kMaxSuits = 4;
inline constexpr int kHexagramLines = 6;

}  // namespace qz

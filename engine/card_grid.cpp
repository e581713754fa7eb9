// SPDX-License-Identifier: GPL-3.0-or-later
#include "card_grid.h"

namespace qz {

int FindKeyByCaption(const CardGrid& grid, const Text& caption) {
  // The bound is inclusive; a grid whose lastKey is still -1 yields -1.
  for (int i = 0; i <= grid.lastKey; ++i)
    if (grid.keys[size_t(i)].caption == caption) return i;
  return -1;
}

TaskLength TaskLengthOf(const Text& task, int deckSize) {
  if (task.find('*') != Text::npos) return {deckSize, deckSize};
  int n = 0;
  for (char c : task) n += c != ' ';
  // Two letters per card: "6s 7h " has 4 non-blanks, so 2.
  return {n / 2, deckSize};
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The try loop: shuffle, fill and fold test until a chain converges.
#pragma once

#include <cstdint>

namespace qz {

struct Engine;

// A shuffle deeper than one slice of transpositions lets window events
// through after every slice (a depth of 2^31 takes many seconds), and gives up
// when the tick is ended (run.TickEnded); the try is then not made.
inline constexpr int32_t kShuffleSlice = 1 << 18;

// Up to `maxTries` tries on triedChain (shuffle, fill, fold test), each one
// counted in CN; stops at the first converged chain. Returns the number of
// tries made; Converged(e.foldCopy) tells whether the last one converged. A try whose
// deep shuffle the tick's end cut off is not made: triedChain and foldCopy are
// those of the try before it, or of the chain the tick started from when no
// try was made (Converged then means nothing). triedChain must hold each card
// of the deck once, with the indices of the ranks and suits in use, as every
// chain the program makes does; another makes no try.
int RunTries(Engine& e, int maxTries);

}  // namespace qz

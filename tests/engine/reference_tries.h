// SPDX-License-Identifier: GPL-3.0-or-later
// The try loop written plainly on the full chain record, one operation after
// another: the reference the program's fast loop (tries.cpp) is checked
// against, try for try and draw for draw. Not part of the program.
#pragma once

#include <cstdint>

#include "chain.h"

namespace qz {
struct Engine;
}

namespace qz::test {

// `depth` transpositions of two positions drawn one after the other, in
// slices of kShuffleSlice with the tick's stop requests looked at between them (a
// tick ended meanwhile stops the shuffle half done); where DrawsOrderingDirectly
// (unless `literal`), one Fisher-Yates shuffle instead, position i
// from the last down taking the card at a position drawn from [0, i]. The
// marks and the trace cleared.
void Shuffle(Engine& e, Chain& chain, bool literal = false);
// The task's tokens placed on triedChain: the marks cleared, card tokens
// first, then rank and suit tokens each on a card drawn among the unmarked
// ones that fit; a card placed is marked.
void FillTask(Engine& e);
// Whether the card is placed by the fill (1), free (0), or not in the deck (-1).
int32_t TakenOf(const Engine& e, uint8_t rank, uint8_t suit);
// Up to `maxTries` tries as RunTries makes them, counted in CN; a try whose
// deep shuffle the tick's end cut off is not made.
int ReferenceTries(Engine& e, int maxTries, bool literal = false);

// RunTries made by a generator over e's draw input on e's own chains and
// stream: it starts from e.triedChain and e.random, and leaves its chain, its
// fold and its stream in triedChain, foldCopy and random, its tries counted
// in CN, as a draw of the engine's tick leaves them.
int TriesOnEngine(Engine& e, int maxTries, bool literal = false);

}  // namespace qz::test

// The try loop: shuffle, fill and fold test until a chain converges.
#pragma once

namespace qz {

struct Engine;

// Up to `maxTries` tries on triedChain (shuffle, fill, fold test), each one
// counted in CN; stops at the first converged chain. Returns the number of
// tries made; Converged(e) tells whether the last one converged. A try whose
// deep shuffle `endTick` cut off is not made: triedChain and foldCopy are
// those of the try before it, or of the chain the tick started from when no
// try was made (Converged then means nothing).
int RunTries(Engine& e, int maxTries);

}  // namespace qz

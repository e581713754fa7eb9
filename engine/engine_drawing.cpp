// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine.h"

namespace qz {

DrawnTick Engine::DrawOwnTick(int64_t k) {
  DrawnTick tick = DrawTick(generator, k);
  // A placement picked after the tick without a new seed (a build after a
  // step) draws on from the tick's stream.
  random = generator.random;
  if (tick.failed) {
    run.variantsReady = false;
  } else if (settings.variantMode == "Many") {
    taskTemplate = generator.placed;
    variants.chosenVariant = generator.chosenVariant;
  }
  return tick;
}

}  // namespace qz

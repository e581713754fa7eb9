// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick.h"

#include "chain.h"
#include "directed_run.h"
#include "generator.h"
#include "tries.h"
#include "variants.h"

namespace qz {

namespace {

// The directed trials of a tick from the prepared chain and the placement.
void DrawDirected(Generator& g, DrawnTick& tick) {
  tick.directed = true;
  DirectedPlan plan;
  if (!PlanDirected(g.input.settings, g.input.deck, g.input.preparedChain, g.placed, plan)) return;
  DirectedTickDraw draw = DrawDirectedTrials(g.random, plan, kDirectedTrialsPerTick);
  tick.tries = draw.trials;
  tick.clusters = draw.clusters;
  tick.ending = plan.ending;
  tick.converged = !draw.hits.empty();
  tick.hits = std::move(draw.hits);
}

}  // namespace

DrawnTick DrawTick(Generator& g, int64_t k) {
  const DrawInput& in = g.input;
  DrawnTick tick;
  tick.number = k;
  g.random = TickStream(in.seed, uint64_t(k));
  g.placed = in.taskTemplate;
  if (in.settings.variantMode == VariantMode::kMany) {
    if (const Status picked =
            PickPlacement(in.variants, in.variantsPath, in.deck.deckSize, g.random, g.placed, g.chosenVariant);
        !picked) {
      tick.failed = true;
      tick.error = picked.error;
      return tick;
    }
  }
  g.tried = in.preparedChain;
  if (DrawsDirected(in.settings, in.deck)) {
    DrawDirected(g, tick);
    return tick;
  }
  tick.tries = RunTries(g, kTriesPerTick);
  // A tick ended in its first deep shuffle made no try at all.
  tick.converged = tick.tries > 0 && g.Converged();
  if (tick.converged) tick.chain = g.tried;
  return tick;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick.h"

#include "chain.h"
#include "directed_run.h"
#include "engine.h"
#include "pattern_search.h"
#include "result_filing.h"
#include "tries.h"
#include "variants.h"

namespace qz {

namespace {

// A converged chain is filed as a result. With the pattern search on it is
// counted in RN and traced, and only the search's results are filed from it;
// with an empty pattern it is written nowhere.
void FileConvergedChain(Engine& e, TickOutcome& outcome) {
  if (e.settings.patternSearchOn == 0) {
    outcome.results = 1;
    outcome.filtered = FileResult(e) ? 1 : 0;
    return;
  }
  ++e.run.RN;
  TraceFold(e.triedChain, e.foldCopy);
  if (SearchesPattern(e)) {
    PrepareSearch(e);
    // The search relabels the converged chain. The ticks after it start from
    // the run's own prepared chain again, not from this one: each tick is a
    // function of the seed and its number alone, whoever drew the ticks
    // before it (a shuffle of the usual depth forgets its start anyway).
    const Chain start = e.preparedChain;
    e.preparedChain = e.triedChain;
    RunPatternSearch(e);
    e.preparedChain = start;
    outcome.results = e.search.results;
    outcome.filtered = e.search.filtered;
  }
}

// The directed trials of a tick from the prepared chain and the placement.
void DrawDirected(Engine& w, DrawnTick& tick) {
  tick.directed = true;
  DirectedPlan plan;
  if (!PlanDirected(w, plan)) return;
  DirectedTickDraw draw = DrawDirectedTrials(w, plan, kDirectedTrialsPerTick);
  w.run.CN += draw.trials;
  tick.tries = draw.trials;
  tick.clusters = draw.clusters;
  tick.ending = plan.ending;
  tick.converged = !draw.hits.empty();
  tick.hits = std::move(draw.hits);
}

// Every hit filed as a converged chain of the Random mode is; one that the
// filter then rejects is a fault of the directed draw, counted.
void FileDirectedHits(Engine& e, const DrawnTick& tick, TickOutcome& outcome) {
  e.run.directedClusters += tick.clusters;
  e.run.directedEnding = tick.ending;
  const bool filtered = e.settings.patternSearchOn == 0;
  for (const Chain& hit : tick.hits) {
    e.triedChain = hit;
    TickOutcome one;
    FileConvergedChain(e, one);
    outcome.results += one.results;
    outcome.filtered += one.filtered;
    if (filtered && one.filtered == 0) ++e.run.directedFaults;
  }
}

}  // namespace

bool SearchesPattern(const Engine& e) { return e.settings.patternSearchOn != 0 && e.smColumns.count > 0; }

void SeedRun(Engine& e, uint64_t seed, int64_t firstTick) {
  e.run.seed = seed;
  e.run.nextTick = firstTick;
  e.run.firstTick = firstTick;
  e.random = SetupStream(seed);
  e.run.placementStale = true;
}

bool ReadyToDraw(Engine& e, Status& failure) {
  if (!e.run.variantsReady) {
    // The build picks the placement, from the setup stream of a seeded run.
    failure = BuildVariants(e);
    if (!failure) return false;
    e.run.placementStale = false;
  }
  if (e.run.placementStale && e.run.variantsReady) {
    e.run.placementStale = false;
    // "Many" picks one at every tick, from the tick's own stream.
    if (e.settings.variantMode != "Many") failure = PickVariant(e);
    if (!failure) return false;
  }
  return e.run.variantsReady;
}

DrawnTick DrawTick(Engine& w, int64_t k) {
  DrawnTick tick;
  tick.number = k;
  w.random = TickStream(w.run.seed, uint64_t(k));
  if (w.settings.variantMode == "Many") {
    if (const IoStatus picked = PickVariant(w); !picked) {
      tick.failed = true;
      tick.error = picked.error;
      return tick;
    }
  }
  w.triedChain = w.preparedChain;
  if (DrawsDirected(w)) {
    DrawDirected(w, tick);
    return tick;
  }
  tick.tries = RunTries(w, kTriesPerTick);
  // A tick ended in its first deep shuffle made no try at all.
  tick.converged = tick.tries > 0 && Converged(w.foldCopy);
  return tick;
}

DrawnTick DrawTickOnWorker(Engine& w, int64_t k) {
  DrawnTick tick = DrawTick(w, k);
  tick.onWorker = true;
  if (tick.converged && !tick.directed) tick.chain = w.triedChain;
  return tick;
}

TickOutcome FileTick(Engine& e, const DrawnTick& tick) {
  TickOutcome outcome;
  e.run.filedTick = tick.number;
  outcome.ran = true;
  outcome.tries = tick.tries;
  outcome.converged = tick.converged;
  if (tick.onWorker) {
    e.run.CN += tick.tries;
    if (tick.converged && !tick.directed) e.triedChain = tick.chain;
  }
  if (tick.directed) {
    FileDirectedHits(e, tick, outcome);
    return outcome;
  }
  if (tick.converged) FileConvergedChain(e, outcome);
  return outcome;
}

std::unique_ptr<Engine> MakeWorker(const Engine& from) {
  auto w = std::make_unique<Engine>();
  static_cast<DrawState&>(*w) = static_cast<const DrawState&>(from);
  w->run.variantsReady = from.run.variantsReady;
  w->run.seed = from.run.seed;
  return w;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's part in drawing and filing: its own ticks drawn through its
// generator, the run seeded and made ready, drawn ticks and results filed.
#include <chrono>

#include "chain.h"
#include "drawing_pool.h"
#include "engine.h"
#include "filter.h"
#include "pattern_search.h"
#include "result_text.h"
#include "results.h"
#include "variants.h"

namespace qz {

namespace {

// A converged chain is filed as a result. With the pattern search on it is
// counted in RN and traced, and only the search's results are filed from it;
// with an empty pattern it is written nowhere.
void FileConvergedChain(Engine& e, TickOutcome& outcome) {
  if (e.settings.patternSearchOn == 0) {
    outcome.results = 1;
    outcome.filtered = e.FileResult() ? 1 : 0;
    return;
  }
  ++e.run.RN;
  TraceFold(e.triedChain, e.foldCopy);
  if (SearchesPattern(e.settings, e.smColumns)) {
    PrepareSearch(e.settings, e.deck, e.smColumns, e.triedChain, e.search);
    // The search relabels the converged chain. The ticks after it start from
    // the run's own prepared chain again, not from this one: each tick is a
    // function of the seed and its number alone, whoever drew the ticks
    // before it (a shuffle of the usual depth forgets its start anyway).
    const Chain start = e.preparedChain;
    e.preparedChain = e.triedChain;
    e.RunPatternSearch();
    e.preparedChain = start;
    outcome.results = e.search.results;
    outcome.filtered = e.search.filtered;
  }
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

DrawnTick Engine::DrawOwnTick(int64_t k) {
  DrawnTick tick = DrawTick(generator, k);
  // A placement picked after the tick without a new seed (a build after a
  // step) draws on from the tick's stream.
  random = generator.random;
  if (tick.failed) {
    run.variantsReady = false;
  } else if (settings.variantMode == VariantMode::kMany) {
    taskTemplate = generator.placed;
    variants.chosenVariant = generator.chosenVariant;
  }
  return tick;
}

void Engine::SeedRun(uint64_t seed, int64_t firstTick) {
  run.seed = seed;
  run.nextTick = firstTick;
  run.firstTick = firstTick;
  random = SetupStream(seed);
  run.placementStale = true;
}

Status Engine::PrepareDraw() {
  if (!run.variantsReady) {
    // The build picks the placement, from the setup stream of a seeded run.
    if (Status built = BuildVariants(); !built) return built;
    run.placementStale = false;
  }
  if (run.placementStale && run.variantsReady) {
    run.placementStale = false;
    // "Many" picks one at every tick, from the tick's own stream.
    if (settings.variantMode != VariantMode::kMany) return PickVariant();
  }
  return Status::Ok();
}

TickOutcome Engine::FileTick(const DrawnTick& tick) {
  TickOutcome outcome;
  run.filedTick = tick.number;
  outcome.ran = true;
  outcome.tries = tick.tries;
  outcome.converged = tick.converged;
  run.CN += tick.tries;
  if (tick.converged && !tick.directed) triedChain = tick.chain;
  if (tick.directed) {
    FileDirectedHits(*this, tick, outcome);
    return outcome;
  }
  if (tick.converged) FileConvergedChain(*this, outcome);
  return outcome;
}

FiledTicks Engine::FileDrawnTicks(DrawingPool& pool, const FilingLimits& limits, const std::function<bool()>& goOn,
                                  const std::function<void(const TickOutcome&)>& filed) {
  FiledTicks out;
  const auto end = std::chrono::steady_clock::now() + limits.stretch;
  DrawnTick drawn;
  auto wait = limits.wait;
  while (goOn() && pool.Next(drawn, wait)) {
    wait = std::chrono::milliseconds(0);
    if (drawn.failed) {
      // A worker's view is silent: its failure is the caller's to report.
      out.failed = true;
      out.error = drawn.error;
      break;
    }
    const TickOutcome outcome = FileTick(drawn);
    run.nextTick = drawn.number + 1;
    TickOutcome& total = out.total;
    total.ran = true;
    total.tries += outcome.tries;
    total.converged |= outcome.converged;
    total.results += outcome.results;
    total.filtered += outcome.filtered;
    if (filed) filed(outcome);
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return out;
}

bool Engine::FileResult(int permutation, int64_t searchNumber) {
  ++run.RN;
  TraceFold(triedChain, foldCopy);
  ResultRecord& result = filingRecord;
  AnalyseResult(settings, deck, FiledHead(run, permutation, searchNumber), triedChain, result);
  InsertResultLines(result);
  return FilterResult(result);
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Tries per second of the generator (shuffle, fill, fold test) and the speed
// of the traced fold, on fixed seeds.
#include <benchmark/benchmark.h>

#include "card_grid.h"
#include "chain.h"
#include "engine.h"
#include "generator.h"
#include "reference_tries.h"
#include "task.h"
#include "tries.h"

namespace {

// A default engine with the task "** " placed (one segment, every chain fits).
void PrepareGapTask(qz::Engine& e, int depth) {
  e.settings.shuffleDepth = depth;
  qz::ParseTaskTemplate("** ", e.taskTemplate);
  e.random.Seed(12345);
  e.triedChain = e.preparedChain;
}

// Tries of a generator over the engine's draw input, from the engine's stream.
int64_t GeneratorTries(benchmark::State& state, bool literal) {
  qz::Engine e;
  PrepareGapTask(e, int(state.range(0)));
  qz::Generator g(e.drawInput, e.run, e.view);
  g.literalShuffle = literal;
  g.random = e.random;
  g.tried = e.preparedChain;
  int64_t tries = 0;
  for (auto _ : state) {
    tries += qz::RunTries(g, 1000);
    if (g.Converged()) g.tried = e.preparedChain;
  }
  return tries;
}

void BM_Tries(benchmark::State& state) {
  const int64_t tries = GeneratorTries(state, false);
  state.counters["tries/s"] = benchmark::Counter(double(tries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tries)->Arg(1000)->Arg(100)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same tries with every shuffle made as its exchanges, as before the
// ordering was drawn directly from the depth where they are uniform.
void BM_TriesLiteral(benchmark::State& state) {
  const int64_t tries = GeneratorTries(state, true);
  state.counters["tries/s"] = benchmark::Counter(double(tries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TriesLiteral)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The tests' plain loop of the full record, for comparison.
void BM_TriesPlain(benchmark::State& state) {
  qz::Engine e;
  PrepareGapTask(e, int(state.range(0)));
  int64_t tries = 0;
  for (auto _ : state) {
    tries += qz::test::ReferenceTries(e, 1000);
    if (qz::Converged(e.foldCopy)) e.triedChain = e.preparedChain;
  }
  state.counters["tries/s"] = benchmark::Counter(double(tries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TriesPlain)->Arg(1000)->Arg(100)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_TracedFold(benchmark::State& state) {
  qz::Engine e;
  PrepareGapTask(e, 1000);
  qz::test::TriesOnEngine(e, 1000000);  // a converged chain
  int64_t folds = 0;
  for (auto _ : state) {
    qz::ClearTrace(e.triedChain);
    qz::TraceFold(e.triedChain, e.foldCopy);
    benchmark::DoNotOptimize(e.triedChain.transitCount);
    ++folds;
  }
  state.counters["folds/s"] = benchmark::Counter(double(folds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TracedFold);

}  // namespace

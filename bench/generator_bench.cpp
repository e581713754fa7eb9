// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a try side by side: the candidate counter-based generators
// of the random streams (64-bit words per second, one block after the other
// as a stream makes them), the stream's bulk positions, the fold kernels on the
// same batches.
#include <Random123/philox.h>
#include <Random123/threefry.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "fold_kernel.h"
#include "random.h"
#include "random_bulk.h"

namespace {

template <typename Generator>
void BM_GeneratorWords(benchmark::State& state) {
  Generator g;
  typename Generator::ctr_type counter = {};
  typename Generator::key_type key = {};
  key.v[0] = 42;
  uint64_t sum = 0;
  int64_t words = 0;
  typename Generator::ctr_type out = {};
  for (auto _ : state) {
    for (int k = 0; k < 1024; ++k) {
      counter.v[0] = static_cast<typename Generator::ctr_type::value_type>(words + k);
      out = g(counter, key);
      for (const auto w : out.v) sum += w;
    }
    words += int64_t(sizeof out.v) / 8 * 1024;  // in 64-bit words
  }
  benchmark::DoNotOptimize(sum);
  state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_GeneratorWords, r123::Philox4x64);
BENCHMARK_TEMPLATE(BM_GeneratorWords, r123::Philox4x32);
BENCHMARK_TEMPLATE(BM_GeneratorWords, r123::Threefry4x64);
BENCHMARK_TEMPLATE(BM_GeneratorWords, r123::Threefry2x64);

// 2000 positions in [0, 36) (the draws of 1000 exchanges) from the stream.
void BM_StreamPositions(benchmark::State& state) {
  qz::Random random(7);
  alignas(64) uint8_t out[2000];
  int64_t draws = 0;
  for (auto _ : state) {
    random.Positions(36, out, 2000);
    benchmark::DoNotOptimize(out);
    draws += 2000;
  }
  state.counters["draws/s"] = benchmark::Counter(double(draws), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamPositions);

// Batches of eight random 36-card chains folded by each kernel this
// processor runs (argument: its index in FoldBatchKernels()).
void BM_FoldBatch(benchmark::State& state) {
  const std::vector<qz::FoldBatchKernel> kernels = qz::FoldBatchKernels();
  const auto index = size_t(state.range(0));
  if (index >= kernels.size() || !kernels[index].runs) {
    state.SkipWithError("the processor lacks this kernel");
    return;
  }
  state.SetLabel(kernels[index].name);
  std::mt19937 gen(3);
  constexpr int kBatches = 256;
  std::vector<std::array<std::array<uint8_t, 64>, 8>> batches(kBatches);
  for (auto& batch : batches)
    for (auto& chain : batch) {
      chain.fill(0);
      std::array<uint8_t, 36> deck;
      for (int i = 0; i < 36; ++i) deck[size_t(i)] = uint8_t((1 + i / 9) << 4 | (1 + i % 9));
      std::shuffle(deck.begin(), deck.end(), gen);
      std::memcpy(chain.data(), deck.data(), 36);
    }
  int64_t chains = 0;
  int hits = 0;
  for (auto _ : state) {
    for (const auto& batch : batches)
      hits += kernels[index].fn(reinterpret_cast<const uint8_t(*)[64]>(batch.data()), 8, 36) >= 0;
    chains += 8 * kBatches;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["chains/s"] = benchmark::Counter(double(chains), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FoldBatch)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

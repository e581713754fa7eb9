// SPDX-License-Identifier: GPL-3.0-or-later
// Lines per second of the variants build, the cost of a pick, and the time
// from a new task to its first try, headless (the view does nothing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine.h"
#include "reference_tries.h"
#include "text.h"
#include "tick.h"
#include "tries.h"
#include "variants.h"

namespace {

// Five movable single cards among 31 free ones: C(36, 5) = 376,992 lines.
constexpr const char* kFiveCards = "** 6п ** 7п ** 8п ** 9п ** Xп ** ";

void BM_BuildVariants(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-variants";
  std::filesystem::create_directories(dir);
  qz::Engine e;
  e.paths = qz::Paths::In(dir.string());
  e.task = qz::Utf8ToCp1251(kFiveCards);
  int64_t lines = 0;
  for (auto _ : state) {
    if (!e.BuildVariants()) state.SkipWithError("build failed");
    lines += e.variants.variantCount;
  }
  state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildVariants)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pick from the listed file (arg 1) or from the number (arg 0), as a tick
// under "Many" makes one.
void BM_PickVariant(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-pick";
  std::filesystem::create_directories(dir);
  qz::Engine e;
  e.paths = qz::Paths::In(dir.string());
  if (state.range(0) == 0) e.variants.listingBound = 0;
  e.task = qz::Utf8ToCp1251(kFiveCards);
  if (!e.BuildVariants()) state.SkipWithError("build failed");
  for (auto _ : state) benchmark::DoNotOptimize(e.PickVariant().ok);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PickVariant)->ArgName("listed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From a new task to its first try: the build (its placements listed into
// the file when arg "listed" is 1, as every build did before the file had a
// bound; counted only when 0), the pick, one try. The tasks: seven movable
// cards, C(36, 7) = 8,347,680 placements (618 MB listed); ten, C(36, 10) =
// 254,186,856 (23 GB listed, so measured unlisted only).
void BM_FirstTry(benchmark::State& state) {
  const char* const tasks[] = {"** 6п ** 7п ** 8п ** 9п ** Тп ** Кп ** 6ч ** ",
                               "** 6п ** 7п ** 8п ** 9п ** Тп ** Кп ** 6ч ** 7ч ** 8ч ** 9ч ** "};
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-first-try";
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    qz::Engine e;
    e.paths = qz::Paths::In(dir.string());
    e.settings.shuffleDepth = 1000;
    if (state.range(1) != 0) e.variants.listingBound = qz::kListEverything;
    e.task = qz::Utf8ToCp1251(tasks[state.range(0)]);
    e.SeedRun(42);
    if (!e.BuildVariants()) state.SkipWithError("build failed");
    e.triedChain = e.preparedChain;
    benchmark::DoNotOptimize(qz::test::TriesOnEngine(e, 1));
    state.counters["placements"] = double(e.variants.variantCount);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstTry)
    ->ArgNames({"task", "listed"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

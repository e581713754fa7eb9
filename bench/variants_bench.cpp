// Lines per second of the variants build, headless (the view does nothing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine.h"
#include "text.h"
#include "variants.h"

namespace {

// Five movable single cards among 31 free ones: C(36, 5) = 376,992 lines.
void BM_BuildVariants(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-variants";
  std::filesystem::create_directories(dir);
  qz::Engine e;
  e.paths = qz::Paths::In(dir.string());
  // The text is converted because tokens are two characters long: in CP1251 "6п" takes two bytes,
  // in UTF-8 it would take three.
  e.task = qz::Utf8ToCp1251("** 6п ** 7п ** 8п ** 9п ** Xп ** ");
  int64_t lines = 0;
  for (auto _ : state) {
    if (!qz::BuildVariants(e)) state.SkipWithError("build failed");
    // Summed over every iteration, since the rate below divides the total by the time of the whole
    // loop.
    lines += e.variants.variantCount;
  }
  state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
// Real time makes the rate count wall-clock time, including any spent waiting on the disk.
BENCHMARK(BM_BuildVariants)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickVariant(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qz-bench-pick";
  std::filesystem::create_directories(dir);
  qz::Engine e;
  e.paths = qz::Paths::In(dir.string());
  e.task = qz::Utf8ToCp1251("** 6п ** 7п ** 8п ** 9п ** Xп ** ");
  // Built once, ahead of the loop, so that the timing covers the picks alone.
  if (!qz::BuildVariants(e)) state.SkipWithError("build failed");
  for (auto _ : state) benchmark::DoNotOptimize(qz::PickVariant(e).ok);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PickVariant)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

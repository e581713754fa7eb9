// SPDX-License-Identifier: GPL-3.0-or-later
// What the result view computes when a list line is selected — the picture of
// its result (block read back, fold steps, hexagram sets) — beside the read
// back and the text lines of the same block, which a selection costs at least.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "engine.h"
#include "notation.h"
#include "result_block.h"
#include "result_picture.h"
#include "result_text.h"
#include "task.h"

namespace {

constexpr char kChain[] = "7dJc7hAhJsKdKhQhJd6cKsJhQdXd6dQc8hXs8cQsXh8s6h8dAc7s9s6s9h9dXc7c9cAsKcAd";

struct Block {
  qz::Engine e;
  std::vector<qz::Text> lines;
  std::vector<std::string_view> view;
  qz::ResultRecord record;
  Block() {
    qz::UseNotation(e.settings, e.deck, qz::Notation::kEn);
    qz::UseDefaultDeck(e.settings, e.deck);
    e.settings.markTransits = 1;
    e.settings.markStatic = 2;
    e.task = "7d ** ?h";
    qz::ParseCards(e.settings, e.deck, e.triedChain, kChain);
    qz::TraceFold(e.triedChain, e.foldCopy);
    qz::WriteChainLines(e.settings, e.run, e.triedChain, 0, 0, record);
    qz::WriteAnalysisLines(e.settings, e.deck, e.triedChain, record);
    lines.assign(record.text.lines.begin(), record.text.lines.begin() + record.text.count);
    view.assign(lines.begin(), lines.end());
  }
};

void BM_SelectedResult_Picture(benchmark::State& state) {
  Block b;
  qz::ResultPicture picture;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qz::BuildResultPicture(b.e.settings, b.e.deck, b.e.task, b.view, picture));
    benchmark::DoNotOptimize(picture.steps.data());
  }
}
BENCHMARK(BM_SelectedResult_Picture);

void BM_SelectedResult_ReadAndWriteText(benchmark::State& state) {
  Block b;
  qz::ReadBlock block;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qz::ReadResultBlock(b.e.settings, b.e.deck, b.view, block));
    qz::WriteResultBlock(b.e.settings, b.e.deck, block, b.record);
    benchmark::DoNotOptimize(b.record.text.lines[0].data());
  }
}
BENCHMARK(BM_SelectedResult_ReadAndWriteText);

}  // namespace

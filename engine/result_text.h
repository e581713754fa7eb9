// The lines of one result.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "chain.h"
#include "text.h"

namespace qz {

struct Engine;

// At most ten lines; a line added beyond that is dropped.
struct ResultText {
  static constexpr int kMaxLines = 10;
  std::array<Text, kMaxLines> lines;
  int count = 0;

  void Clear() { count = 0; }
  void Add(Text line) {
    if (count < kMaxLines) lines[count++] = std::move(line);
  }
};

void WriteChainLines(Engine& e, const Chain& chain, int permutation, int64_t number);
Text FormatChainText(const Engine& e, const Chain& chain);
// Adds the hexagram lines and the P/F line, and leaves the result's
// BalancedLines in e.balancedLines for the filter.
void WriteAnalysisLines(Engine& e, const Chain& chain);
Text FormatFoldSegments(const Chain& chain);

}  // namespace qz

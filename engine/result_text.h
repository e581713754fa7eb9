// The lines of one result.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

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
  // The next line, emptied but keeping its buffer, to be written in place.
  // When ten lines are held it is a scratch line that is dropped.
  Text& Next() {
    Text& t = count < kMaxLines ? lines[size_t(count++)] : dropped;
    t.clear();
    return t;
  }

 private:
  Text dropped;
};

void WriteChainLines(Engine& e, const Chain& chain, int permutation, int64_t number);
Text FormatChainText(const Engine& e, const Chain& chain);
// Adds the hexagram lines and the P/F line, and leaves the result's
// BalancedLines in e.balancedLines for the filter.
void WriteAnalysisLines(Engine& e, const Chain& chain);
Text FormatFoldSegments(const Chain& chain);

// The two texts appended to `out`.
void AppendChainText(Text& out, const Engine& e, const Chain& chain);
void AppendFoldSegments(Text& out, const Chain& chain);

}  // namespace qz

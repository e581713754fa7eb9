// SPDX-License-Identifier: GPL-3.0-or-later
#include "task.h"

#include <algorithm>

namespace qz {

Text StripBlanks(const Text& text) {
  Text t;
  t.reserve(text.size());
  for (char c : text)
    if (c != ' ') t += c;
  return t;
}

bool ParseTaskTemplate(const Text& text, TaskTemplate& tt) {
  const Text t = StripBlanks(text);
  if (t.empty()) return true;
  int k = 0, g = 0, c = 0;
  // Tokens are pairs of bytes, and an odd last byte is ignored. "6s7s**8s" gives three tokens and
  // one gap: 6s and 7s in segment 0 at offsets 0 and 1, 8s in segment 1 at offset 0, so the
  // segment lengths are 2 and 1.
  for (size_t i = 0; i + 1 < t.size(); i += 2) {
    if (t[i] == '*' && t[i + 1] == '*') {
      if (g < kMaxTokens) ++g;
      c = 0;
    } else if (k < kMaxTokens) {
      ++k;
      tt.tokens[k][0] = t[i];
      tt.tokens[k][1] = t[i + 1];
      tt.tokenSegment[k] = g;
      tt.tokenOffset[k] = c++;
    }
  }
  tt.tokenCount = k;
  tt.gapCount = g;
  // Clears what an earlier parse left; a segment without tokens, as between two adjacent gaps,
  // stays at 0.
  std::fill(tt.segmentLength, tt.segmentLength + g + 1, 0);
  for (int j = 1; j <= k; ++j)
    tt.segmentLength[tt.tokenSegment[j]] = std::max(tt.segmentLength[tt.tokenSegment[j]], tt.tokenOffset[j] + 1);
  return false;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The filing of a result after the filter test: the filtered list, the logs
// and the sinks.
#include <span>
#include <string_view>

#include "engine.h"
#include "filter.h"

namespace qz {

bool Engine::FilterResult(const ResultRecord& result) {
  // With sinks watching, every switched-on condition is tested once and the
  // result passes when none fails; without, the test stops at the first.
  const bool watched = !resultSinks.empty();
  const uint8_t rejectedBy = RejectingConditions(settings, deck, result, !watched);
  const bool pass = rejectedBy == 0;

  // The result's lines as AllResults holds them: the empty ones are not.
  std::string_view lines[ResultText::kMaxLines];
  int count = 0;
  for (int k = 0; k < result.text.count; ++k)
    if (!result.text.lines[size_t(k)].empty()) lines[count++] = result.text.lines[size_t(k)];

  if (pass) {
    if (keepResultLists) {
      filteredResults.InsertTopFrom(allResults, count);
      view->ResultListsChanged();
    }
    ++run.filteredCount;
    view->FilteredCaptionChanged(run.filteredCount);
  }
  const std::span<const std::string_view> block(lines, size_t(count));
  LogResult(block, pass);
  if (watched) {
    const FiledResult filed{result, block, pass, rejectedBy, settings, deck, task, run};
    resultSinks.Tell(filed);
  }
  return pass;
}

}  // namespace qz

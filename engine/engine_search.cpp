// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern search run on the engine: its results filed as they are found.
#include <chrono>
#include <cstring>

#include "engine.h"
#include "filter.h"
#include "pattern_search.h"

namespace qz {

void Engine::RunPatternSearch() {
  using Clock = std::chrono::steady_clock;
  constexpr auto kFlushEvery = std::chrono::milliseconds(100);
  SearchState& ss = search;
  // A search inside a tick leaves the tick drawing when it ends.
  const Activity before = run.doing();
  run.Drop(StopScope::kSearch);
  run.SetDoing(Activity::kSearching);
  ++run.searchCount;
  ss.results = 0;
  ss.filtered = 0;
  auto lastFlush = Clock::now();
  for (int p = 1; p <= ss.allowedCount && !run.SearchEnded(); ++p) {
    std::memset(ss.assignment, 0, sizeof ss.assignment);
    int level = 0;
    while (NextAssignment(ss, smColumns.count, deck.rankCount, run, *view, p, level)) {
      RelabelChain(preparedChain, ss, smColumns, settings, deck, p, triedChain);
      ClearTrace(triedChain);
      ++ss.results;
      ss.filtered += FileResult(p, ss.results) ? 1 : 0;
      // A crash loses at most the last fraction of a second of the logs.
      if (const auto now = Clock::now(); now - lastFlush >= kFlushEvery) {
        FlushLogs();
        lastFlush = now;
      }
      view->WorkProgressed();
      if (run.SearchEnded()) break;
    }
  }
  run.SetDoing(before);
}

}  // namespace qz

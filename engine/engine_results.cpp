// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's two result lists: filling, clearing and picking a result.
#include "engine.h"
#include "results.h"

namespace qz {

namespace {

// Null for a mark that names neither list; PickResult refuses it, MarkedList hands it on.
const ResultList* ListOf(const Engine& e, ListMark list) {
  if (list == ListMark::kAll) return &e.allResults;
  if (list == ListMark::kFiltered) return &e.filteredResults;
  return nullptr;
}

}  // namespace

int Engine::InsertResultLines(const ResultRecord& result) {
  // Clearing comes first: after the insertion it would drop the new lines before FilterResult
  // takes them from the top of allResults.
  ClearResultsAtThreshold();
  if (!keepResultLists) return 0;
  const int inserted = allResults.InsertTop(result.text.lines.data(), result.text.count);
  view->ResultListsChanged();
  return inserted;
}

void Engine::ClearResultsAtThreshold() {
  if (settings.clearAtThreshold == 0) return;
  // Either count is enough, once above the threshold: at 500, a count of 500 clears nothing, 501
  // clears both lists.
  if (run.RN > settings.clearThreshold || run.filteredCount > settings.clearThreshold) ClearResults();
}

void Engine::ClearResults() {
  allResults.Clear();
  filteredResults.Clear();
  run.RN = 0;
  run.CN = 0;
  run.filteredCount = 0;
  run.searchCount = 0;
  view->ResultListsChanged();
  view->ResultsCaptionChanged(run.RN, run.CN);
  view->FilteredCaptionChanged(run.filteredCount);
}

bool Engine::PickResult(ListMark list, int64_t item) {
  // Results go in at the top, so an index picked during a Run would soon mean another line.
  if (run.IsBusy()) return false;
  const ResultList* l = ListOf(*this, list);
  if (!l || item < 0 || item >= l->size()) return false;
  resultMark.list = list;
  resultMark.item = item;
  const int64_t head = HeadLineOf(*l, item);
  const std::string_view line = head >= 0 ? l->line(head) : std::string_view();
  // "12. x" gives "12"; a line without a '.' is kept whole.
  resultMark.number = Text(line.substr(0, line.find('.')));
  return true;
}

const ResultList* Engine::MarkedList() const { return ListOf(*this, resultMark.list); }

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results.h"

#include "engine.h"
#include "file_io.h"
#include "text_append.h"

namespace qz {

namespace {

bool IsHeadLine(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

const ResultList* ListOf(const Engine& e, ListMark list) {
  if (list == ListMark::kAll) return &e.allResults;
  if (list == ListMark::kFiltered) return &e.filteredResults;
  return nullptr;
}

const ResultList* MarkedList(const Engine& e) { return ListOf(e, e.resultMark.list); }

// A saved result file: each line ended by CR LF.
void PutLine(BufferedFileWriter& out, std::string_view line) {
  if (out.Put(line)) out.Put("\r\n");
}

}  // namespace

int InsertResultLines(Engine& e, const ResultRecord& result) {
  ClearResultsAtThreshold(e);
  if (!e.keepResultLists) return 0;
  const int inserted = e.allResults.InsertTop(result.text.lines.data(), result.text.count);
  e.view->ResultListsChanged();
  return inserted;
}

void ClearResultsAtThreshold(Engine& e) {
  if (e.settings.clearAtThreshold == 0) return;
  if (e.run.RN > e.settings.clearThreshold || e.run.filteredCount > e.settings.clearThreshold) ClearResults(e);
}

void ClearResults(Engine& e) {
  e.allResults.Clear();
  e.filteredResults.Clear();
  e.run.RN = 0;
  e.run.CN = 0;
  e.run.filteredCount = 0;
  e.run.searchCount = 0;
  e.view->ResultListsChanged();
  e.view->ResultsCaptionChanged(e.run.RN, e.run.CN);
  e.view->FilteredCaptionChanged(e.run.filteredCount);
}

int64_t HeadLineOf(const ResultList& list, int64_t item) {
  if (item < 0 || item >= list.size()) return -1;
  for (int64_t k = item; k >= 0; --k)
    if (IsHeadLine(list.line(k))) return k;
  return -1;
}

int64_t ResultCount(const ResultList& list) {
  int64_t heads = 0;
  for (int64_t k = 0; k < list.size(); ++k) heads += IsHeadLine(list.line(k));
  return heads;
}

bool PickResult(Engine& e, ListMark list, int64_t item) {
  if (e.run.IsBusy()) return false;
  const ResultList* l = ListOf(e, list);
  if (!l || item < 0 || item >= l->size()) return false;
  e.resultMark.list = list;
  e.resultMark.item = item;
  const int64_t head = HeadLineOf(*l, item);
  const std::string_view line = head >= 0 ? l->line(head) : std::string_view();
  e.resultMark.number = Text(line.substr(0, line.find('.')));
  return true;
}

IoStatus SaveResult(const Engine& e, const std::string& path) {
  const ResultList* list = MarkedList(e);
  if (!list) return IoStatus::Ok();
  BufferedFileWriter out(path);
  const int64_t head = HeadLineOf(*list, e.resultMark.item);
  if (head >= 0) {
    PutLine(out, list->line(head));
    for (int64_t k = head + 1; k < list->size() && !IsHeadLine(list->line(k)); ++k) PutLine(out, list->line(k));
  }
  return out.Close();
}

IoStatus SaveAllResults(const Engine& e, const std::string& path) {
  const ResultList* list = MarkedList(e);
  if (!list) return IoStatus::Ok();
  BufferedFileWriter out(path);
  for (int64_t k = 0; k < list->size(); ++k) PutLine(out, list->line(k));
  return out.Close();
}

}  // namespace qz

#include "result_list.h"

#include <cerrno>
#include <cstdio>

#include "engine.h"
#include "text_append.h"

namespace qz {

namespace {

bool IsHeadLine(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

const ResultList* MarkedList(const Engine& e) {
  if (e.resultMark.list == 1) return &e.allResults;
  if (e.resultMark.list == 2) return &e.filteredResults;
  return nullptr;
}

// A text file written line by line with CR LF; every write and the close are checked.
class LineWriter {
 public:
  explicit LineWriter(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) status_ = IoStatus::Fail(path, errno);
  }
  ~LineWriter() {
    if (file_) std::fclose(file_);
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void Write(std::string_view line) {
    if (!file_ || !status_) return;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fwrite("\r\n", 1, 2, file_) != 2)
      status_ = IoStatus::Fail(path_, errno ? errno : EIO);
  }

  IoStatus Close() {
    if (!file_) return status_;
    errno = 0;
    const int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0 && status_) status_ = IoStatus::Fail(path_, errno ? errno : EIO);
    return status_;
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  IoStatus status_;
};

}  // namespace

void InsertResultLines(Engine& e) {
  ClearResultsAtThreshold(e);
  const int inserted = e.allResults.InsertTop(e.resultText.lines.data(), e.resultText.count);
  if (inserted > 0) e.LastLineIndex = inserted - 1;
  e.view->ResultListsChanged();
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
  e.view->ResultsCaptionChanged(ResultsCaption(e));
  e.view->FilteredCaptionChanged(FilteredCaption(e));
}

int64_t HeadLineOf(const ResultList& list, int64_t item) {
  if (item < 0 || item >= list.size()) return -1;
  for (int64_t k = item; k >= 0; --k)
    if (IsHeadLine(list.line(k))) return k;
  return -1;
}

bool PickResult(Engine& e, int list, int64_t item) {
  if (e.run.IsBusy()) return false;
  const ResultList* l = list == 1 ? &e.allResults : list == 2 ? &e.filteredResults : nullptr;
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
  LineWriter out(path);
  const int64_t head = HeadLineOf(*list, e.resultMark.item);
  if (head >= 0) {
    out.Write(list->line(head));
    for (int64_t k = head + 1; k < list->size() && !IsHeadLine(list->line(k)); ++k) out.Write(list->line(k));
  }
  return out.Close();
}

IoStatus SaveAllResults(const Engine& e, const std::string& path) {
  const ResultList* list = MarkedList(e);
  if (!list) return IoStatus::Ok();
  LineWriter out(path);
  for (int64_t k = 0; k < list->size(); ++k) out.Write(list->line(k));
  return out.Close();
}

Text ResultsCaption(const Engine& e) {
  Text t = "Results: ( RN / CN = ";
  AppendDecimal(t, e.run.RN);
  t += " / ";
  AppendDecimal(t, e.run.CN);
  t += " )";
  return t;
}

Text FilteredCaption(const Engine& e) {
  Text t = "Filtered: ";
  AppendDecimal(t, e.run.filteredCount);
  return t;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results.h"

#include "file_io.h"
#include "text_append.h"

namespace qz {

namespace {

// A line starting with an ASCII digit opens a result that runs up to the next such line; lookup,
// counting and single-result saving share this test, so they agree on where a result ends.
bool IsHeadLine(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// A saved result file: each line ended by CR LF.
void PutLine(BufferedFileWriter& out, std::string_view line) {
  if (out.Put(line)) out.Put("\r\n");
}

}  // namespace

int64_t HeadLineOf(const ResultList& list, int64_t item) {
  if (item < 0 || item >= list.size()) return -1;
  // With head lines at 0 and 4, item 6 steps back over 5 and returns 4.
  for (int64_t k = item; k >= 0; --k)
    if (IsHeadLine(list.line(k))) return k;
  return -1;
}

int64_t ResultCount(const ResultList& list) {
  int64_t heads = 0;
  for (int64_t k = 0; k < list.size(); ++k) heads += IsHeadLine(list.line(k));
  return heads;
}

Status SaveResult(const ResultList& list, int64_t item, const std::string& path) {
  BufferedFileWriter out(path);
  const int64_t head = HeadLineOf(list, item);
  // For -1 (item out of range, or before the first head line) no line is put, and the status is
  // that of Close.
  if (head >= 0) {
    PutLine(out, list.line(head));
    for (int64_t k = head + 1; k < list.size() && !IsHeadLine(list.line(k)); ++k) PutLine(out, list.line(k));
  }
  return out.Close();
}

Status SaveAllResults(const ResultList& list, const std::string& path) {
  BufferedFileWriter out(path);
  for (int64_t k = 0; k < list.size(); ++k) PutLine(out, list.line(k));
  return out.Close();
}

}  // namespace qz

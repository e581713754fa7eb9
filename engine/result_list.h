// The two result lists, picking a result and saving.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "io.h"
#include "text.h"

namespace qz {

struct Engine;

// A list of text lines, index 0 at the top (newest). Lines are stored once,
// compactly, in chunks; inserting a result on top costs O(its lines), whatever
// the size of the list. A list that copies lines from another shares their
// text instead of copying it.
class ResultList {
 public:
  ResultList();
  ~ResultList();
  ResultList(ResultList&&) noexcept;
  ResultList& operator=(ResultList&&) noexcept;

  int64_t size() const;
  bool empty() const { return size() == 0; }
  std::string_view line(int64_t index) const;
  // Puts the lines on top, lines[0] first; empty lines are skipped.
  // Returns how many were inserted.
  int InsertTop(const Text* lines, int count);
  // Puts the top `count` lines of `from` on top, in their order.
  void InsertTopFrom(const ResultList& from, int64_t count);
  void Clear();
  // Bytes held, the text store included (shared with a list copied from).
  size_t MemoryBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct ResultMark {
  int list = 0;         // 0 none, 1 AllResults, 2 FilteredResults
  int64_t item = 0;
  Text number;          // head line before its first "."
};

void InsertResultLines(Engine& e);
void ClearResultsAtThreshold(Engine& e);
void ClearResults(Engine& e);

// Index of the head line of the result holding line `item`; -1 if none.
int64_t HeadLineOf(const ResultList& list, int64_t item);
// Sets ResultMark from a line of list 1 or 2; false when there is no line
// there or the program is busy (the mark is then unchanged).
bool PickResult(Engine& e, int list, int64_t item);
// Writes the picked result / the whole marked list to a file (CR LF). The file
// is created or replaced; a failure leaves the lists and the mark as they
// were. With no list marked nothing is written.
IoStatus SaveResult(const Engine& e, const std::string& path);
IoStatus SaveAllResults(const Engine& e, const std::string& path);

// Captions shown over the lists.
Text ResultsCaption(const Engine& e);   // "Results: ( RN / CN = a / b )"
Text FilteredCaption(const Engine& e);  // "Filtered: n"

}  // namespace qz

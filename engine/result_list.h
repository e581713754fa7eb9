// SPDX-License-Identifier: GPL-3.0-or-later
// A result list: the lines of results, newest on top.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "text.h"

namespace qz {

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

}  // namespace qz

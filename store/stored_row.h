// One result as the results table stores it: every column, computed on the
// thread that files the result and written later by the store's writer.
#pragma once

#include <cstdint>
#include <string>

#include "result_text.h"

namespace qz {
struct Engine;
struct FiledResult;
}  // namespace qz

namespace qz::store {

struct StoredRow {
  BlockHead head;     // the number and search fields of the head line
  std::string chain;  // UTF-8
  int64_t lf = 0;
  int64_t transits = 0;
  std::string f;
  int rows = 0;            // suits with a hexagram (at most 4)
  bool hexagrams = false;  // the line assignment is complete
  bool second = false;     // there is a second set
  int64_t h[2][4] = {};    // first set, second set
  char lines[2][4][6] = {};
  std::string hb[2];
  double p[4] = {};
  bool filtered = false;
  int64_t rejectedBy = 0;
  std::string block;  // windows-1251, CR LF

  // Fills every column from the result and the engine that filed it; the
  // strings keep their buffers from one result to the next.
  void Fill(const Engine& e, const FiledResult& result);
};

}  // namespace qz::store

// Reading a results database in the tests: plain queries, and the check that
// a stored block is what the analysis of its chain gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "result_block.h"
#include "sqlite_db.h"

namespace qz::test {

// The first column of the first row of `sql` as an integer (-1 without a row).
inline int64_t QueryInt(const std::string& db, const std::string& sql) {
  store::Database d;
  EXPECT_TRUE(d.Open(db, false, true)) << db;
  int64_t value = -1;
  const IoStatus s = d.QueryInt(sql, value);
  EXPECT_TRUE(s) << s.error.message << " in " << sql;
  return value;
}

using Rows = std::vector<std::vector<std::string>>;

// The settings of the database tests: no logs, and a filter on L(F) that
// about every result passes.
inline constexpr char kPlainConfig[] = "rq_asa = 0\r\nrq_asf = 0\r\nrq_lf = 1\r\nlf_t = 9\r\n";

// Every row of `sql`, each column as text (NULL as "NULL").
inline std::vector<std::vector<std::string>> QueryRows(const std::string& db, const std::string& sql, int columns) {
  store::Database d;
  EXPECT_TRUE(d.Open(db, false, true)) << db;
  store::Statement q;
  IoStatus s = d.Prepare(sql, q);
  EXPECT_TRUE(s) << s.error.message << " in " << sql;
  std::vector<std::vector<std::string>> rows;
  while (s && q.Step(s)) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(q.IsNull(c) ? "NULL" : q.String(c));
  }
  EXPECT_TRUE(s) << s.error.message;
  return rows;
}

// The lines of a block as the logs hold it (each ended by CR LF).
inline std::vector<std::string_view> BlockLines(std::string_view block) {
  std::vector<std::string_view> lines;
  while (!block.empty()) {
    const size_t end = block.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(block);
      break;
    }
    lines.push_back(block.substr(0, end));
    block.remove_prefix(end + 2);
  }
  return lines;
}

// Whether `block` is exactly what its chain's analysis gives under e's settings.
inline bool ReanalysesToItself(Engine& e, std::string_view block) {
  const std::vector<std::string_view> lines = BlockLines(block);
  ReadBlock read;
  if (!ReadResultBlock(e, lines, read)) return false;
  WriteResultBlock(e, read);
  if (size_t(e.resultText.count) != lines.size()) return false;
  for (size_t k = 0; k < lines.size(); ++k)
    if (e.resultText.lines[k] != lines[k]) return false;
  return true;
}

}  // namespace qz::test

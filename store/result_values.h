// SPDX-License-Identifier: GPL-3.0-or-later
// The values a result row shows, as the program computed them, turned into
// what the row stores (result_columns.h): the codes the hex balance and the
// weights are made from, and each value that cannot be made from the row's
// other columns, kept apart. Each function here gives exactly what the
// table's derivation of the same column gives.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "deck_size.h"
#include "sqlite_db.h"
#include "status.h"

namespace qz::store {

// The values of a row's generated columns.
struct ShownValues {
  std::string_view block;
  std::string_view chain;
  std::string_view f;
  std::optional<std::string_view> hb, hb2;
  std::optional<double> p[kMaxSuits];
};

// Binds the codes and the kept values of `values` to an insert made by
// InsertResultSql. Returns why they cannot be stored (a hex balance or a
// weight the program never writes, such as an edited file's); empty when
// they can.
std::string BindStoredForm(Statement& insert, const ShownValues& values);

// The chain column made from the block; empty when the block has no chain
// line to make it from. The second form fills `chain`, keeping its buffer.
std::string ChainOfBlock(std::string_view block);
void ChainOfBlock(std::string_view block, std::string& chain);
// The F(n) column made from the block, in the block; nullopt when the block
// has no "F(".
std::optional<std::string_view> FoldsOfBlock(std::string_view block);
// The code of hex balance marks ("-/+/+/-/=/="), when they are such marks.
std::optional<int64_t> BalanceCode(std::string_view marks);
std::string BalanceOfCode(int64_t code);
// The code of a weight (a + 8 b for 0.5^a (2/3)^b, a + b at most 6), when the
// weight is one of those products, made as WeightOfCode makes it.
std::optional<int64_t> WeightCode(double weight);
double WeightOfCode(int64_t code);

// The numbering of each row of a run (result_columns.h), given the rows in
// the order they were filed: a new one begins where a number is not above the
// one before it. The window starts its numbers again when it clears its lists
// at the threshold, and a log may hold the blocks of several runs; within one
// numbering the numbers rise, so that a run, number and numbering name one row.
class Numbering {
 public:
  int64_t Next(int64_t run, int64_t number) {
    if (!any_ || run != run_)
      numbering_ = 0;
    else if (number <= last_)
      ++numbering_;
    any_ = true;
    run_ = run;
    last_ = number;
    return numbering_;
  }

 private:
  bool any_ = false;
  int64_t run_ = 0, last_ = 0, numbering_ = 0;
};

// Copies the rows `read` steps through, whose columns from `first` on are
// those of ResultColumnNames (after the row's id, with `keepIds`), through
// `insert` (InsertResultSql); with `runId`, under that run. The rows of a run
// come in the order they were filed, one run after another, and are numbered
// again (Numbering). Stops at a
// failure, naming `source` and the row's number, or at `interrupt` between
// two batches of rows.
//
// With `identity`, `read` gives each row's tick and place after those
// columns, and they are copied; a row for which `present(tick, place)` holds
// is left out and counted in `*skipped` (its numbering still counted).
struct RowIdentity {
  std::function<bool(int64_t tick, int64_t place, Status& status)> present;
  int64_t* skipped = nullptr;
};
Status CopyResultRows(Statement& read, int first, Statement& insert, std::optional<int64_t> runId, bool keepIds,
                      const std::string& source, const std::atomic<bool>* interrupt, int64_t& copied,
                      const RowIdentity* identity = nullptr);

}  // namespace qz::store

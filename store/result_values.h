// The values a result row shows, as the program computed them, turned into
// what the row stores (result_columns.h): the codes the hex balance and the
// weights are made from, and each value that cannot be made from the row's
// other columns, kept apart. Each function here gives exactly what the
// table's derivation of the same column gives.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqlite_db.h"
#include "status.h"

namespace qz::store {

// The values of a row's generated columns.
struct ShownValues {
  std::string_view block;
  std::string_view chain;
  std::string_view f;
  std::optional<std::string_view> hb, hb2;
  std::optional<double> p[4];
};

// Binds the codes and the kept values of `values` to an insert made by
// InsertResultSql. Returns why they cannot be stored (a hex balance or a
// weight the program never writes, such as an edited file's); empty when
// they can.
std::string BindStoredForm(Statement& insert, const ShownValues& values);

// The chain column made from the block; empty when the block has no chain
// line to make it from.
std::string ChainOfBlock(std::string_view block);
// The F(n) column made from the block; nullopt when the block has no "F(".
std::optional<std::string> FoldsOfBlock(std::string_view block);
// The code of hex balance marks ("-/+/+/-/=/="), when they are such marks.
std::optional<int64_t> BalanceCode(std::string_view marks);
std::string BalanceOfCode(int64_t code);
// The code of a weight (a + 8 b for 0.5^a (2/3)^b, a + b at most 6), when the
// weight is one of those products, made as WeightOfCode makes it.
std::optional<int64_t> WeightCode(double weight);
double WeightOfCode(int64_t code);

// Copies the rows `read` steps through, whose columns from `first` on are
// those of ResultColumnNames (after the row's id, with `keepIds`), through
// `insert` (InsertResultSql); with `runId`, under that run. Stops at a
// failure, naming `source` and the row's number, or at `interrupt` between
// two batches of rows.
IoStatus CopyResultRows(Statement& read, int first, Statement& insert, std::optional<int64_t> runId, bool keepIds,
                        const std::string& source, const std::atomic<bool>* interrupt, int64_t& copied);

}  // namespace qz::store

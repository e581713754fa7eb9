// The columns of the results table, listed once: the table's definition, the
// insert of a row, and the copies a merge or an upgrade makes, are all made
// from this list.
//
// A row keeps what cannot be had from its other columns: the block, the
// numbers the indexes need, and the hexagram numbers. The chain and F(n) are
// read from the block, the lines from the hexagram numbers, the hex balance
// and the weights from the lines, as generated columns that take no room.
// Where a derivation does not give the value the program computed (a chain
// line without blanks, the weights of a result with an incomplete line
// assignment), the value is kept in a column of its own, `kept_` and its name,
// and the generated column shows that one.
#pragma once

#include <string>
#include <string_view>

namespace qz::store {

// The columns a result row shows in every schema version, in this order. A
// row inserted through ResultRowParameters binds column c as parameter c + 1.
enum ResultColumn : int {
  kRunId,
  kNumber,
  kSearchCount,
  kPermutation,
  kSearchNumber,
  kChain,
  kLf,
  kTransits,
  kF,
  kH,  // four columns, suit by suit
  kLines = kH + 4,
  kH2 = kLines + 4,
  kLines2 = kH2 + 4,
  kHb = kLines2 + 4,
  kHb2,
  kP,  // four columns
  kFiltered = kP + 4,
  kRejectedBy,
  kBlock,
  kResultColumnCount
};

// "run_id, number, ..., block": every column of ResultColumn, by name.
std::string ResultColumnNames();

// "SELECT ?1 AS run_id, ?2 AS number, ...": one row of bound values.
std::string ResultRowParameters();

// Inserts into main.results the rows of `source`, a SELECT that gives every
// column of ResultColumnNames by its name (and `id` too, with `keepIds`).
std::string InsertResultsFrom(std::string_view source, bool keepIds = false);

// The results table of the schema this program writes, and its indexes.
std::string ResultsTableSql();
std::string ResultsIndexSql();

}  // namespace qz::store

// The columns of the results table, listed once: the table's definition, the
// insert of a row, and the copies a merge or an upgrade makes, are all made
// from this list.
//
// A row keeps what cannot be had from its other columns: the block, the
// numbers the indexes need, the hexagram numbers, and two small codes of the
// hex balance and the weights. The chain and F(n) are read from the block,
// the lines from the hexagram numbers, the hex balance and the weights from
// their codes, as generated columns that take no room. Where the chain or
// F(n) cannot be read from the block (a chain line without blanks), it is kept
// in a column of its own, `kept_` and its name, and the generated column
// shows that one.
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

// The columns a row stores besides those of ResultColumn it stores.
enum StoredColumn : int {
  kHbCode = kResultColumnCount,  // the hex balance: the solid lines at each line, base 5
  kHb2Code,
  kPCode,  // the weights: per suit 6 bits, 0.5^a (2/3)^b as a + 8 b; a = 7 for none
  kKeptChain,
  kKeptF,
  // The numbering of the row's number within its run: 0 until the numbers
  // restart (Numbering in result_values.h), one more at each restart. With
  // the run and the number, it names one row: the key of the table.
  kNumbering,
  kColumnCount
};

// The letters of the windows-1251 notations that are not ASCII.
const std::string& Cp1251CardLetters();

// "run_id, number, ..., block": every column of ResultColumn, by name.
std::string ResultColumnNames();

// Inserts one row into main.results: the value of column c (ResultColumn or
// StoredColumn) is parameter c + 1, those of the generated columns unused;
// with `keepIds` the row's id is parameter kColumnCount + 1.
std::string InsertResultSql(bool keepIds = false);

// The results table of the schema this program writes, and its indexes.
std::string ResultsTableSql();
std::string ResultsIndexSql();
// The unique index that is the table's key, one of ResultsIndexSql.
std::string ResultsKeySql();
// Adds the numbering column to a results table of the version before.
std::string AddNumberingSql();

}  // namespace qz::store

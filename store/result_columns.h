// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of the results table, listed once: the table's definition, the
// insert of a row, and the copies a merge or an upgrade makes, are all made
// from this list.
//
// A row (table result_rows) keeps what cannot be had from its other columns:
// the block, the numbers the indexes need, the hexagram numbers, and two
// small codes of the hex balance and the weights. The view `results` shows
// every column: the chain and F(n) read from the block, the lines from the
// hexagram numbers, the hex balance and the weights from their codes. Where
// the chain or F(n) cannot be read from the block (a chain line without
// blanks), it is kept in a column of its own, `kept_` and its name, and the
// view shows that one. A view rather than generated columns: SQLite computes
// a table's generated columns at every insert, which cost more than all the
// rest of storing a row.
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
  // Where a result of a seeded run came from: its tick of the seed, and its
  // place among the results that tick filed (0 for the first). With the
  // run's seed, settings and task, they identify the result in any file it
  // is copied to; NULL for a result of no seeded run (an import, a row of a
  // version before).
  kTick,
  kPlace,
  kColumnCount
};

// The letters of the windows-1251 notations that are not ASCII.
const std::string& Cp1251CardLetters();

// "run_id, number, ..., block": every column of ResultColumn, by name.
std::string ResultColumnNames();

// The table that holds the rows the view `results` shows.
inline constexpr const char* kResultRowsTable = "result_rows";

// Inserts one row into main.result_rows: the value of column c (ResultColumn or
// StoredColumn) is parameter c + 1, those of the shown-only columns unused;
// with `keepIds` the row's id is parameter kColumnCount + 1.
std::string InsertResultSql(bool keepIds = false);

// The table of the rows of the schema this program writes, its indexes, and
// the view `results` of every column (through which rows can be deleted).
std::string ResultsTableSql();
std::string ResultsIndexSql();
// Without `identity`, the view of versions before the identity columns (the
// tests make files of those versions with it).
std::string ResultsViewSql(bool identity = true);
// The unique index that is the table's key, one of ResultsIndexSql.
std::string ResultsKeySql();
// Adds the identity columns and their index to a table of rows of version 5
// or before (ResultsIndexSql makes the index with the others).
std::string AddIdentitySql();
// Adds the numbering column to a results table of version 3.
std::string AddNumberingSql();
// Makes a results table of versions 3 and 4, whose shown columns were
// generated, the table of rows: the generated columns dropped (they take no
// room: no row is rewritten), and the table renamed.
std::string DropDerivedColumnsSql();
// The results table of version 4: every column in it, those a row does not
// store generated (the tests make files of the versions before with it).
std::string GeneratedResultsTableSql(bool identity = false);

}  // namespace qz::store

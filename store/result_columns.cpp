// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_columns.h"

#include <cassert>
#include <cstdio>
#include <vector>

#include "hexagram.h"
#include "settings.h"
#include "text.h"

namespace qz::store {

const std::string& Cp1251CardLetters() {
  static const std::string letters = [] {
    std::string all;
    for (const char* scale : {kRuValencyScale, kRuSuitScale, kEnValencyScale, kEnSuitScale})
      for (const char c : std::string_view(scale))
        if (uint8_t(c) >= 0x80 && all.find(c) == std::string::npos) all += c;
    return all;
  }();
  return letters;
}

namespace {

enum class Kind {
  kStored,
  kDerived,      // always given back exactly by its derivation
  kDerivedKept,  // kept in `kept_<name>` where the derivation differs
  kInternal,     // stored, and not one of the columns a row shows
  kKey,          // stored, made by the store: older versions lack it
  kIdentity,     // likewise, and versions before 6 lack it
};

struct Column {
  std::string name;
  const char* type;
  Kind kind;
};

const char* const kSuitNumbers[4] = {"1", "2", "3", "4"};

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c;
    const auto four = [&c](const char* prefix, const char* type, Kind kind) {
      for (const char* s : kSuitNumbers) c.push_back({std::string(prefix) + s, type, kind});
    };
    c.push_back({"run_id", "INTEGER NOT NULL REFERENCES runs(id)", Kind::kStored});
    c.push_back({"number", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"search_count", "INTEGER", Kind::kStored});
    c.push_back({"permutation", "INTEGER", Kind::kStored});
    c.push_back({"search_number", "INTEGER", Kind::kStored});
    c.push_back({"chain", "TEXT", Kind::kDerivedKept});
    c.push_back({"lf", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"transits", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"f", "TEXT", Kind::kDerivedKept});
    four("h_", "INTEGER", Kind::kStored);
    four("lines_", "TEXT", Kind::kDerived);
    four("h2_", "INTEGER", Kind::kStored);
    four("lines2_", "TEXT", Kind::kDerived);
    c.push_back({"hb", "TEXT", Kind::kDerived});
    c.push_back({"hb2", "TEXT", Kind::kDerived});
    four("p_", "REAL", Kind::kDerived);
    c.push_back({"filtered", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"rejected_by", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"block", "BLOB NOT NULL", Kind::kStored});
    assert(c.size() == size_t(kResultColumnCount));
    c.push_back({"hb_code", "INTEGER", Kind::kInternal});
    c.push_back({"hb2_code", "INTEGER", Kind::kInternal});
    c.push_back({"p_code", "INTEGER", Kind::kInternal});
    c.push_back({"kept_chain", "TEXT", Kind::kInternal});
    c.push_back({"kept_f", "TEXT", Kind::kInternal});
    // Last, where adding it to a table of the version before puts it.
    c.push_back({"numbering", "INTEGER NOT NULL DEFAULT 0", Kind::kKey});
    c.push_back({"tick", "INTEGER", Kind::kIdentity});
    c.push_back({"place", "INTEGER", Kind::kIdentity});
    assert(c.size() == size_t(kColumnCount));
    return c;
  }();
  return columns;
}

// The lines of hexagram `h` ("111011", the first line first), looked up in
// the lines of the 64 hexagrams in the order of their numbers.
std::string LinesOf(const std::string& h) {
  std::string table;
  for (int number = 1; number <= 64; ++number)
    for (const uint8_t line : HexagramLines(number)) table += line ? '1' : '0';
  return "substr('" + table + "', " + h + " * 6 - 5, 6)";
}

// The hex balance marks from their code: "-/+/+/-/=/=".
std::string Balance(const std::string& code) {
  std::string marks;
  int64_t place = 1;
  for (int n = 0; n < kHexagramLines; ++n, place *= 5) {
    if (n > 0) marks += " || '/' || ";
    marks += "CASE " + code + " / " + std::to_string(place) +
             " % 5 WHEN 0 THEN '--' WHEN 1 THEN '-' WHEN 2 THEN '=' WHEN 3 THEN '+' ELSE '++' END";
  }
  return "CASE WHEN " + code + " IS NULL THEN NULL ELSE " + marks + " END";
}

// The weight of suit s (0 to 3) from its code, made as WeightOfCode makes it.
std::string Weight(int s) {
  const std::string a = "(p_code >> " + std::to_string(6 * s) + " & 7)";
  const std::string b = "(p_code >> " + std::to_string(6 * s + 3) + " & 7)";
  std::string thirds = "CASE " + b + " WHEN 0 THEN 1.0", power = "2.0 / 3.0";
  for (int k = 1; k <= 6; ++k, power += " * (2.0 / 3.0)") thirds += " WHEN " + std::to_string(k) + " THEN " + power;
  std::string halves = "CASE " + a + " WHEN 0 THEN 1.0";
  const char* const half[] = {"0.5", "0.25", "0.125", "0.0625", "0.03125", "0.015625"};
  for (int k = 1; k <= 6; ++k) halves += " WHEN " + std::to_string(k) + " THEN " + half[k - 1];
  return "CASE WHEN p_code IS NULL OR " + a + " = 7 THEN NULL ELSE (" + thirds + " END) * (" + halves + " END) END";
}

// The bytes of `text` as an SQL blob literal.
std::string BlobLiteral(std::string_view text) {
  std::string hex = "X'";
  for (const char c : text) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", unsigned(uint8_t(c)));
    hex += digits;
  }
  return hex + "'";
}

// The chain as the chain column shows it, from the block's second line: the
// marks taken out, the letters of the windows-1251 notations made UTF-8
// (ChainOfBlock in result_values.cpp does the same).
std::string ChainOfBlock() {
  const std::string crlf = BlobLiteral("\r\n");
  const std::string rest = "substr(block, instr(block, " + crlf + ") + 2)";
  std::string text = "CAST(substr(" + rest + ", 1, instr(" + rest + ", " + crlf + ") - 1) AS TEXT)";
  // Each replace() wraps the expression so far.
  const auto replace = [&text](const std::string& what, const std::string& by) {
    std::string wrapped = "replace(";
    wrapped += text;
    wrapped += ", " + what + ", '" + by + "')";
    text = std::move(wrapped);
  };
  for (const char* mark : {"<", ">", "[", "]", "!"}) replace(std::string("'") + mark + "'", "");
  for (const char c : Cp1251CardLetters())
    replace("CAST(" + BlobLiteral(std::string(1, c)) + " AS TEXT)", Cp1251ToUtf8(std::string(1, c)));
  return "trim(" + text + ", ' ')";
}

// The fold segments as after "F(n)=" in the block's last line (FoldsOfBlock).
std::string FoldsOfBlock() {
  const std::string from = "substr(block, instr(block, " + BlobLiteral("F(") + "))";
  return "rtrim(CAST(substr(" + from + ", instr(" + from + ", " + BlobLiteral("=") +
         ") + 1) AS TEXT), ' ' || char(13, 10))";
}

std::string Derivation(int column) {
  if (column == kChain) return ChainOfBlock();
  if (column == kF) return FoldsOfBlock();
  if (column >= kLines && column < kLines + 4) return LinesOf(std::string("h_") + kSuitNumbers[column - kLines]);
  if (column >= kLines2 && column < kLines2 + 4) return LinesOf(std::string("h2_") + kSuitNumbers[column - kLines2]);
  if (column == kHb) return Balance("hb_code");
  if (column == kHb2) return Balance("hb2_code");
  if (column >= kP && column < kP + 4) return Weight(column - kP);
  return {};
}

std::string Joined(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
  return list;
}

bool IsShownOnly(const Column& c) { return c.kind == Kind::kDerived || c.kind == Kind::kDerivedKept; }

// What column k shows: its derivation, or the stored column itself.
std::string Shown(size_t k) {
  const Column& c = Columns()[k];
  if (c.kind == Kind::kDerived) return Derivation(int(k));
  if (c.kind == Kind::kDerivedKept) return "coalesce(kept_" + c.name + ", " + Derivation(int(k)) + ")";
  return c.name;
}

std::string TableSql(const char* name, const std::vector<std::string>& definitions) {
  std::string sql = std::string("CREATE TABLE ") + name + " (\n  id INTEGER PRIMARY KEY";
  for (const std::string& d : definitions) sql += ",\n  " + d;
  return sql + "\n)";
}

}  // namespace

std::string ResultColumnNames() {
  std::vector<std::string> names;
  names.reserve(size_t(kResultColumnCount));
  for (int k = 0; k < kResultColumnCount; ++k) names.push_back(Columns()[size_t(k)].name);
  return Joined(names);
}

std::string InsertResultSql(bool keepIds) {
  std::vector<std::string> targets, values;
  if (keepIds) {
    targets.emplace_back("id");
    values.push_back("?" + std::to_string(kColumnCount + 1));
  }
  for (size_t k = 0; k < Columns().size(); ++k) {
    const Column& c = Columns()[k];
    if (IsShownOnly(c)) continue;
    targets.push_back(c.name);
    values.push_back("?" + std::to_string(k + 1));
  }
  return std::string("INSERT INTO main.") + kResultRowsTable + " (" + Joined(targets) + ") VALUES (" + Joined(values) +
         ")";
}

std::string ResultsTableSql() {
  std::vector<std::string> definitions;
  for (const Column& c : Columns())
    if (!IsShownOnly(c)) definitions.push_back(c.name + " " + c.type);
  return TableSql(kResultRowsTable, definitions);
}

std::string GeneratedResultsTableSql(bool identity) {
  std::vector<std::string> definitions;
  for (size_t k = 0; k < Columns().size(); ++k) {
    const Column& c = Columns()[k];
    if (!identity && c.kind == Kind::kIdentity) continue;
    definitions.push_back(c.name + " " + c.type);
    if (IsShownOnly(c)) definitions.back() += " GENERATED ALWAYS AS (" + Shown(k) + ") VIRTUAL";
  }
  return TableSql("results", definitions);
}

// Every column in the order of Columns(), as the results table of the
// versions before showed them: SELECT * gives what it gave.
std::string ResultsViewSql(bool identity) {
  std::vector<std::string> shown{"id"};
  for (size_t k = 0; k < Columns().size(); ++k)
    if (identity || Columns()[k].kind != Kind::kIdentity)
      shown.push_back(IsShownOnly(Columns()[k]) ? Shown(k) + " AS " + Columns()[k].name : Shown(k));
  // A row deleted through the view (as from the table of the versions
  // before) is deleted from the table of rows.
  return "CREATE VIEW results AS SELECT " + Joined(shown) + " FROM " + kResultRowsTable +
         ";\nCREATE TRIGGER results_delete INSTEAD OF DELETE ON results BEGIN DELETE FROM " + kResultRowsTable +
         " WHERE id = old.id; END";
}

std::string DropDerivedColumnsSql() {
  std::string sql;
  for (const Column& c : Columns())
    if (IsShownOnly(c)) sql += "ALTER TABLE results DROP COLUMN " + c.name + "; ";
  return sql + "ALTER TABLE results RENAME TO " + kResultRowsTable;
}

namespace {

// A merge asks, for each result of a seeded run it copies, whether a run of
// the same seed, settings and task holds a result of that identity.
std::string IdentityIndexSql() {
  return std::string("CREATE INDEX results_tick ON ") + kResultRowsTable +
         "(run_id, tick, place) WHERE tick IS NOT NULL;";
}

}  // namespace

// The key of a result (its run, number and numbering) also serves the
// questions by run and number, and the deleting of a run; the other index
// covers the questions asked by L(F), hexagram number and the filter's
// verdict without visiting the rows.
std::string ResultsIndexSql() {
  return ResultsKeySql() +
         ";\n"
         "CREATE INDEX results_lf ON " +
         kResultRowsTable + "(lf, h_1, h_2, h_3, h_4, filtered, rejected_by);\n" + IdentityIndexSql();
}

std::string AddIdentitySql() {
  std::string sql;
  for (const Column& c : Columns())
    if (c.kind == Kind::kIdentity)
      sql += std::string("ALTER TABLE ") + kResultRowsTable + " ADD COLUMN " + c.name + " " + c.type + "; ";
  return sql + IdentityIndexSql();
}

std::string ResultsKeySql() {
  return std::string("CREATE UNIQUE INDEX results_run ON ") + kResultRowsTable + "(run_id, number, numbering)";
}

std::string AddNumberingSql() {
  const Column& c = Columns()[size_t(kNumbering)];
  return "ALTER TABLE results ADD COLUMN " + c.name + " " + c.type;
}

}  // namespace qz::store

#include "result_columns.h"

#include <cassert>
#include <cstdio>
#include <vector>

#include "hexagram.h"
#include "settings.h"
#include "text.h"

namespace qz::store {

namespace {

enum class Kind {
  kStored,
  kDerived,      // always given back exactly by its derivation
  kDerivedKept,  // kept in `kept_<name>` where the derivation differs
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
    c.push_back({"hb", "TEXT", Kind::kDerivedKept});
    c.push_back({"hb2", "TEXT", Kind::kDerivedKept});
    four("p_", "REAL", Kind::kDerivedKept);
    c.push_back({"filtered", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"rejected_by", "INTEGER NOT NULL", Kind::kStored});
    c.push_back({"block", "BLOB NOT NULL", Kind::kStored});
    assert(c.size() == size_t(kResultColumnCount));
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

// Whether line n (1 to 6) of the lines column `lines` is solid; an empty
// column (a suit that is not in use) counts as broken lines.
std::string Solid(const std::string& lines, int n) {
  return "(coalesce(substr(" + lines + ", " + std::to_string(n) + ", 1), '0') = '1')";
}

// The solid lines at line n of the four suits of a set ("lines_", "lines2_").
std::string LineSum(const std::string& set, int n) {
  std::string sum;
  for (const char* s : kSuitNumbers) sum += (sum.empty() ? "" : " + ") + Solid(set + s, n);
  return "(" + sum + ")";
}

// The hex balance marks of a set, as shown: "-/+/+/-/=/=".
std::string Balance(const std::string& set) {
  std::string marks;
  for (int n = 1; n <= 6; ++n) {
    if (n > 1) marks += " || '/' || ";
    marks +=
        "CASE " + LineSum(set, n) + " WHEN 0 THEN '--' WHEN 1 THEN '-' WHEN 2 THEN '=' WHEN 3 THEN '+' ELSE '++' END";
  }
  return "CASE WHEN " + set + "1 IS NULL THEN NULL ELSE " + marks + " END";
}

// The weight of suit s of a set: the product of a factor per line, in the
// order the analysis multiplies them, so that the value is the same double.
std::string Weight(const std::string& set, const char* s) {
  const std::string lines = set + s;
  std::string product = "1.0";
  for (int n = 1; n <= 6; ++n) {
    const std::string solid = Solid(lines, n);
    product += " * CASE " + LineSum(set, n) + " WHEN 0 THEN 0.5 WHEN 4 THEN 0.5 WHEN 1 THEN CASE WHEN " + solid +
               " THEN 1.0 ELSE 2.0 / 3.0 END WHEN 3 THEN CASE WHEN " + solid +
               " THEN 2.0 / 3.0 ELSE 1.0 END ELSE 1.0 END";
  }
  return "CASE WHEN " + lines + " IS NULL THEN NULL ELSE " + product + " END";
}

// The weights are those of the second set when there is one.
std::string WeightOfResult(const char* s) {
  return "CASE WHEN h2_1 IS NOT NULL THEN " + Weight("lines2_", s) + " ELSE " + Weight("lines_", s) + " END";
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
// marks taken out, the letters of the windows-1251 notations made UTF-8.
std::string ChainOfBlock() {
  const std::string crlf = BlobLiteral("\r\n");
  const std::string rest = "substr(block, instr(block, " + crlf + ") + 2)";
  std::string text = "CAST(substr(" + rest + ", 1, instr(" + rest + ", " + crlf + ") - 1) AS TEXT)";
  for (const char* mark : {"<", ">", "[", "]", "!"}) text = "replace(" + text + ", '" + mark + "', '')";
  for (const char* scale : {kRuValencyScale, kRuSuitScale, kEnValencyScale, kEnSuitScale})
    for (const char c : std::string_view(scale))
      if (uint8_t(c) >= 0x80)
        text = "replace(" + text + ", CAST(" + BlobLiteral(std::string(1, c)) + " AS TEXT), '" +
               Cp1251ToUtf8(std::string(1, c)) + "')";
  return "trim(" + text + ", ' ')";
}

// The fold segments as after "F(n)=" in the block's last line.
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
  if (column == kHb) return Balance("lines_");
  if (column == kHb2) return Balance("lines2_");
  if (column >= kP && column < kP + 4) return WeightOfResult(kSuitNumbers[column - kP]);
  return {};
}

std::string Joined(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
  return list;
}

}  // namespace

std::string ResultColumnNames() {
  std::vector<std::string> names;
  for (const Column& c : Columns()) names.push_back(c.name);
  return Joined(names);
}

std::string ResultRowParameters() {
  std::vector<std::string> values;
  for (size_t k = 0; k < Columns().size(); ++k)
    values.push_back("?" + std::to_string(k + 1) + " AS " + Columns()[k].name);
  return "SELECT " + Joined(values);
}

std::string InsertResultsFrom(std::string_view source, bool keepIds) {
  std::vector<std::string> targets, values;
  if (keepIds) targets.push_back("id"), values.push_back("id");
  for (const Column& c : Columns())
    if (c.kind == Kind::kStored) targets.push_back(c.name), values.push_back(c.name);
  for (size_t k = 0; k < Columns().size(); ++k) {
    const Column& c = Columns()[k];
    if (c.kind != Kind::kDerivedKept) continue;
    targets.push_back("kept_" + c.name);
    values.push_back("CASE WHEN " + c.name + " IS (" + Derivation(int(k)) + ") THEN NULL ELSE " + c.name + " END");
  }
  return "INSERT INTO main.results (" + Joined(targets) + ") SELECT " + Joined(values) + " FROM (" +
         std::string(source) + ")";
}

std::string ResultsTableSql() {
  std::vector<std::string> definitions{"id INTEGER PRIMARY KEY"};
  std::vector<std::string> kept;
  for (size_t k = 0; k < Columns().size(); ++k) {
    const Column& c = Columns()[k];
    std::string d = c.name + " " + c.type;
    if (c.kind == Kind::kDerived) d += " GENERATED ALWAYS AS (" + Derivation(int(k)) + ") VIRTUAL";
    if (c.kind == Kind::kDerivedKept) {
      d += " GENERATED ALWAYS AS (coalesce(kept_" + c.name + ", " + Derivation(int(k)) + ")) VIRTUAL";
      kept.push_back("kept_" + c.name + " " + c.type);
    }
    definitions.push_back(std::move(d));
  }
  definitions.insert(definitions.end(), kept.begin(), kept.end());
  std::string sql = "CREATE TABLE results (";
  for (size_t k = 0; k < definitions.size(); ++k) sql += (k ? ",\n  " : "\n  ") + definitions[k];
  return sql + "\n)";
}

// The index by run serves a run's results in order and the deleting of a run;
// the other covers the questions asked by L(F), hexagram number and the
// filter's verdict without visiting the rows.
std::string ResultsIndexSql() {
  return "CREATE INDEX results_run ON results(run_id, number);\n"
         "CREATE INDEX results_lf ON results(lf, h_1, h_2, h_3, h_4, filtered, rejected_by);";
}

}  // namespace qz::store

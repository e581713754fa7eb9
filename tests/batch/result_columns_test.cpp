// SPDX-License-Identifier: GPL-3.0-or-later
// The columns the results view makes against the program's own making of the
// same values: a row stores a code or nothing where the program found that
// the view's derivation gives the value back, so the two must agree exactly,
// value for value.
#include "result_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "hexagram.h"
#include "result_values.h"
#include "sqlite_db.h"
#include "stored_row.h"
#include "test_util.h"

namespace qz {
namespace {

using store::Database;
using store::Statement;

// The table of rows and the results view of the current schema in a file of
// their own.
class Table {
 public:
  Table() {
    EXPECT_TRUE(db.Open(dir_.file("t.db"), true));
    const std::string sql =
        "CREATE TABLE runs (id INTEGER PRIMARY KEY); " + store::ResultsTableSql() + "; " + store::ResultsViewSql();
    EXPECT_TRUE(db.Exec(sql.c_str()));
    EXPECT_TRUE(db.Exec("BEGIN"));
  }
  ~Table() { (void)db.Exec("COMMIT"); }

  // Inserts a row with the block and the stored columns given as SQL values.
  int64_t Insert(std::string_view block, const std::string& columns = "", const std::string& values = "") {
    Statement q;
    EXPECT_TRUE(db.Prepare("INSERT INTO result_rows (run_id, number, lf, transits, filtered, rejected_by, block" +
                               columns + ") VALUES (1, 1, 0, 0, 0, 0, ?1" + values + ")",
                           q));
    q.BindBlob(1, block);
    EXPECT_TRUE(q.Run());
    return db.LastInsertId();
  }

  // Column `column` of row `id`; nullopt when NULL.
  std::optional<std::string> Text(int64_t id, const std::string& column) {
    Statement q;
    EXPECT_TRUE(db.Prepare("SELECT " + column + " FROM results WHERE id = " + std::to_string(id), q));
    Status s;
    EXPECT_TRUE(q.Step(s));
    if (q.IsNull(0)) return std::nullopt;
    return q.String(0);
  }
  std::optional<double> Real(int64_t id, const std::string& column) {
    Statement q;
    EXPECT_TRUE(db.Prepare("SELECT " + column + " FROM results WHERE id = " + std::to_string(id), q));
    Status s;
    EXPECT_TRUE(q.Step(s));
    if (q.IsNull(0)) return std::nullopt;
    return q.Real(0);
  }

  Database db;

 private:
  test::TempDir dir_;
};

// The view has the columns the enums number, in their order: the id, those
// a row shows, then the codes and the kept values.
TEST(ResultColumns, TheTableHasTheColumnsTheEnumsNumber) {
  Table t;
  Statement q;
  ASSERT_TRUE(t.db.Prepare("SELECT name FROM pragma_table_xinfo('results') ORDER BY cid", q));
  std::vector<std::string> names;
  Status s;
  while (q.Step(s)) names.push_back(q.String(0));
  ASSERT_EQ(names.size(), size_t(store::kColumnCount + 1));
  EXPECT_EQ(names[0], "id");
  const struct {
    int column;
    const char* name;
  } expected[] = {{store::kRunId, "run_id"},       {store::kChain, "chain"},          {store::kF, "f"},
                  {store::kH + 3, "h_4"},          {store::kLines2, "lines2_1"},      {store::kHb2, "hb2"},
                  {store::kP + 3, "p_4"},          {store::kBlock, "block"},          {store::kHbCode, "hb_code"},
                  {store::kPCode, "p_code"},       {store::kKeptChain, "kept_chain"}, {store::kKeptF, "kept_f"},
                  {store::kNumbering, "numbering"}};
  for (const auto& e : expected) EXPECT_EQ(names[size_t(e.column) + 1], e.name);
  std::string shown;
  for (int c = 0; c < store::kResultColumnCount; ++c) shown += (c ? ", " : "") + names[size_t(c) + 1];
  EXPECT_EQ(store::ResultColumnNames(), shown);
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every weight code, in every suit: the column is the double WeightOfCode
// makes, and that double is the analysis's product in any order of its
// factors (halving is exact).
TEST(ResultColumns, WeightsFromTheirCodesAreTheAnalysisProducts) {
  Table t;
  for (int64_t a = 0; a <= 6; ++a)
    for (int64_t b = 0; a + b <= 6; ++b) {
      const int64_t code = a + 8 * b;
      const double weight = store::WeightOfCode(code);
      EXPECT_EQ(store::WeightCode(weight), code);
      std::vector<double> factors(size_t(a), 0.5);
      factors.insert(factors.end(), size_t(b), 2.0 / 3.0);
      factors.resize(6, 1.0);
      std::sort(factors.begin(), factors.end());
      do {
        double product = 1.0;
        for (const double f : factors) product *= f;
        EXPECT_TRUE(SameDouble(product, weight)) << a << " halves, " << b << " thirds";
      } while (std::next_permutation(factors.begin(), factors.end()));
      for (int s = 0; s < 4; ++s) {
        int64_t row = 0;
        for (int k = 0; k < 4; ++k) row |= (k == s ? code : 7) << (6 * k);
        const int64_t id = t.Insert("x", ", p_code", ", " + std::to_string(row));
        for (int k = 0; k < 4; ++k) {
          const auto shown = t.Real(id, "p_" + std::to_string(k + 1));
          if (k != s) {
            EXPECT_FALSE(shown);
            continue;
          }
          ASSERT_TRUE(shown);
          EXPECT_TRUE(SameDouble(*shown, weight)) << "code " << code << " suit " << s;
        }
      }
    }
  EXPECT_EQ(store::WeightCode(0.3), std::nullopt);
}

// Every hex balance code: the column shows the marks BalanceOfCode makes,
// and the marks give their code back.
TEST(ResultColumns, HexBalanceFromItsCode) {
  Table t;
  for (int64_t code = 0; code < 15625; ++code) {
    const std::string marks = store::BalanceOfCode(code);
    ASSERT_EQ(store::BalanceCode(marks), code) << marks;
    const int64_t id = t.Insert("x", ", hb_code, hb2_code", ", " + std::to_string(code) + ", NULL");
    ASSERT_EQ(t.Text(id, "hb"), marks);
    ASSERT_EQ(t.Text(id, "hb2"), std::nullopt);
  }
  for (const char* bad : {"", "=/=/=/=/=", "=/=/=/=/=/=/=", "=/=/=/=/=/x", "+++/=/=/=/=/="})
    EXPECT_EQ(store::BalanceCode(bad), std::nullopt) << bad;
}

// The codes the writer counts from a set's lines are those of the marks and
// weights the result shows, read back (BalanceCode, WeightCode), over sets of
// every kind of position: all solid, all broken, one or three of a kind.
TEST(ResultColumns, CodesCountedFromTheLinesAreThoseOfTheShownTexts) {
  std::mt19937 random(20261216);
  for (int k = 0; k < 20000; ++k) {
    HexagramSet set;
    for (auto& row : set.lines)
      for (uint8_t& line : row) line = uint8_t(random() & 1);
    ASSERT_EQ(store::BalanceCodeOf(set), store::BalanceCode(HexBalanceMarks(set))) << HexBalanceMarks(set);
    const auto weights = HexagramWeights(set);
    for (int s = 0; s < 4; ++s) ASSERT_EQ(store::WeightCodeOf(set, s), store::WeightCode(weights[size_t(s)])) << s;
  }
}

// The lines of every hexagram number.
TEST(ResultColumns, LinesFromTheHexagramNumber) {
  Table t;
  for (int h = 1; h <= 64; ++h) {
    std::string lines;
    for (const uint8_t line : HexagramLines(h)) lines += line ? '1' : '0';
    const int64_t id = t.Insert("x", ", h_1, h2_4", ", " + std::to_string(h) + ", " + std::to_string(h));
    EXPECT_EQ(t.Text(id, "lines_1"), lines);
    EXPECT_EQ(t.Text(id, "lines2_4"), lines);
    EXPECT_EQ(t.Text(id, "lines_2"), std::nullopt);
    EXPECT_EQ(HexagramNumber(HexagramLines(h)), h);
  }
}

// The chain and F(n) read from blocks of every shape: where the program's
// reading gives a value, the column gives the same.
TEST(ResultColumns, ChainAndFoldsFromTheBlock) {
  const struct {
    const char* name;
    std::string block;
    const char* chain;  // nullptr: the program reads none
    const char* folds;
  } cases[] = {
      {"plain", "1.\r\n   6\xEF 7\xEF \xD2\xF7 \r\n   F(2)=1:2   \r\n", "6п 7п Тч", "1:2"},
      {"marks", "12.\r\n   <[6\xEF]> <7\xEF! X\xE1> \r\n   P(\xEF) = {0.50};   F(2)=1:2   \r\n", "6п 7п Xб", "1:2"},
      {"English letters", "1.\r\n   6s 7s Ah \r\n   F(3)=1:1:1   \r\n", "6s 7s Ah", "1:1:1"},
      {"no blanks", "1.\r\n   6\xEF\x37\xEF \r\n   F(1)=2   \r\n", "6п7п", "2"},
      {"a letter of no notation", "1.\r\n   6\xA8 7\xEF \r\n   F(1)=2   \r\n", "6\xA8 7п", "2"},
      {"no transits", "1.\r\n   6\xEF 7\xEF \r\n   F(0)=   \r\n", "6п 7п", ""},
      {"no chain line", "1.\r\n   6\xEF 7\xEF ", nullptr, nullptr},
      {"no line at all", "1.", nullptr, nullptr},
  };
  Table t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t id = t.Insert(c.block);
    const std::string chain = store::ChainOfBlock(c.block);
    const std::optional<std::string_view> folds = store::FoldsOfBlock(c.block);
    if (c.chain == nullptr) {
      EXPECT_EQ(chain, "");
    } else {
      EXPECT_EQ(chain, c.chain);
      EXPECT_EQ(t.Text(id, "chain"), chain);
    }
    if (c.folds == nullptr) {
      EXPECT_EQ(folds, std::nullopt);
    } else {
      EXPECT_EQ(folds, c.folds);
      EXPECT_EQ(t.Text(id, "f"), folds);
    }
  }
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_values.h"

#include "result_columns.h"
#include "settings.h"
#include "text.h"

namespace qz::store {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// A mark's index is its digit in the stored code, from 0 for "--" to 4 for "++", so reordering
// these would change what codes already in a table mean.
constexpr std::string_view kMarks[5] = {"--", "-", "=", "+", "++"};
// Rows copied between two looks at the interrupt.
constexpr int64_t kRowsBetweenChecks = 1024;

}  // namespace

// The chain is the block's second line, and the line ends on both sides of it must be there: a
// block cut off before the second one gives an empty chain.
void ChainOfBlock(std::string_view block, std::string& chain) {
  chain.clear();
  const size_t first = block.find(kCrLf);
  if (first == std::string_view::npos) return;
  const std::string_view rest = block.substr(first + 2);
  const size_t end = rest.find(kCrLf);
  if (end == std::string_view::npos) return;
  for (const char c : rest.substr(0, end)) {
    if (std::string_view("<>[]!").find(c) != std::string_view::npos) continue;
    if (Cp1251CardLetters().find(c) != std::string::npos)
      AppendAsUtf8(chain, std::string_view(&c, 1));
    else
      chain += c;
  }
  // The indent, and blanks between the cards and the marks at either end.
  const size_t last = chain.find_last_not_of(' ');
  chain.resize(last == std::string::npos ? 0 : last + 1);
  chain.erase(0, chain.find_first_not_of(' '));
}

std::string ChainOfBlock(std::string_view block) {
  std::string chain;
  ChainOfBlock(block, chain);
  return chain;
}

// Takes what follows the first '=' after "F(", up to the end of the block, less blanks and line
// ends. The result points into the block, which must outlive it. An '=' with nothing behind it
// gives an empty view, not nullopt.
std::optional<std::string_view> FoldsOfBlock(std::string_view block) {
  const size_t from = block.find("F(");
  if (from == std::string_view::npos) return std::nullopt;
  const std::string_view rest = block.substr(from);
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view folds = rest.substr(equals + 1);
  const size_t end = folds.find_last_not_of(" \r\n");
  return end == std::string_view::npos ? std::string_view() : folds.substr(0, end + 1);
}

// The first mark is the lowest digit: "-/+/+/-/=/=" has the digits 1, 3, 3, 1, 2, 2 and gives 1 +
// 15 + 75 + 125 + 1250 + 6250 = 7716.
std::optional<int64_t> BalanceCode(std::string_view marks) {
  int64_t code = 0, place = 1;
  for (int n = 0; n < kHexagramLines; ++n, place *= 5) {
    // The last mark takes all that remains, so a further mark or trailing text matches nothing and
    // is refused.
    const size_t end = n < kHexagramLines - 1 ? marks.find('/') : marks.size();
    if (end == std::string_view::npos) return std::nullopt;
    int sum = 0;
    while (sum < 5 && kMarks[sum] != marks.substr(0, end)) ++sum;
    if (sum == 5) return std::nullopt;
    code += sum * place;
    marks.remove_prefix(n < 5 ? end + 1 : end);
  }
  return code;
}

std::string BalanceOfCode(int64_t code) {
  std::string marks;
  for (int n = 0; n < kHexagramLines; ++n, code /= 5) {
    if (n > 0) marks += '/';
    marks += kMarks[code % 5];
  }
  return marks;
}

// The thirds first, then the halves: halving is exact, so the product is the
// one the analysis makes line by line, whatever the order of its factors.
double WeightOfCode(int64_t code) {
  double weight = 1.0;
  // Code 10 holds a = 2 and b = 1: 2/3 halved twice, about 0.1667.
  for (int64_t b = code >> 3 & 7; b > 0; --b) weight = weight * (2.0 / 3.0);
  for (int64_t a = code & 7; a > 0; --a) weight = weight * 0.5;
  return weight;
}

std::optional<int64_t> WeightCode(double weight) {
  // The doubles are compared exactly, so a weight rounded to a few decimals finds no code. With a
  // at most 6, no weight gets the code 7, which is kept for none.
  for (int64_t a = 0; a <= 6; ++a)
    for (int64_t b = 0; a + b <= 6; ++b)
      if (WeightOfCode(a + 8 * b) == weight) return a + 8 * b;
  return std::nullopt;
}

std::string BindStoredForm(Statement& q, const ShownValues& v) {
  const auto at = [](int column) { return column + 1; };
  if (ChainOfBlock(v.block) != v.chain) q.BindText(at(kKeptChain), v.chain);
  // Where the block gives nullopt, even an empty F(n) differs from it and is kept.
  if (FoldsOfBlock(v.block) != v.f) q.BindText(at(kKeptF), v.f);
  const std::optional<std::string_view>* balances[2] = {&v.hb, &v.hb2};
  for (int set = 0; set < 2; ++set) {
    const std::optional<std::string_view>& marks = *balances[set];
    if (!marks) continue;
    const auto code = BalanceCode(*marks);
    if (!code) return "its hex balance '" + std::string(*marks) + "' is none the program writes";
    q.Bind(at(set ? kHb2Code : kHbCode), *code);
  }
  int64_t code = 0;
  bool any = false;
  for (int s = 0; s < kMaxSuits; ++s) {
    std::optional<int64_t> piece;
    if (v.p[s]) {
      piece = WeightCode(*v.p[s]);
      if (!piece) return "its weight " + std::to_string(*v.p[s]) + " is none the program computes";
      any = true;
    }
    // With four suits and only the first weighted, at 0.5, the pieces 1, 7, 7, 7 give 1 + 448 +
    // 28672 + 1835008 = 1864129.
    code |= piece.value_or(7) << (6 * s);
  }
  if (any) q.Bind(at(kPCode), code);
  return {};
}

Status CopyResultRows(Statement& read, int first, Statement& insert, std::optional<int64_t> runId, bool keepIds,
                      const std::string& source, const std::atomic<bool>* interrupt, int64_t& copied,
                      const RowIdentity* identity) {
  Status s;
  Numbering numbering;
  int64_t seen = 0;
  while (read.Step(s)) {
    // Taken before a row can be left out: of the numbers 8, 2, 5 with the 8 skipped, 2 and 5 still
    // get numbering 1.
    const int64_t numbered = numbering.Next(read.Int(first + kRunId), read.Int(first + kNumber));
    if (identity && !read.IsNull(first + kResultColumnCount)) {
      const int64_t tick = read.Int(first + kResultColumnCount), place = read.Int(first + kResultColumnCount + 1);
      if (identity->present && identity->present(tick, place, s)) {
        ++*identity->skipped;
        // Rows left out count too, so a long stretch of them can still be interrupted.
        if (++seen % kRowsBetweenChecks == 0 && interrupt && interrupt->load()) break;
        continue;
      }
      if (!s) return s;
      insert.Bind(kTick + 1, tick);
      insert.Bind(kPlace + 1, place);
    }
    ++seen;
    for (int c = 0; c < kResultColumnCount; ++c) insert.BindColumn(c + 1, read, first + c);
    insert.Bind(kNumbering + 1, numbered);
    // Must come after the loop above, which has just bound the source's own run to this parameter.
    if (runId) insert.Bind(kRunId + 1, *runId);
    if (keepIds) insert.BindColumn(kColumnCount + 1, read, first - 1);
    const auto text = [&](int column) {
      return read.IsNull(first + column) ? std::string() : read.String(first + column);
    };
    // ShownValues holds only views of text, so these strings must live until BindStoredForm is
    // done.
    const std::string block = text(kBlock), chain = text(kChain), f = text(kF), hb = text(kHb), hb2 = text(kHb2);
    ShownValues v{block, chain, f, {}, {}, {}};
    if (!read.IsNull(first + kHb)) v.hb = hb;
    if (!read.IsNull(first + kHb2)) v.hb2 = hb2;
    for (int p = 0; p < kMaxSuits; ++p)
      if (!read.IsNull(first + kP + p)) v.p[p] = read.Real(first + kP + p);
    if (const std::string refused = BindStoredForm(insert, v); !refused.empty()) {
      insert.Reset();
      return Status::FailMessage(source, "result " + std::to_string(read.Int(first + kNumber)) + " of run " +
                                             std::to_string(read.Int(first + kRunId)) +
                                             " cannot be stored: " + refused);
    }
    if (s = insert.Run(); !s) return s;
    ++copied;
    // Stopping here is no failure: the row is in and the status still good, so a caller has to
    // look at the interrupt itself to know the copy is partial.
    if (seen % kRowsBetweenChecks == 0 && interrupt && interrupt->load()) break;
  }
  return s;
}

}  // namespace qz::store

// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_stats_csv.h"

#include <string_view>

namespace qz {

namespace {

// A field quoted when it holds a comma, a quote or a line break.
void AppendField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // A quote inside a quoted field is doubled, so a"b goes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Only row and column pass through AppendField. The chart name is written as it stands, so it must
// hold no comma, quote or line break.
void AppendRow(std::string& out, std::string_view chart, std::string_view row, std::string_view column, int64_t count) {
  out += chart;
  out += ',';
  AppendField(out, row);
  out += ',';
  AppendField(out, column);
  out += ',';
  out += std::to_string(count);
  out += "\r\n";
}

// The letter is cut out before the conversion: k counts bytes, and a byte is a letter only in
// windows-1251, while a Cyrillic letter takes two bytes in UTF-8.
std::string Letter(const Text& letters, size_t k) { return Cp1251ToUtf8(std::string_view(letters).substr(k, 1)); }

// Writes a row for every suit and column, zero counts included. With rankColumns the labels are
// rank letters and only the ranks in s.ranks are written, so there may be no more than N of them;
// otherwise all N columns go out, numbered from 1, so counts[row][8] is column 9.
template <size_t N>
void AppendPerSuit(std::string& out, std::string_view chart, const RunStats& s,
                   const std::array<std::array<int64_t, N>, kStatsSuits>& counts, bool rankColumns) {
  for (size_t row = 0; row < s.suits.size(); ++row) {
    const std::string suit = Letter(s.suits, row);
    const size_t columns = rankColumns ? s.ranks.size() : N;
    for (size_t k = 0; k < columns; ++k)
      AppendRow(out, chart, suit, rankColumns ? Letter(s.ranks, k) : std::to_string(k + 1), counts[row][k]);
  }
}

}  // namespace

std::string RunStatsCsv(const RunStats& s) {
  std::string out = "chart,row,column,count\r\n";
  AppendRow(out, "results", "", "all", s.results);
  AppendRow(out, "results", "", "passed", s.passed);
  // Zero counts are left out, and the index itself is the column: lf[3] = 5 gives "lf,,3,5".
  for (size_t n = 0; n < s.lf.size(); ++n)
    if (s.lf[n] != 0) AppendRow(out, "lf", "", std::to_string(n), s.lf[n]);
  AppendRow(out, "tries", "", "chains", s.chains);
  AppendRow(out, "tries", "", "total", s.chainTries);
  AppendRow(out, "tries", "", "min", s.triesMin);
  AppendRow(out, "tries", "", "max", s.triesMax);
  for (int b = 0; b < kTriesBins; ++b)
    if (s.triesBins[size_t(b)] != 0)
      AppendRow(out, "tries", "", std::to_string(TriesBinFirst(b)) + "-" + std::to_string(TriesBinLast(b)),
                s.triesBins[size_t(b)]);
  AppendRow(out, "hexagrams", "", "results", s.hexagramResults);
  AppendPerSuit(out, "hexagrams", s, s.hexagrams, false);
  AppendRow(out, "hexagrams2", "", "results", s.secondSetResults);
  AppendPerSuit(out, "hexagrams2", s, s.hexagrams2, false);
  AppendPerSuit(out, "static", s, s.staticCards, true);
  // Only the conditions that were switched on: an off one rejects nothing.
  static constexpr const char* kConditions[kFilterConditions] = {"transits", "smPattern", "hexBalance"};
  // Bit c of conditionsOn, kConditions[c] and rejectedBy[c] belong together, so the names must
  // keep the order of the bits. With conditionsOn = 5 the transits and hexBalance rows are written
  // and smPattern is not.
  for (int c = 0; c < kFilterConditions; ++c)
    if ((s.conditionsOn >> c) & 1U) AppendRow(out, "rejected", "", kConditions[c], s.rejectedBy[size_t(c)]);
  return out;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_stats_json.h"

#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

#include "file_io.h"

namespace qz {

namespace {

// Writes a quoted JSON string. Bytes from 0x80 up pass unchanged, so the text must already be
// UTF-8; the cast to unsigned char keeps them from counting as control characters where char is
// signed.
void AppendString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendKey(std::string& out, std::string_view key) {
  AppendString(out, key);
  out += ": ";
}

// Ends in a comma, so another member must follow in the same object. The indent before the key is
// left to the caller.
void AppendMember(std::string& out, std::string_view key, int64_t value) {
  AppendKey(out, key);
  out += std::to_string(value);
  out += ",\n";
}

// Letter k of a windows-1251 row or column label, as UTF-8.
std::string Letter(const Text& letters, size_t k) { return Cp1251ToUtf8(std::string_view(letters).substr(k, 1)); }

// An array of one-letter strings, "[]" when there are no letters. Like AppendMember it leaves a
// comma behind it.
void AppendLetters(std::string& out, std::string_view key, const Text& letters) {
  AppendKey(out, key);
  out += '[';
  for (size_t k = 0; k < letters.size(); ++k) {
    if (k) out += ", ";
    AppendString(out, Letter(letters, k));
  }
  out += "],\n";
}

// Writes the first n counts but stops at N, so a larger n cannot read past the array. Zeros are
// kept, because a count's place in the list is its only label: 4, 0, 7 gives [4,0,7].
template <size_t N>
void AppendList(std::string& out, const std::array<int64_t, N>& counts, size_t n) {
  out += '[';
  for (size_t k = 0; k < n && k < N; ++k) {
    if (k) out += ',';
    out += std::to_string(counts[k]);
  }
  out += ']';
}

// {"suit letter": [counts], ...} for the suit rows in use.
template <size_t N>
void AppendPerSuit(std::string& out, std::string_view key, const RunStats& s,
                   const std::array<std::array<int64_t, N>, kStatsSuits>& counts, size_t columns) {
  AppendKey(out, key);
  out += "{";
  for (size_t row = 0; row < s.suits.size(); ++row) {
    // The comma goes before every row but the first, so that none is left after the last one.
    out += row ? ",\n    " : "\n    ";
    AppendKey(out, Letter(s.suits, row));
    AppendList(out, counts[row], columns);
  }
  out += "\n  },\n";
}

}  // namespace

// The text is built front to back. The members up to "tries" and the hexagram tables each leave a
// comma behind them; "rejected" is written in every case and leaves none, so the object can either
// close after it or go on with "run".
std::string RunStatsJson(const RunStats& s, const StatsRunInfo* run) {
  std::string out = "{\n  ";
  AppendMember(out, "format", 1);
  out += "  ";
  AppendMember(out, "results", s.results);
  out += "  ";
  AppendMember(out, "passed", s.passed);
  out += "  ";
  AppendLetters(out, "suits", s.suits);
  out += "  ";
  AppendLetters(out, "ranks", s.ranks);

  out += "  ";
  AppendKey(out, "lf");
  out += '{';
  // The flag decides on the comma, not n, since zero counts are skipped: with counts only at 2 and
  // 5 the first key written is "2", and it must have no comma before it.
  bool first = true;
  for (size_t n = 0; n < s.lf.size(); ++n) {
    if (s.lf[n] == 0) continue;
    if (!first) out += ", ";
    first = false;
    AppendKey(out, std::to_string(n));
    out += std::to_string(s.lf[n]);
  }
  out += "},\n";

  out += "  ";
  AppendKey(out, "tries");
  out += "{\n    ";
  AppendMember(out, "chains", s.chains);
  out += "    ";
  AppendMember(out, "total", s.chainTries);
  out += "    ";
  AppendMember(out, "min", s.triesMin);
  out += "    ";
  AppendMember(out, "max", s.triesMax);
  out += "    ";
  AppendKey(out, "bins");
  out += '[';
  first = true;
  for (int b = 0; b < kTriesBins; ++b) {
    if (s.triesBins[size_t(b)] == 0) continue;
    out += first ? "\n      " : ",\n      ";
    first = false;
    out += "{\"from\": " + std::to_string(TriesBinFirst(b)) + ", \"to\": " + std::to_string(TriesBinLast(b)) +
           ", \"count\": " + std::to_string(s.triesBins[size_t(b)]) + "}";
  }
  // With no bin written the list closes at once as "[]"; otherwise the bracket gets a line of its
  // own. The bins are the last member of "tries", so its brace closes here too.
  out += first ? "]\n  },\n" : "\n    ]\n  },\n";

  out += "  ";
  AppendMember(out, "hexagramResults", s.hexagramResults);
  out += "  ";
  AppendPerSuit(out, "hexagrams", s, s.hexagrams, kHexagrams);
  out += "  ";
  AppendMember(out, "secondSetResults", s.secondSetResults);
  out += "  ";
  AppendPerSuit(out, "hexagrams2", s, s.hexagrams2, kHexagrams);
  out += "  ";
  // Only as many columns as there are ranks in use, in the order of the "ranks" letters above,
  // which label them.
  AppendPerSuit(out, "static", s, s.staticCards, s.ranks.size());

  out += "  ";
  AppendKey(out, "rejected");
  // Only the conditions switched on, so that one that is off (absent) is told
  // from one that rejected nothing (0).
  out += '{';
  // The mask comes from the pair but the count from its index, so the pairs must stand in the
  // order of rejectedBy.
  const std::pair<uint8_t, const char*> conditions[] = {
      {kRejectedByTransits, "transits"}, {kRejectedBySmPattern, "smPattern"}, {kRejectedByHexBalance, "hexBalance"}};
  first = true;
  for (size_t c = 0; c < std::size(conditions); ++c) {
    if ((s.conditionsOn & conditions[c].first) == 0) continue;
    // The separator carries the opening quote of the key. The names are plain literals and need no
    // escaping.
    out += first ? "\"" : ", \"";
    first = false;
    out += std::string(conditions[c].second) + "\": " + std::to_string(s.rejectedBy[c]);
  }
  out += '}';

  // The comma that "rejected" did not leave is written here, so it appears only when "run"
  // follows.
  if (run) {
    out += ",\n  ";
    AppendKey(out, "run");
    out += "{";
    AppendKey(out, "task");
    AppendString(out, run->task);
    // An empty seed leaves out "firstTick" as well, which has a meaning only with a seed. The
    // members after it bring their own comma, so the object is well formed either way.
    if (!run->seed.empty()) {
      out += ", ";
      AppendKey(out, "seed");
      AppendString(out, run->seed);
      out += ", \"firstTick\": " + std::to_string(run->firstTick);
    }
    out += ", \"ticks\": " + std::to_string(run->ticks) + ", \"tries\": " + std::to_string(run->tries);
    char seconds[40];
    std::snprintf(seconds, sizeof seconds, "%.3f", run->seconds);
    out += ", \"seconds\": ";
    out += seconds;
    out += ", \"finished\": ";
    out += run->finished ? "true" : "false";
    // A run that is not directed has none of these four members, rather than zeros.
    if (run->directed)
      out += ", \"mode\": \"Directed\", \"clusters\": " + std::to_string(run->clusters) +
             ", \"ending\": " + std::to_string(run->ending) + ", \"faults\": " + std::to_string(run->faults);
    out += "}";
  }
  out += "\n}\n";
  return out;
}

// The whole text is built in memory before ReplaceFile gets it, and the outcome of that call is
// returned unchanged.
Status WriteRunStatsJson(const std::string& path, const RunStats& stats, const StatsRunInfo* run) {
  return ReplaceFile(path, RunStatsJson(stats, run));
}

}  // namespace qz

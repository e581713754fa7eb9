// SPDX-License-Identifier: GPL-3.0-or-later
// The run's statistics against the results read back from the logs of a
// seeded run, with a reader of the log text of its own.
#include "run_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine.h"
#include "filter.h"
#include "pattern_search.h"
#include "run_control.h"
#include "run_stats_csv.h"
#include "run_stats_json.h"
#include "test_util.h"

namespace qz {
namespace {

using test::ReadFile;
using test::TempDir;

// One result block of a log, as its text shows it.
struct LoggedResult {
  // Not unique within a log: once clearing at the threshold restarts the numbering, the same
  // number heads a later block again.
  int64_t number = 0;
  int lf = 0;
  std::vector<std::pair<int, int>> staticCards;  // (suit row, rank column)
  std::vector<std::pair<int, int>> mobileCards;
  std::vector<int> hexagrams;   // per suit row, from the H line; empty without it
  std::vector<int> hexagrams2;  // from the H2 line; empty without it
  // Holds six characters when the line has six marks, with "." for a position that is not
  // balanced. An HB2 line overwrites what the HB line gave, so the balance condition is judged on
  // the second set where there is one.
  std::string balance;          // the marks of the last HB line, "=" per balanced position
};

// Splits at each CR LF. Blank lines stay as empty strings, and text after the last CR LF is
// dropped: "a\r\n\r\nb" gives "a" and "".
std::vector<std::string> Lines(const std::string& log) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(log.substr(from, end - from));
  return lines;
}

// All or nothing: one suit without its key empties the whole list, so a caller can take "empty" as
// "no such line". The bracket is part of the key, so the prefix "H" does not match "H2(".
std::vector<int> Hexagrams(const std::string& line, const std::string& prefix, const Text& suits) {
  std::vector<int> numbers;
  for (const char suit : suits) {
    const std::string key = prefix + "(" + suit + ")=#";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    // stoi stops at the first character that is no digit, so whatever follows the number on the
    // line does no harm.
    numbers.push_back(std::stoi(line.substr(at + key.size())));
  }
  return numbers;
}

// The six marks between "HB...:(" and ")", each "=" or not.
std::string Balance(const std::string& line) {
  const size_t open = line.find(":(");
  const size_t close = line.find(')', open);
  std::string marks, balance;
  // The added slash ends the last mark like the others, so the loop needs no case for the tail:
  // "=/x/=" becomes "=/x/=/" and yields "=.=".
  std::string inside = line.substr(open + 2, close - open - 2) + "/";
  for (size_t from = 0, slash; (slash = inside.find('/', from)) != std::string::npos; from = slash + 1)
    balance += inside.substr(from, slash - from) == "=" ? '=' : '.';
  return balance;
}

// Blocks of a log written with the static elements in brackets.
std::vector<LoggedResult> ReadLog(const std::string& log, const Engine& e) {
  // A line that begins with a digit opens a block, and each other line adds to the block opened
  // last. The text must therefore begin with a number line, and a chain line must not begin with a
  // digit.
  std::vector<LoggedResult> results;
  const Text& suits = e.deck.suitsInUse;
  const Text& ranks = e.settings.rankLetters;
  for (const std::string& line : Lines(log)) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      results.emplace_back().number = std::stoll(line);
      continue;
    }
    LoggedResult& r = results.back();
    // The H numbers and the HB marks are read from one and the same line. "HB:(" does not occur in
    // "HB2:(", so the two kinds of line cannot be confused.
    if (line.find("HB:(") != std::string::npos) {
      r.hexagrams = Hexagrams(line, "H", suits);
      r.balance = Balance(line);
    } else if (line.find("HB2:(") != std::string::npos) {
      r.hexagrams2 = Hexagrams(line, "H2", suits);
      r.balance = Balance(line);
    } else if (const size_t f = line.find("F("); f != std::string::npos && line.find("P") != std::string::npos) {
      r.lf = std::stoi(line.substr(f + 2));
    } else {
      // The chain line: cards between blanks, "[..]" static, "<" and ">" around segments.
      std::string token;
      // The added blank flushes the last card, which would otherwise stay in the token at the end
      // of the line.
      for (const char c : line + " ") {
        if (c != ' ') {
          if (c != '<' && c != '>') token += c;
          continue;
        }
        // Several blanks in a row, or a segment sign standing alone, leave nothing to store.
        if (token.empty()) continue;
        const bool isStatic = token.front() == '[';
        // A card is two chars, rank before suit, while the pair is stored suit first: with ranks
        // "67" and suits "пб", "[7п]" becomes the static card (0, 1).
        const std::string card = isStatic ? token.substr(1, 2) : token;
        const int suit = int(suits.find(card[1])), rank = int(ranks.find(card[0]));
        (isStatic ? r.staticCards : r.mobileCards).emplace_back(suit, rank);
        token.clear();
      }
    }
  }
  return results;
}

// What the switched-on filter conditions say of a logged result.
uint8_t Rejections(const Engine& e, const LoggedResult& r) {
  // Works from the logged text alone, as a check on the engine's own filter. It goes through all
  // conditions without stopping at the first that fails, so one result can carry several bits.
  uint8_t rejected = 0;
  if (e.settings.transitFilterOn != 0 && r.lf > e.settings.transitLimit) rejected |= kRejectedByTransits;
  if (e.settings.smFilterOn != 0) {
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k < 12; ++k) {
        // 0 asks nothing of the card, 1 wants it static, and other values want it mobile. A single
        // unmet cell is enough to reject.
        const uint8_t cell = e.settings.smPattern[s][k];
        if (cell == 0) continue;
        const auto& wanted = cell == 1 ? r.staticCards : r.mobileCards;
        if (std::find(wanted.begin(), wanted.end(), std::pair(s, k)) == wanted.end()) rejected |= kRejectedBySmPattern;
      }
  }
  // Only the positions set to 1 must be balanced. The block needs its six marks here, since they
  // are indexed without a look at the length.
  if (e.settings.hexBalanceFilterOn != 0)
    for (size_t n = 0; n < 6; ++n)
      if (e.settings.hexBalanceLines[n] == 1 && r.balance[n] != '=') rejected |= kRejectedByHexBalance;
  return rejected;
}

struct StatsRun {
  TempDir dir;
  Engine e;
  RunStatsSink sink;
  ResultSinks::Registration joined;
  std::vector<int64_t> chainTries;  // tries of each converged tick, since the previous one
  int64_t convergedTicks = 0;

  explicit StatsRun(uint64_t seed) {
    e.paths = Paths::In(dir.path().string());
    e.SeedRun(seed);
    e.settings.shuffleDepth = 40;
    e.settings.markStatic = 2;
    e.settings.markTransits = 1;
    e.settings.autosaveAll = 1;
    e.settings.autosaveFiltered = 1;
    e.settings.clearAtThreshold = 0;
    e.task = "** ";
    sink.Reset(e.settings, e.deck, e.run);
    joined = e.resultSinks.Add(sink);
  }

  void Run(int ticks) {
    e.StartRun();
    int64_t tries = 0;
    for (int t = 0; t < ticks; ++t) {
      const TickOutcome outcome = e.RunGeneratorTick();
      ASSERT_TRUE(outcome.ran);
      tries += outcome.tries;
      if (!outcome.converged) continue;
      ++convergedTicks;
      chainTries.push_back(tries);
      tries = 0;
    }
    e.StopRun();
  }

  // Reads the whole log, so after a second Run the blocks of the first are in it too.
  std::vector<LoggedResult> Logged() const { return ReadLog(ReadFile(e.paths.allLog), e); }
};

// Every count of the statistics, from the logged results.
void ExpectCountsOf(const StatsRun& run, const std::vector<LoggedResult>& logged) {
  const Engine& e = run.e;
  const RunStats& s = run.sink.stats();
  RunStats want;
  for (const LoggedResult& r : logged) {
    ++want.results;
    const uint8_t rejected = Rejections(e, r);
    if (rejected == 0) ++want.passed;
    // Condition c is bit 1 << c. A result with bits 0 and 2 set counts under both conditions, so
    // the rejections can add up to more than the results that did not pass.
    for (int c = 0; c < kFilterConditions; ++c)
      if (rejected & (1 << c)) ++want.rejectedBy[size_t(c)];
    ++want.lf[size_t(r.lf)];
    for (const auto& [suit, rank] : r.staticCards) ++want.staticCards[size_t(suit)][size_t(rank)];
    if (!r.hexagrams.empty()) ++want.hexagramResults;
    if (!r.hexagrams2.empty()) ++want.secondSetResults;
    // Hexagrams are numbered from 1 in the log and counted from index 0: number 64 goes to index
    // 63.
    for (size_t k = 0; k < r.hexagrams.size(); ++k) ++want.hexagrams[k][size_t(r.hexagrams[k] - 1)];
    for (size_t k = 0; k < r.hexagrams2.size(); ++k) ++want.hexagrams2[k][size_t(r.hexagrams2[k] - 1)];
  }
  EXPECT_EQ(s.results, want.results);
  EXPECT_EQ(s.passed, want.passed);
  // The filtered log is a witness that does not depend on Rejections().
  EXPECT_EQ(s.passed, test::WholeBlocks(ReadFile(e.paths.filteredLog)));
  EXPECT_EQ(s.lf, want.lf);
  EXPECT_EQ(s.staticCards, want.staticCards);
  EXPECT_EQ(s.hexagramResults, want.hexagramResults);
  EXPECT_EQ(s.secondSetResults, want.secondSetResults);
  EXPECT_EQ(s.hexagrams, want.hexagrams);
  EXPECT_EQ(s.hexagrams2, want.hexagrams2);
  EXPECT_EQ(s.rejectedBy, want.rejectedBy);
  EXPECT_EQ(s.suits, e.deck.suitsInUse);
  EXPECT_EQ(s.ranks, e.settings.rankLetters);
}

void ExpectTries(const RunStats& s, const std::vector<int64_t>& chains) {
  // The minimum and maximum below are dereferenced, which an empty list would not allow.
  ASSERT_FALSE(chains.empty());
  EXPECT_EQ(s.chains, int64_t(chains.size()));
  int64_t total = 0;
  std::array<int64_t, kTriesBins> bins{};
  for (const int64_t t : chains) {
    total += t;
    // Finds the power of two at or below t: for 20 the steps 2, 4, 8 and 16 are passed and 32 is
    // not, so the bin is 4, for 16 to 31. Nothing is capped at the last bin, so t must stay below
    // 2 to the power kTriesBins.
    int bin = 0;
    while (int64_t(2) << bin <= t) ++bin;
    ++bins[size_t(bin)];
  }
  EXPECT_EQ(s.chainTries, total);
  EXPECT_EQ(s.triesMin, *std::min_element(chains.begin(), chains.end()));
  EXPECT_EQ(s.triesMax, *std::max_element(chains.begin(), chains.end()));
  EXPECT_EQ(s.triesBins, bins);
}

TEST(RunStatsTest, CountsMatchTheLoggedResultsWithEveryFilterOn) {
  StatsRun run(11);
  Settings& st = run.e.settings;
  st.transitFilterOn = 1;
  // The limit itself passes: 14 transits are accepted, 15 are rejected.
  st.transitLimit = 14;
  st.smFilterOn = 1;
  st.smPattern[0][0] = 1;  // the first card of the first suit static
  st.smPattern[2][8] = 2;  // the last rank of the third suit mobile
  st.hexBalanceFilterOn = 1;
  st.hexBalanceLines[2] = 1;
  st.hexBalanceLines[4] = 1;
  run.Run(800);
  const auto logged = run.Logged();
  ASSERT_GT(logged.size(), 300U);
  ExpectCountsOf(run, logged);
  ExpectTries(run.sink.stats(), run.chainTries);
  const RunStats& s = run.sink.stats();
  // The fixture is one where every condition rejects some results and passes others.
  for (int c = 0; c < kFilterConditions; ++c) {
    EXPECT_GT(s.rejectedBy[size_t(c)], 0) << "condition " << c;
    EXPECT_LT(s.rejectedBy[size_t(c)], s.results) << "condition " << c;
  }
  // Some results have a second set and some have none, so both forms of a block are compared.
  EXPECT_GT(s.secondSetResults, 0);
  EXPECT_LT(s.secondSetResults, s.results);
}

TEST(RunStatsTest, WithoutTheLineAssignmentNoHexagramIsCounted) {
  StatsRun run(3);
  run.e.deck.lineAssignmentValid = 0;
  run.e.settings.smFilterOn = 0;
  run.Run(200);
  const auto logged = run.Logged();
  ASSERT_FALSE(logged.empty());
  ExpectCountsOf(run, logged);
  // Equal counts alone would not show this: it pins the zero itself, whatever the reader found.
  EXPECT_EQ(run.sink.stats().hexagramResults, 0);
  EXPECT_EQ(run.sink.stats().rejectedBy, (std::array<int64_t, 3>{}));
}

// The results of one pattern search share one converged chain and its tries.
TEST(RunStatsTest, PatternSearchResultsCountOnceForTheirChain) {
  StatsRun run(7);
  Settings& st = run.e.settings;
  st.patternSearchOn = 1;
  st.smPattern[0][1] = 1;
  st.smPattern[1][1] = 2;
  st.smPattern[0][4] = 2;
  run.e.smColumns = CompactSmPattern(run.e.settings, run.e.deck);
  run.Run(60);
  const auto logged = run.Logged();
  ASSERT_GT(int64_t(logged.size()), run.convergedTicks);
  ExpectCountsOf(run, logged);
  ExpectTries(run.sink.stats(), run.chainTries);
}

// Clearing the lists at the RN threshold resets CN: the chain whose result
// cleared them is not measured, every result is still counted.
TEST(RunStatsTest, ThresholdClearingKeepsTheCountsAndSkipsOneChain) {
  StatsRun run(5);
  run.e.settings.smFilterOn = 0;
  run.e.settings.clearAtThreshold = 1;
  run.e.settings.clearThreshold = 25;
  run.Run(400);
  const auto logged = run.Logged();
  ExpectCountsOf(run, logged);
  // The result numbered clearThreshold + 1 cleared the lists.
  std::vector<int64_t> measured;
  // Walks along with the results, which works because each converged tick logs one result here.
  // Number 26 is the one that clears, so its chain is left out of the expected tries but still
  // takes up its place in chainTries.
  size_t chain = 0;
  int clearings = 0;
  for (const LoggedResult& r : logged) {
    if (r.number == run.e.settings.clearThreshold + 1)
      ++clearings;
    else
      measured.push_back(run.chainTries[chain]);
    ++chain;
  }
  // Several clearings, so that measuring is seen to resume after each.
  ASSERT_GE(clearings, 3);
  ExpectTries(run.sink.stats(), measured);
}

TEST(RunStatsTest, ResetStartsAgainFromTheEngineAsItIs) {
  StatsRun run(9);
  run.e.settings.smFilterOn = 0;
  run.Run(150);
  ASSERT_GT(run.sink.stats().results, 0);
  run.sink.Reset(run.e.settings, run.e.deck, run.e.run);
  const RunStats& s = run.sink.stats();
  EXPECT_EQ(s.results, 0);
  EXPECT_EQ(s.chains, 0);
  EXPECT_EQ(s.lf, (RunStats{}.lf));
  EXPECT_EQ(s.hexagrams, (RunStats{}.hexagrams));
  EXPECT_EQ(s.suits, run.e.deck.suitsInUse);

  // CN goes on from where it was: the tries are measured from there.
  const std::string before = ReadFile(run.e.paths.allLog);
  run.chainTries.clear();
  run.Run(150);
  std::vector<LoggedResult> after = ReadLog(ReadFile(run.e.paths.allLog).substr(before.size()), run.e);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(s.results, int64_t(after.size()));
  RunStats lf;
  for (const LoggedResult& r : after) ++lf.lf[size_t(r.lf)];
  EXPECT_EQ(s.lf, lf.lf);
  ExpectTries(s, run.chainTries);
}

TEST(RunStatsTest, TriesBinsCoverEveryCount) {
  struct Case {
    int64_t tries;
    int bin;
  };
  // The values sit on the edges of the bins: 1023 is the last of bin 9 (512 to 1023), 1024 the
  // first of bin 10. A huge count lands in the last bin.
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{1000, 9}, Case{1023, 9}, Case{1024, 10},
                        Case{int64_t(1) << 50, kTriesBins - 1}}) {
    EXPECT_EQ(TriesBin(c.tries), c.bin) << c.tries;
    // The last bin also takes what lies beyond its own power of two, so its bounds are not
    // compared.
    if (c.bin < kTriesBins - 1) {
      EXPECT_LE(TriesBinFirst(c.bin), c.tries);
      EXPECT_GE(TriesBinLast(c.bin), c.tries);
    }
  }
}

// A record with a few counts set by hand.
RunStats SmallStats() {
  // The counts agree where they overlap: 2 + 5 results by transits make 7, and 1 + 5 chains by bin
  // make 6.
  RunStats s;
  s.results = 7;
  s.passed = 5;
  s.lf[3] = 2;
  s.lf[12] = 5;
  s.chains = 6;
  s.chainTries = 700;
  s.triesMin = 20;
  s.triesMax = 300;
  s.triesBins[4] = 1;
  s.triesBins[8] = 5;
  s.hexagramResults = 7;
  s.hexagrams[0][0] = 4;   // hexagram 1
  s.hexagrams[0][63] = 3;  // hexagram 64
  s.hexagrams[1][8] = 7;   // hexagram 9
  s.secondSetResults = 2;
  s.hexagrams2[1][13] = 2;
  s.staticCards[0][1] = 6;
  // Three rejections for the two results that did not pass: one of them failed both conditions.
  s.rejectedBy = {1, 0, 2};
  s.conditionsOn = uint8_t(kRejectedByTransits | kRejectedByHexBalance);
  s.suits = test::R("пб");
  s.ranks = "67";
  return s;
}

// "rejected" lists the conditions switched on, and only those: a condition
// that is off is absent, one that rejected nothing counts 0.
TEST(RunStatsJsonTest, RejectedTellsAConditionOffFromOneThatRejectedNothing) {
  const struct {
    uint8_t on;
    const char* rejected;
  } cases[] = {
      {0, "\"rejected\": {}"},
      {kRejectedBySmPattern, "\"rejected\": {\"smPattern\": 0}"},
      {uint8_t(kRejectedByTransits | kRejectedBySmPattern | kRejectedByHexBalance),
       "\"rejected\": {\"transits\": 1, \"smPattern\": 0, \"hexBalance\": 2}"},
  };
  for (const auto& c : cases) {
    RunStats s = SmallStats();
    s.conditionsOn = c.on;
    const std::string json = RunStatsJson(s);
    EXPECT_NE(json.find(c.rejected), std::string::npos) << json;
  }
}

TEST(RunStatsJsonTest, HoldsTheCountsUnderTheirKeys) {
  const std::string json = RunStatsJson(SmallStats());
  EXPECT_NE(json.find("\"results\": 7,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"passed\": 5,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"lf\": {\"3\": 2, \"12\": 5}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"suits\": [\"п\", \"б\"]"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"from\": 16, \"to\": 31, \"count\": 1}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"total\": 700,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"rejected\": {\"transits\": 1, \"hexBalance\": 2}"), std::string::npos) << json;
  // 64 counts per suit, hexagram n at index n - 1.
  std::string spades = "\"п\": [4";
  for (int n = 2; n <= 63; ++n) spades += ",0";
  spades += ",3]";
  EXPECT_NE(json.find(spades), std::string::npos) << json;
  std::string second = "\"б\": [0";
  for (int n = 2; n <= 64; ++n) second += n == 14 ? ",2" : ",0";
  second += "]";
  EXPECT_NE(json.find(second), std::string::npos) << json;
  EXPECT_NE(json.find("\"static\": {\n    \"п\": [0,6],\n    \"б\": [0,0]\n  }"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"run\""), std::string::npos);
  // Braces and brackets pair up, outside the strings.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '"' && (i == 0 || json[i - 1] != '\\')) inString = !inString;
    if (inString) continue;
    if (json[i] == '{' || json[i] == '[') ++depth;
    if (json[i] == '}' || json[i] == ']') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST(RunStatsJsonTest, RunInfoIsEscapedAndTheFileWrittenWhole) {
  TempDir dir;
  StatsRunInfo run;
  run.task = "6п \"x\"\\";
  run.ticks = 12;
  run.tries = 3400;
  run.seconds = 1.5;
  run.finished = true;
  const std::string path = dir.file("stats.json");
  ASSERT_TRUE(WriteRunStatsJson(path, SmallStats(), &run));
  const std::string json = ReadFile(path);
  EXPECT_EQ(json, RunStatsJson(SmallStats(), &run));
  EXPECT_NE(json.find("\"run\": {\"task\": \"6п \\\"x\\\"\\\\\", \"ticks\": 12, \"tries\": 3400, \"seconds\": 1.500, "
                      "\"finished\": true}"),
            std::string::npos)
      << json;
  const Status failed = WriteRunStatsJson(dir.file("missing/stats.json"), SmallStats(), &run);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.error.path.find("missing"), std::string::npos);
}

TEST(RunStatsCsvTest, OneCountARow) {
  // The line end is part of each row looked for, so a count of 5 cannot match the start of 50.
  const std::string csv = RunStatsCsv(SmallStats());
  for (const char* row : {"chart,row,column,count\r\n", "results,,all,7\r\n", "results,,passed,5\r\n", "lf,,12,5\r\n",
                          "tries,,16-31,1\r\n", "tries,,total,700\r\n", "hexagrams,п,64,3\r\n", "hexagrams,б,9,7\r\n",
                          "hexagrams2,б,14,2\r\n", "static,п,7,6\r\n", "static,б,6,0\r\n", "rejected,,transits,1\r\n",
                          "rejected,,hexBalance,2\r\n"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
  EXPECT_EQ(csv.find("lf,,0,"), std::string::npos);            // only the values that occurred
  EXPECT_EQ(csv.find("smPattern"), std::string::npos) << csv;  // switched off: no row
}

// The conditions switched on at the reset, and any switched on for a result
// since, are the ones the chart and the CSV list.
TEST(RunStatsTest, KeepsTheConditionsSwitchedOn) {
  StatsRun run(5);
  run.e.settings.transitFilterOn = 1;
  run.e.settings.smFilterOn = 0;
  run.e.settings.hexBalanceFilterOn = 0;
  run.sink.Reset(run.e.settings, run.e.deck, run.e.run);
  EXPECT_EQ(run.sink.stats().conditionsOn, kRejectedByTransits);
  run.Run(40);
  ASSERT_GT(run.sink.stats().results, 0);
  EXPECT_EQ(run.sink.stats().conditionsOn, kRejectedByTransits);
  EXPECT_EQ(run.sink.stats().rejectedBy[1] + run.sink.stats().rejectedBy[2], 0);
  // Switched on during the counts: listed from then on, with what it rejected.
  run.e.settings.hexBalanceFilterOn = 1;
  run.Run(40);
  EXPECT_EQ(run.sink.stats().conditionsOn, kRejectedByTransits | kRejectedByHexBalance);
  run.e.settings.transitFilterOn = 0;
  run.e.settings.hexBalanceFilterOn = 0;
  run.sink.Reset(run.e.settings, run.e.deck, run.e.run);
  EXPECT_EQ(run.sink.stats().conditionsOn, 0);
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch --stats: the JSON of a seeded run against the results of its log.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "batch_process.h"
#include "test_util.h"

namespace qz::test {
namespace {

// The count after `"key": ` at or after `from`.
int64_t NumberAfter(const std::string& json, const std::string& key, size_t from = 0) {
  const size_t at = json.find("\"" + key + "\": ", from);
  if (at == std::string::npos) return -1;
  return std::stoll(json.substr(at + key.size() + 4));
}

// "lf": {"3": 12, ...} as a map.
std::map<int, int64_t> LfOf(const std::string& json) {
  std::map<int, int64_t> lf;
  const size_t open = json.find("\"lf\": {");
  const size_t close = json.find('}', open);
  std::string inside = json.substr(open + 7, close - open - 7);
  for (size_t at = 0; (at = inside.find('"', at)) != std::string::npos;) {
    const int value = std::stoi(inside.substr(at + 1));
    const size_t colon = inside.find(':', at);
    lf[value] = std::stoll(inside.substr(colon + 1));
    at = inside.find(',', colon);
    if (at == std::string::npos) break;
  }
  return lf;
}

// The list of counts of `suit` (UTF-8) in the "hexagrams" object.
std::vector<int64_t> HexagramsOf(const std::string& json, const std::string& suit) {
  const size_t object = json.find("\"hexagrams\": {");
  const size_t open = json.find("\"" + suit + "\": [", object);
  const size_t close = json.find(']', open);
  std::vector<int64_t> counts;
  std::string inside = json.substr(open + suit.size() + 5, close - open - suit.size() - 5) + ",";
  for (size_t from = 0, comma; (comma = inside.find(',', from)) != std::string::npos; from = comma + 1)
    counts.push_back(std::stoll(inside.substr(from, comma - from)));
  return counts;
}

struct LogCounts {
  int64_t results = 0;
  std::map<int, int64_t> lf;
  std::map<std::string, std::vector<int64_t>> hexagrams;  // by suit, UTF-8
};

// From the text of the log alone: "F(n)=" and "H(x)=#n" of each block.
LogCounts CountLog(const std::string& log) {
  LogCounts c;
  size_t from = 0;
  for (size_t end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string line = log.substr(from, end - from);
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++c.results;
    if (const size_t f = line.find("F("); f != std::string::npos && line.rfind("   P", 0) == 0)
      ++c.lf[std::stoi(line.substr(f + 2))];
    if (line.find("HB:(") == std::string::npos) continue;
    for (size_t at = 0; (at = line.find(" H(", at)) != std::string::npos; ++at) {
      const std::string suit = U(line.substr(at + 3, 1));
      const int number = std::stoi(line.substr(at + 7));
      auto& counts = c.hexagrams[suit];
      counts.resize(64);
      ++counts[size_t(number - 1)];
    }
  }
  return c;
}

void ExpectStatsOfLog(const std::string& json, const std::string& log) {
  const LogCounts want = CountLog(log);
  ASSERT_GT(want.results, 100);
  EXPECT_EQ(NumberAfter(json, "results"), want.results);
  EXPECT_EQ(LfOf(json), want.lf);
  ASSERT_EQ(want.hexagrams.size(), 4U);
  for (const auto& [suit, counts] : want.hexagrams) EXPECT_EQ(HexagramsOf(json, suit), counts) << suit;
  EXPECT_NE(json.find("\"finished\": true"), std::string::npos);
}

TEST(StatsFileTest, SeededRunMatchesItsLog) {
  TempDir dir;
  const Finished f = RunBatch(dir.path(), {"--task", "** 6п **", "--seed", "21", "--threads", "1", "--ticks", "1500",
                                           "--quiet", "--all", "all.txt", "--stats", "stats.json"});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  const std::string json = ReadFile(dir.file("stats.json"));
  ExpectStatsOfLog(json, ReadFile(dir.file("all.txt")));
  EXPECT_EQ(NumberAfter(json, "ticks"), 1500);
  // A single engine measures every converged chain; their tries are the run's
  // up to the last result.
  EXPECT_EQ(NumberAfter(json, "chains", json.find("\"tries\"")), NumberAfter(json, "results"));
  EXPECT_LE(NumberAfter(json, "total", json.find("\"tries\"")), NumberAfter(json, "tries", json.find("\"run\"")));
}

TEST(StatsFileTest, ParallelRunMatchesItsLog) {
  TempDir dir;
  const Finished f = RunBatch(dir.path(), {"--task", "** ", "--seed", "5", "--threads", "3", "--results", "600",
                                           "--quiet", "--all", "all.txt", "--stats", "stats.json"});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  ExpectStatsOfLog(ReadFile(dir.file("stats.json")), ReadFile(dir.file("all.txt")));
}

TEST(StatsFileTest, SnapshotsWhileRunningThenTheFinalCounts) {
  TempDir dir;
  // A run that only Ctrl+C ends, once a snapshot has shown.
  BatchProcess run(dir.path(), {"--task", "** ", "--threads", "1", "--results", "1000000000", "--quiet", "--all",
                                "all.txt", "--stats", "stats.json", "--stats-every", "0.1"});
  // A snapshot with results shows before the end; whole every time it is read.
  // It waits for more results than the final check needs, however slowly
  // they come.
  bool snapshot = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!snapshot && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string json = ReadFile(dir.file("stats.json"));
    if (json.empty()) continue;
    ASSERT_EQ(json.substr(json.size() - 2), "}\n");
    snapshot = json.find("\"finished\": false") != std::string::npos && NumberAfter(json, "results") > 100;
  }
  EXPECT_TRUE(snapshot);
  run.Interrupt();
  const Finished f = run.WaitUpTo(std::chrono::minutes(5));
  // Stopped before its --results: interrupted.
  ASSERT_EQ(f.exitCode, 3) << f.err;
  ExpectStatsOfLog(ReadFile(dir.file("stats.json")), ReadFile(dir.file("all.txt")));
}

// A folder that is not there is found before any file is opened; a file
// that cannot be written (a directory) once the logs are open, which are
// then taken back.
TEST(StatsFileTest, UnwritableFileStopsTheRunBeforeItStarts) {
  const struct {
    const char* stats;
    const char* message;
  } cases[] = {{"missing/stats.json", "cannot write --stats missing/stats.json: no folder missing"},
               {"sub", "cannot write the statistics: sub"}};
  for (const auto& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    const Finished f = RunBatch(dir.path(), {"--task", "** ", "--ticks", "10", "--all", "all.txt", "--stats", c.stats});
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("all.txt")));
  }
}

TEST(StatsFileTest, EveryNeedsTheFile) {
  TempDir dir;
  const Finished f = RunBatch(dir.path(), {"--task", "** ", "--ticks", "10", "--stats-every", "5"});
  EXPECT_EQ(f.exitCode, 2);
  EXPECT_NE(f.err.find("--stats"), std::string::npos) << f.err;
}

// The time between two rewrites is a number of seconds from a day down to
// anything above 0; longer ones (which overflowed into a rewrite at every
// result) and what is no time at all are bad arguments.
TEST(StatsFileTest, EveryTakesSecondsUpToADay) {
  const struct {
    const char* every;
    int exitCode;
    const char* message;
  } cases[] = {
      {"1e10", 2, "--stats-every: must be at most 86400 seconds (a day), not 1e10"},
      {"inf", 2, "--stats-every: must be at most 86400 seconds (a day), not inf"},
      {"86401", 2, "--stats-every: must be at most 86400 seconds (a day), not 86401"},
      {"nan", 2, "--stats-every: must be greater than 0, not nan"},
      {"0", 2, "--stats-every: must be greater than 0, not 0"},
      {"-5", 2, "--stats-every: must be greater than 0, not -5"},
      {"soon", 2, "--stats-every: must be a number of seconds greater than 0, not soon"},
      {"86400", 0, ""},
      {"0.001", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.every);
    TempDir dir;
    const Finished f = RunBatch(dir.path(), {"--task", "** ", "--ticks", "10", "--threads", "1", "--quiet", "--stats",
                                             "stats.json", "--stats-every", c.every});
    EXPECT_EQ(f.exitCode, c.exitCode) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_EQ(std::filesystem::exists(dir.file("stats.json")), c.exitCode == 0);
  }
}

}  // namespace
}  // namespace qz::test

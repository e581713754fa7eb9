// SPDX-License-Identifier: GPL-3.0-or-later
// The output of seeded runs, pinned: any change of what a seed writes (the
// random stream, the try loop, the analysis, the text of a result) shows up
// here and must be a decision, made by updating the figures below.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch_process.h"

namespace qz {
namespace {

using test::ReadFile;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// FNV-1a, 64 bits: small, stable across compilers and libraries.
std::string Fingerprint(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= uint8_t(c);
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

struct Pinned {
  const char* name;
  const char* config;  // qzc.cfg, windows-1251
  const char* task;    // UTF-8
  int ticks;
  size_t allSize;
  const char* allHash;
  size_t filteredSize;
  const char* filteredHash;
};

// Seed 1234, one thread (any number writes the same), the default shuffling
// depth of 1000 unless set.
const Pinned kPinned[] = {
    {"Ru, 36 cards, One", "rq_asa = 1\r\nrq_asf = 1\r\nrq_lf = 1\r\nlf_t = 7\r\n", "** ", 40, 14257, "2bdf692eaa1757de",
     0, "cbf29ce484222325"},
    {"Ru, 36 cards, pattern search", "rq_asa = 1\r\nrq_asf = 1\r\nrq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\n", "** ", 6,
     980242, "b041caf79125b59d", 980242, "b041caf79125b59d"},
    {"Ru, 36 cards, Many, marks", "rq_asa = 1\r\nrq_asf = 1\r\nRV = Many\r\nrq_mt = 1\r\nrq_ms = 2\r\nrq_ds = 1\r\n",
     "6п ** ?ч 7? ** Тк ", 40, 15602, "bb1d7001dd44dd10", 15602, "bb1d7001dd44dd10"},
    {"En, 48 cards, Many, pattern search",
     "Valencies = 3456789XJQKA\r\nDefs = En\r\nV2L = 123456ABCDEF\r\nrq_asa = 1\r\nrq_asf = 1\r\nRV = Many\r\n"
     "rq_sms = 1\r\nsm2 = 000000000001\r\nrq_hb = 1\r\nhb = 100000\r\n",
     "As ** 7? ?h ** ", 30, 6912, "da6537d40f007aa0", 4045, "05d182c029ed1489"},
    {"En, 20 cards, One, depth 10", "Valencies = XJQKA\r\nDefs = En\r\nrq_asa = 1\r\nrq_asf = 1\r\nsd_t = 10\r\n",
     "** Kh ", 40, 5628, "f8ae5e945f5b6bc7", 5628, "f8ae5e945f5b6bc7"},
};

TEST(SeededRunTest, LogsOfPinnedRuns) {
  for (const Pinned& p : kPinned) {
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), p.config);
    const auto done = RunBatch(dir.path(), {"--task", p.task, "--seed", "1234", "--threads", "1", "--ticks",
                                            std::to_string(p.ticks), "--quiet"});
    ASSERT_EQ(done.exitCode, 0) << p.name << ": " << done.err;
    const std::string all = ReadFile(dir.file("results.log"));
    const std::string filtered = ReadFile(dir.file("resultsf.log"));
    ASSERT_FALSE(all.empty()) << p.name;
    EXPECT_EQ(all.size(), p.allSize) << p.name;
    EXPECT_EQ(Fingerprint(all), p.allHash) << p.name;
    EXPECT_EQ(filtered.size(), p.filteredSize) << p.name;
    EXPECT_EQ(Fingerprint(filtered), p.filteredHash) << p.name;
  }
}

// The result blocks of a log with their head lines ("12." or "12 (3-5-7).")
// dropped: a run's numbers start at 1, the rest of a block is the tick's.
std::vector<std::string> BlocksWithoutHeads(const std::string& log) {
  std::vector<std::string> blocks;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find("\r\n", at);
    end = end == std::string::npos ? log.size() : end + 2;
    const std::string line = log.substr(at, end - at);
    if (!line.empty() && line[0] >= '0' && line[0] <= '9')
      blocks.emplace_back();
    else if (!blocks.empty())
      blocks.back() += line;
    at = end;
  }
  return blocks;
}

struct SeededCase {
  const char* name;
  const char* config;  // qzc.cfg, windows-1251
  const char* task;    // UTF-8
  int ticks;           // even: the parts below take half each
};

const SeededCase kSeeded[] = {
    {"One, filtered", "rq_asa = 1\r\nrq_asf = 1\r\nrq_lf = 1\r\nlf_t = 7\r\n", "** ", 60},
    {"Many placements", "rq_asa = 1\r\nrq_asf = 1\r\nRV = Many\r\n", "6п ** ?ч 7? ** Тк ", 60},
    {"pattern search", "rq_asa = 1\r\nrq_asf = 1\r\nrq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\n", "** ", 4},
};

struct Logs {
  std::string all, filtered;
};

Logs RunSeeded(const SeededCase& c, const std::vector<std::string>& extra) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), c.config);
  std::vector<std::string> args{"--task", c.task, "--seed", "4321", "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto done = RunBatch(dir.path(), args);
  EXPECT_EQ(done.exitCode, 0) << c.name << ": " << done.err;
  return {ReadFile(dir.file("results.log")), ReadFile(dir.file("resultsf.log"))};
}

// One seed writes the same logs byte for byte with any number of threads,
// and again at every run: each tick draws from its own stream and the ticks
// are filed in their order, whichever thread drew them.
TEST(SeededRunTest, SameLogsWhateverTheThreads) {
  for (const SeededCase& c : kSeeded) {
    const std::string ticks = std::to_string(c.ticks);
    const Logs one = RunSeeded(c, {"--threads", "1", "--ticks", ticks});
    ASSERT_GT(BlocksWithoutHeads(one.all).size(), 3u) << c.name;
    for (const char* threads : {"2", "8", "2"}) {
      const Logs many = RunSeeded(c, {"--threads", threads, "--ticks", ticks});
      EXPECT_TRUE(many.all == one.all) << c.name << ", " << threads << " threads";
      EXPECT_TRUE(many.filtered == one.filtered) << c.name << ", " << threads << " threads";
    }
  }
  // The seed does decide: another one writes other results.
  const SeededCase& c = kSeeded[0];
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), c.config);
  ASSERT_EQ(RunBatch(dir.path(), {"--task", c.task, "--seed", "4322", "--quiet", "--ticks", "60"}).exitCode, 0);
  EXPECT_FALSE(ReadFile(dir.file("results.log")) == RunSeeded(c, {"--ticks", "60"}).all);
}

// Two tick ranges of a seed, run apart (one of them on two threads), hold in
// order the blocks of the whole run, their head numbers aside.
TEST(SeededRunTest, TickRangesHoldTheWholeRunsBlocks) {
  for (const SeededCase& c : kSeeded) {
    const int half = c.ticks / 2;
    const Logs whole = RunSeeded(c, {"--threads", "1", "--ticks", std::to_string(c.ticks)});
    const Logs first = RunSeeded(c, {"--threads", "1", "--first-tick", "0", "--ticks", std::to_string(half)});
    const Logs second =
        RunSeeded(c, {"--threads", "2", "--first-tick", std::to_string(half), "--ticks", std::to_string(half)});
    for (const auto log : {&Logs::all, &Logs::filtered}) {
      std::vector<std::string> parts = BlocksWithoutHeads(first.*log);
      const std::vector<std::string> rest = BlocksWithoutHeads(second.*log);
      if (log == &Logs::all) {
        EXPECT_FALSE(parts.empty() || rest.empty()) << c.name << ": both parts found results";
      }
      parts.insert(parts.end(), rest.begin(), rest.end());
      EXPECT_TRUE(parts == BlocksWithoutHeads(whole.*log)) << c.name;
    }
  }
}

}  // namespace
}  // namespace qz

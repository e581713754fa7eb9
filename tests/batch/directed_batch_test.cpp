// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch in the Directed mode: seeded and reproducible as the Random mode
// is, and the Random mode itself when no filter condition is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_process.h"

namespace qz {
namespace {

using test::ReadFile;
using test::RunBatch;
using test::TempDir;

// The log's result blocks without their head lines: parts of a run number
// their results from 1 each.
std::string WithoutHeads(const std::string& log) {
  // Cuts the log at each CRLF and keeps the lines that begin with a space, as a block's own lines
  // do. A head line such as "12." begins with a digit and is dropped.
  std::string out;
  size_t at = 0;
  while (at < log.size()) {
    const size_t end = log.find("\r\n", at);
    // The CRLF stays with its line, so the kept lines join byte for byte as they stood in the log.
    // A last piece without a CRLF runs to the end of the text.
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    if (line.empty() || line[0] == ' ') out += line;
    at = end == std::string::npos ? log.size() : end + 2;
  }
  return out;
}

// The seed is fixed so that runs can be compared. rq_lf=1 turns on a condition, without which the
// mode would draw as Random, and `limit` is its lf_t.
std::vector<std::string> Directed(const std::string& limit) {
  return {"--task", "** ", "--set", "GM=Directed", "--set", "rq_lf=1", "--set", "lf_t=" + limit, "--seed", "5"};
}

// `args` is a copy, so one base list can serve several runs.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(DirectedBatch, OneSeedGivesTheSameLogOnAnyThreadsAndAsTickRanges) {
  TempDir dir;
  const auto one = RunBatch(
      dir.path(), With(Directed("4"), {"--ticks", "40", "--threads", "1", "--all", "one.log", "--stats", "one.json"}));
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const std::string stats = ReadFile(dir.file("one.json"));
  // 40 ticks of 1000 tries each.
  EXPECT_NE(stats.find("\"tries\": 40000, "), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"mode\": \"Directed\", \"clusters\": "), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"ending\": 7, \"faults\": 0}"), std::string::npos) << stats;
  EXPECT_NE(one.err.find("directed trials"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find(" 0 faults"), std::string::npos) << one.err;
  const auto three =
      RunBatch(dir.path(), With(Directed("4"), {"--ticks", "40", "--threads", "3", "--all", "three.log"}));
  ASSERT_EQ(three.exitCode, 0) << three.err;
  const std::string whole = ReadFile(dir.file("one.log"));
  // Without enough blocks, the comparisons below could pass on logs that are empty or nearly so.
  EXPECT_GT(test::WholeBlocks(whole), 20);
  EXPECT_EQ(ReadFile(dir.file("three.log")), whole);

  // The same 40 ticks in two parts: 0 to 24 here, then 15 more from tick 25, which are 25 to 39.
  const auto first = RunBatch(dir.path(), With(Directed("4"), {"--ticks", "25", "--threads", "2", "--all", "a.log"}));
  const auto second = RunBatch(
      dir.path(), With(Directed("4"), {"--first-tick", "25", "--ticks", "15", "--threads", "1", "--all", "b.log"}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The parts are joined in tick order, since the whole log has its blocks in that order.
  EXPECT_EQ(WithoutHeads(ReadFile(dir.file("a.log"))) + WithoutHeads(ReadFile(dir.file("b.log"))), WithoutHeads(whole));
}

TEST(DirectedBatch, WithNoConditionOnItSaysSoAndDrawsAsRandom) {
  TempDir dir;
  // rq_sm=0 leaves no filter condition on.
  const std::vector<std::string> plain = {"--task", "** ", "--set", "rq_sm=0", "--seed", "9", "--ticks", "20"};
  const auto random = RunBatch(dir.path(), With(plain, {"--all", "random.log"}));
  const auto directed = RunBatch(dir.path(), With(plain, {"--set", "GM=Directed", "--all", "directed.log"}));
  ASSERT_EQ(random.exitCode, 0) << random.err;
  ASSERT_EQ(directed.exitCode, 0) << directed.err;
  EXPECT_NE(directed.err.find("nothing to cut early: drawing as Random"), std::string::npos) << directed.err;
  EXPECT_EQ(random.err.find("nothing to cut"), std::string::npos);
  EXPECT_GT(test::WholeBlocks(ReadFile(dir.file("random.log"))), 0);
  // Both runs start at the same tick, so even the head lines must match.
  EXPECT_EQ(ReadFile(dir.file("directed.log")), ReadFile(dir.file("random.log")));
}

}  // namespace
}  // namespace qz

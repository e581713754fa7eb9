// SPDX-License-Identifier: GPL-3.0-or-later
// A log that a killed run left ending in a block cut short: the next run
// moves the cut bytes beside it, goes on after its last whole block, and
// says so once on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch_process.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// The lines the run printed on standard error besides its progress and summary.
std::vector<std::string> Warnings(const std::string& err) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < err.size();) {
    const size_t end = std::min(err.find('\n', at), err.size());
    const std::string line = err.substr(at, end - at);
    if (line.find("tries/s") == std::string::npos) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(LogMend, TheNextRunMendsACutLogAndSaysSoOnce) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    const std::vector<std::string> run = {"--task", "** ", "--threads", threads, "--results", "50", "--all", "all.log"};
    ASSERT_EQ(RunBatch(dir.path(), run).exitCode, 0);
    const std::string first = ReadFile(dir.file("all.log"));
    ASSERT_EQ(test::WholeBlocks(first), 50);
    // Cut in the middle of the last block's chain line, as a kill can.
    const size_t lastHead = first.rfind("\r\n50.\r\n") + 2;
    const std::string whole = first.substr(0, lastHead), cut = first.substr(lastHead, 30);
    WriteFile(dir.file("all.log"), whole + cut);

    const auto mended = RunBatch(dir.path(), run);
    ASSERT_EQ(mended.exitCode, 0) << mended.err;
    EXPECT_EQ(Warnings(mended.err),
              std::vector<std::string>{"qzc-batch: all.log ended with a block cut short (30 bytes, from a run stopped "
                                       "while writing it): they were moved to all.log.cut, and the log goes on after "
                                       "its last whole block"});
    const std::string log = ReadFile(dir.file("all.log"));
    EXPECT_EQ(log.substr(0, whole.size()), whole);
    // The new run's blocks follow the last whole one, its first head line whole.
    EXPECT_EQ(log.substr(whole.size(), 4), "1.\r\n");
    EXPECT_EQ(test::WholeBlocks(log.substr(whole.size())), 50);
    EXPECT_EQ(ReadFile(dir.file("all.log.cut")), cut);

    const auto again = RunBatch(dir.path(), run);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Warnings(again.err).empty()) << again.err;
    EXPECT_EQ(test::WholeBlocks(ReadFile(dir.file("all.log"))), 49 + 100);
    EXPECT_EQ(ReadFile(dir.file("all.log.cut")), cut);
  }
}

}  // namespace
}  // namespace qz

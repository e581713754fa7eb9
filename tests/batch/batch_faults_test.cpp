// qzc-batch meeting file faults in the middle of a run: the run ends with a
// message and a failure status, and the logs keep whole result blocks.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "batch_process.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The number of result blocks in a log, after checking that each is whole:
// a head line, lines of three blanks, the P/F line last, all ended by CR LF.
int64_t WholeBlocks(const std::string& log) {
  if (log.empty()) return 0;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  int64_t blocks = 0;
  std::string previous;
  for (size_t at = 0; at < log.size();) {
    const size_t end = std::min(log.find("\r\n", at), log.size());
    const std::string line = log.substr(at, end - at);
    at = end + 2;
    const bool head = !line.empty() && std::isdigit(uint8_t(line[0]));
    if (head) {
      if (blocks > 0) {
        EXPECT_EQ(previous.rfind("   P", 0), 0u) << "block " << blocks << " ends: " << previous;
      }
      ++blocks;
    } else {
      EXPECT_EQ(line.rfind("   ", 0), 0u) << line;
    }
    previous = line;
  }
  EXPECT_EQ(previous.rfind("   P", 0), 0u) << "last block ends: " << previous;
  return blocks;
}

// Waits until `ready` holds (or 20 s have gone); false when it never did.
bool WaitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The run's own placements file, variants.<pid>.
std::string PlacementsFile(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("variants.", 0) == 0) return entry.path().string();
  return {};
}

// A log on a full disk ends the run: the message names it, the other log
// holds whole blocks.
TEST(BatchFaults, FullDiskUnderALogEndsTheRun) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    const auto done = test::RunBatch(dir.path(), {"--task", "** ", "--threads", threads, "--seconds", "20", "--all",
                                                  "/dev/full", "--filtered", "f.log"});
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find("/dev/full: No space left on device"), std::string::npos) << done.err;
    WholeBlocks(ReadFile(dir.file("f.log")));
    EXPECT_TRUE(PlacementsFile(dir.path()).empty());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

// The placements file removed or cut while workers draw from it with "Many":
// the run ends with a message naming it, never drawing from a broken line.
TEST(BatchFaults, PlacementsLostDuringTheRun) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"removed", [](const std::string& p) { fs::remove(p); }},
      {"cut", [](const std::string& p) { fs::resize_file(p, 50); }},
  };
  for (const auto& c : cases)
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + " with threads " + threads);
      TempDir dir;
      WriteFile(dir.file("qzc.cfg"), "RV = Many\r\nrq_asa = 1\r\n");
      BatchProcess run(dir.path(), {"--task", "** 6п ** 7п ** ", "--threads", threads, "--seconds", "30"});
      const std::string log = dir.file("results.log");
      std::string placements;
      const bool started = WaitFor([&] {
        placements = PlacementsFile(dir.path());
        return !placements.empty() && fs::exists(log) && fs::file_size(log) > 5000;
      });
      if (started) c.damage(placements);
      const auto done = run.Wait();
      ASSERT_TRUE(started);
      EXPECT_EQ(done.exitCode, 1);
      EXPECT_NE(done.err.find(fs::path(placements).filename().string() + ": "), std::string::npos) << done.err;
      EXPECT_GT(WholeBlocks(ReadFile(log)), 0);
      EXPECT_TRUE(PlacementsFile(dir.path()).empty());
    }
}

// A working directory the program may not write in: the first file it needs
// is named in the message, and nothing is left behind.
TEST(BatchFaults, ReadOnlyWorkingDirectory) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (std::ofstream(dir.file("probe"))) {
    fs::remove(dir.file("probe"));
    fs::permissions(dir.path(), fs::perms::owner_all);
    GTEST_SKIP() << "permissions do not stop this user (root)";
  }
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--task", "** ", "--ticks", "5"}, "resultsf.log: Permission denied"},
      {{"--task", "** ", "--variants-only"}, "variants: Permission denied"},
  };
  for (const auto& c : cases) {
    const auto done = test::RunBatch(dir.path(), c.args);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find(c.named), std::string::npos) << done.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  fs::permissions(dir.path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace qz

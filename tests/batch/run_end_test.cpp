// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends and what it says then: the last ticks of a seed, a tick cut
// short, a stop request before or without a stop condition, the standard
// streams it was started without, a limit on the size of its files.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "batch_process.h"
#include "results_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::ReadFile;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// Far more than a run takes on a loaded machine: only a run that hangs
// meets it.
constexpr auto kWaitLimit = std::chrono::minutes(5);
// A shuffle of two thousand million transpositions: a tick of many seconds,
// which a stop cuts short.
constexpr char kDeepShuffle[] = "sd_t = 2000000000\r\n";

bool WaitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool HasPlacementsFile(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("variants.", 0) == 0) return true;
  return false;
}

// "N tries in T ticks" of the summary.
std::string TriesAndTicks(const std::string& err) {
  std::smatch m;
  const std::regex summary(R"(\d+ tries in \d+ ticks)");
  return std::regex_search(err, m, summary) ? m.str() : "no summary in: " + err;
}

// From 2^63 - 512 on, a run without --ticks ends at the seed's last tick,
// with one engine and with several, and both file the same ticks.
TEST(RunEnd, RunsNearTheSeedsLastTickEnd) {
  std::string logs[2];
  int at = 0;
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    TempDir dir;
    BatchProcess run(dir.path(), {"--task", "6п 7п ** ", "--seed", "8", "--threads", threads, "--first-tick",
                                  "9223372036854775296", "--all", "a.log"});
    const auto done = run.WaitUpTo(kWaitLimit);
    ASSERT_FALSE(done.hung) << "no end after the seed's last tick";
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.err.find(" in 511 ticks"), std::string::npos) << done.err;
    EXPECT_NE(done.err.find("ticks 9223372036854775296 to 9223372036854775806"), std::string::npos) << done.err;
    logs[at++] = ReadFile(dir.file("a.log"));
  }
  EXPECT_GT(test::WholeBlocks(logs[0]), 0);
  EXPECT_TRUE(logs[0] == logs[1]) << "the logs differ";
}

// A tick that a stop cut short in its first deep shuffle drew nothing: it is
// not counted, so that a later part from tick first + ticks draws it.
TEST(RunEnd, ATickCutShortIsNotCounted) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), kDeepShuffle);
    BatchProcess run(dir.path(), {"--task", "** ", "--threads", threads, "--seconds", "1", "--db", "r.db"});
    const auto done = run.WaitUpTo(kWaitLimit);
    ASSERT_FALSE(done.hung);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(TriesAndTicks(done.err), "0 tries in 0 ticks");
    EXPECT_EQ(test::QueryRows(dir.file("r.db"), "SELECT first_tick, ticks, tries FROM runs", 3),
              (test::Rows{{"0", "0", "0"}}));
  }
}

// A part stopped by a signal before its stop condition is not done (exit
// 3), so that tools running parts can run it again; a run given no stop
// condition, which Ctrl+C ends as the manual says, is (exit 0).
TEST(RunEnd, AStopRequestBeforeTheStopConditionIsAnInterruption) {
  const struct {
    const char* what;
    int signal;  // 0: the stop request of Ctrl+C
    std::vector<std::string> stop;
    int exitCode;
  } cases[] = {
      {"Ctrl+C, --ticks", 0, {"--ticks", "5"}, 3},
      {"Ctrl+C, --tries", 0, {"--tries", "5"}, 3},
      {"Ctrl+C, --results", 0, {"--results", "5"}, 3},
      {"Ctrl+C, --seconds", 0, {"--seconds", "3000"}, 3},
      {"SIGTERM, --ticks", test::kSigTerm, {"--ticks", "5"}, 3},
      {"SIGHUP, --ticks", test::kSigHup, {"--ticks", "5"}, 3},
      {"Ctrl+C, no stop condition", 0, {}, 0},
      {"SIGTERM, no stop condition", test::kSigTerm, {}, 0},
  };
  for (const auto& c : cases)
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
      if (c.signal != 0 && !test::kPosixSignals) continue;
      TempDir dir;
      WriteFile(dir.file("qzc.cfg"), kDeepShuffle);
      std::vector<std::string> args = {"--task", "** ", "--threads", threads};
      args.insert(args.end(), c.stop.begin(), c.stop.end());
      BatchProcess run(dir.path(), args);
      // Once the run draws: its placements file is there.
      ASSERT_TRUE(WaitFor([&] { return HasPlacementsFile(dir.path()); }));
      if (c.signal == 0)
        run.Interrupt();
      else
        run.Signal(c.signal);
      const auto done = run.WaitUpTo(kWaitLimit);
      ASSERT_FALSE(done.hung);
      EXPECT_EQ(done.exitCode, c.exitCode) << done.err;
      EXPECT_EQ(done.err.find("interrupted before the stop condition") != std::string::npos, c.exitCode == 3)
          << done.err;
      // The summary says what was done, in either case.
      EXPECT_EQ(TriesAndTicks(done.err), "0 tries in 0 ticks");
    }
}

#ifndef _WIN32
// A shell that starts qzc-batch with `redirection` applied first ("2>&-").
test::Finished RunFromShell(const fs::path& dir, const std::string& redirection, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" " + redirection, QZ_BATCH_EXE};
  all.insert(all.end(), args.begin(), args.end());
  return BatchProcess(dir, all, test::OtherProgram{"/bin/sh"}).WaitUpTo(kWaitLimit);
}

// Started with standard error or output closed, the program opens no file
// of its own as that stream: what it prints there does not land in a log or
// in the placements file, which are the same as with the streams open.
TEST(RunEnd, ClosedStandardStreamsReceiveNoFile) {
  const struct {
    const char* redirection;
    std::vector<std::string> args;
    const char* file;
  } cases[] = {
      {"2>&-", {"--task", "6п 7п ** ", "--seed", "8", "--threads", "3", "--ticks", "300", "--all", "pe.log"}, "pe.log"},
      {"2>&-", {"--task", "6п 7п ** ", "--seed", "8", "--threads", "1", "--ticks", "300", "--all", "pe.log"}, "pe.log"},
      {"2>&-", {"--task", "6п 7п ** ", "--seed", "8", "--ticks", "300", "--all", "pe.log", "--db", "r.db"}, "pe.log"},
      {">&-", {"--task", "6п ?ч ** 7п 8? ** ", "--variants-only"}, "variants"},
      {"<&- >&- 2>&-", {"--task", "6п ?ч ** 7п 8? ** ", "--variants-only"}, "variants"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.redirection) + " " + c.file);
    TempDir open, closed;
    const auto reference = RunBatch(open.path(), c.args);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const auto done = RunFromShell(closed.path(), c.redirection, c.args);
    ASSERT_FALSE(done.hung);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    const std::string expected = ReadFile(open.file(c.file)), got = ReadFile(closed.file(c.file));
    EXPECT_GT(expected.size(), 0u);
    EXPECT_TRUE(expected == got) << got.size() << " bytes against " << expected.size();
    EXPECT_EQ(got.find("qzc-batch"), std::string::npos);
    EXPECT_EQ(got.find("Variants :"), std::string::npos);
  }
}

// A limit on the size of the files the process writes (ulimit -f) fails the
// write as a full disk does: a failure named on standard error, the log's
// blocks whole, instead of a death by SIGXFSZ.
TEST(RunEnd, AFileSizeLimitIsAWriteError) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    std::vector<std::string> args = {"--task",  "6п 7п ** ", "--seed", "8",     "--threads",  threads,
                                     "--ticks", "100000",    "--all",  "a.log", "--filtered", "f.log"};
    // 64 blocks of 512 bytes: a few dozen result blocks.
    std::vector<std::string> all = {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", QZ_BATCH_EXE};
    all.insert(all.end(), args.begin(), args.end());
    TempDir limited;
    const auto cut = BatchProcess(limited.path(), all, test::OtherProgram{"/bin/sh"}).WaitUpTo(kWaitLimit);
    ASSERT_FALSE(cut.hung);
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    EXPECT_NE(cut.err.find("File too large"), std::string::npos) << cut.err;
    const std::string log = ReadFile(limited.file("a.log"));
    EXPECT_LE(log.size(), 64u * 512u);
    EXPECT_GT(test::WholeBlocks(log), 0);
  }
}
#endif

}  // namespace
}  // namespace qz

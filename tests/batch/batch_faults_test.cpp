// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch meeting file faults in the middle of a run: the run ends with a
// message and a failure status, and the logs keep whole result blocks.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include "batch_engine.h"
#include "batch_process.h"
#include "task_file.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs that only a fault or a signal ends: a limit no run reaches.
constexpr char kEndless[] = "1000000000";
// Far more than a run takes to get anywhere on a loaded machine: only a run
// that never gets there meets it.
constexpr auto kWaitLimit = std::chrono::minutes(5);

// Waits until `ready` holds (or kWaitLimit has gone); false when it never did.
bool WaitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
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

// How a failure is written on standard error: a file's failure names the
// file and its system code; a refusal that is about no file is its message.
TEST(BatchFaults, FailuresNameTheirFileOnly) {
  QZ_NEEDS_POSIX("/dev/full");
  const struct {
    Error error;
    const char* text;
  } cases[] = {
      {{"/dev/full", 28, "No space left on device"}, "/dev/full: No space left on device (error 28)"},
      {{"variants.12", -1, "the variants file is damaged"}, "variants.12: the variants file is damaged"},
      {{"", -1, "The task holds 37 fixed tokens"}, "The task holds 37 fixed tokens"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::Describe(c.error), c.text);
}

// A log on a full disk ends the run: the message names it, the other log
// holds whole blocks.
TEST(BatchFaults, FullDiskUnderALogEndsTheRun) {
  QZ_NEEDS_POSIX("/dev/full");
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    const auto done = test::RunBatch(dir.path(), {"--task", "** ", "--threads", threads, "--seconds", "20", "--all",
                                                  "/dev/full", "--filtered", "f.log"});
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find("/dev/full: No space left on device"), std::string::npos) << done.err;
    test::WholeBlocks(ReadFile(dir.file("f.log")));
    EXPECT_TRUE(PlacementsFile(dir.path()).empty());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

// The placements file removed or cut while workers draw from it with "Many":
// the run ends with a message naming it, never drawing from a broken line.
TEST(BatchFaults, PlacementsLostDuringTheRun) {
  const struct {
    const char* what;
    std::function<bool(const std::string&)> damage;  // false: the system kept the file
  } cases[] = {
      {"removed", [](const std::string& p) { return test::RemoveHeldFile(p); }},
      {"cut",
       [](const std::string& p) {
         fs::resize_file(p, 50);
         return true;
       }},
  };
  for (const auto& c : cases)
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + " with threads " + threads);
      TempDir dir;
      WriteFile(dir.file("qzc.cfg"), "RV = Many\r\nrq_asa = 1\r\n");
      BatchProcess run(dir.path(), {"--task", "** 6п ** 7п ** ", "--threads", threads, "--results", kEndless});
      const std::string log = dir.file("results.log");
      std::string placements;
      const bool started = WaitFor([&] {
        placements = PlacementsFile(dir.path());
        return !placements.empty() && fs::exists(log) && fs::file_size(log) > 5000;
      });
      const bool damaged = started && c.damage(placements);
      if (started && !damaged) {
        // Windows refuses to remove the file the run holds: the run goes on.
        EXPECT_TRUE(test::kHeldFilesKeepTheirNames);
        const auto size = fs::file_size(log);
        EXPECT_TRUE(WaitFor([&] { return fs::file_size(log) > size; }));
      }
      if (!damaged) run.Kill();
      const auto done = run.WaitUpTo(kWaitLimit);
      ASSERT_TRUE(started);
      if (!damaged) continue;
      ASSERT_FALSE(done.hung);
      EXPECT_EQ(done.exitCode, 1);
      EXPECT_NE(done.err.find(fs::path(placements).filename().string() + ": "), std::string::npos) << done.err;
      EXPECT_GT(test::WholeBlocks(ReadFile(log)), 0);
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

// The pattern search files hundreds of results a tick into both logs.
constexpr char kSearchConfig[] = "rq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\nrq_asa = 1\r\nrq_asf = 1\r\n";
constexpr char kPlainConfig[] = "rq_asa = 1\r\nrq_asf = 1\r\n";

// "N results" or "N filtered" of the summary line, -1 without one.
int64_t Summary(const std::string& err, const char* what) {
  std::smatch m;
  if (!std::regex_search(err, m, std::regex(std::string(R"((\d+) )") + what))) return -1;
  return std::stoll(m[1]);
}

// Two programs writing the settings to one file at once, each from settings
// of its own of another length: every time, the file is one program's whole
// file, both succeed, and no temporary file is left. The same on every system
// (processes, not copies of this one).
TEST(BatchFaults, TwoProgramsWritingTheSettingsLeaveOneWholeFile) {
  TempDir dir;
  WriteFile(dir.file("a.cfg"), "rn_t = 5\r\n");
  WriteFile(dir.file("b.cfg"), "rn_t = 1234567890\r\nsd_t = 77\r\n");
  std::string texts[2];
  for (int w = 0; w < 2; ++w) {
    const std::string own = w == 0 ? "a" : "b";
    ASSERT_EQ(test::RunBatch(dir.path(), {"--config", own + ".cfg", "--write-config", own + ".out"}).exitCode, 0);
    texts[w] = ReadFile(dir.file(own + ".out"));
    fs::remove(dir.file(own + ".out"));
  }
  ASSERT_NE(texts[0].size(), texts[1].size());
  int mixed = 0, failed = 0, of[2] = {0, 0};
  for (int round = 0; round < 40; ++round) {
    BatchProcess a(dir.path(), {"--config", "a.cfg", "--write-config", "qzc.cfg"});
    BatchProcess b(dir.path(), {"--config", "b.cfg", "--write-config", "qzc.cfg"});
    for (BatchProcess* writer : {&a, &b}) {
      const auto done = writer->Wait();
      failed += done.exitCode != 0;
      EXPECT_EQ(done.exitCode, 0) << done.err;
    }
    const std::string now = ReadFile(dir.file("qzc.cfg"));
    mixed += now != texts[0] && now != texts[1];
    of[0] += now == texts[0];
    of[1] += now == texts[1];
  }
  EXPECT_EQ(mixed, 0) << "of 40";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(of[0] + of[1], 40);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3) << "a.cfg, b.cfg and qzc.cfg";
}

// Two runs appending to the same logs at once: every block arrives whole, and
// the logs hold exactly the blocks both summaries count.
TEST(BatchFaults, TwoRunsInOneDirectoryWriteWholeBlocks) {
  for (const char* config : {kSearchConfig, kPlainConfig}) {
    SCOPED_TRACE(config);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), config);
    const std::string results = config == kSearchConfig ? "60000" : "3000";
    BatchProcess one(dir.path(), {"--task", "** ", "--threads", "1", "--results", results});
    BatchProcess two(dir.path(), {"--task", "** ", "--threads", "2", "--results", results});
    const auto a = one.Wait(), b = two.Wait();
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const test::LogBlocks all = test::CountBlocks(ReadFile(dir.file("results.log")));
    const test::LogBlocks filtered = test::CountBlocks(ReadFile(dir.file("resultsf.log")));
    EXPECT_EQ(all.torn, 0) << all.firstTorn;
    EXPECT_EQ(filtered.torn, 0) << filtered.firstTorn;
    EXPECT_EQ(all.whole, Summary(a.err, "results") + Summary(b.err, "results"));
    EXPECT_EQ(filtered.whole, Summary(a.err, "filtered") + Summary(b.err, "filtered"));
  }
}

// kill -9 at random moments of runs with the pattern search: what the logs
// hold is whole blocks. The system copies a write into a file page by page and
// stops at the next page when the process is killed, so a block that crosses a
// page boundary can still be cut when the kill falls within the copy of its
// first page: about one kill in fifty here (four in five before the logs were
// written in whole blocks). At most that last block is cut, and only rarely.
TEST(BatchFaults, KilledRunsLeaveWholeBlocks) {
  std::mt19937 random(2024);
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), kSearchConfig);
  const std::string all = dir.file("results.log"), filtered = dir.file("resultsf.log");
  int kills = 0, cut = 0;
  while (kills < 20) {
    fs::remove(all);
    fs::remove(filtered);
    BatchProcess run(dir.path(), {"--task", "** ", "--threads", kills % 2 ? "2" : "1", "--results", kEndless});
    std::error_code ec;
    const bool writing = WaitFor([&] { return fs::file_size(all, ec) > 0 && !ec; });
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    run.Kill();
    const auto done = run.Wait();
    ASSERT_TRUE(writing);
    ASSERT_EQ(done.exitCode, 128 + test::kSigKill) << done.err;
    ++kills;
    for (const std::string& log : {all, filtered}) {
      const std::string text = ReadFile(log);
      const test::LogBlocks blocks = test::CountBlocks(text);
      EXPECT_LE(blocks.torn, 1) << "kill " << kills << " " << log << ": " << blocks.firstTorn;
      if (blocks.torn == 1) {
        EXPECT_EQ(blocks.firstTorn, "block ending at byte " + std::to_string(text.size())) << "kill " << kills;
        ++cut;
      }
    }
  }
  EXPECT_LE(cut, 4) << "of " << kills << " kills";
}

// A disk that fills up under the logs (the file size limit): the run ends
// with a message naming the log, and each log ends in a whole block.
TEST(BatchFaults, FullDiskLeavesLogsEndingInAWholeBlock) {
  constexpr uintmax_t kLimit = 100000;
  for (const char* config : {kSearchConfig, kPlainConfig})
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(config) + "threads " + threads);
      TempDir dir;
      WriteFile(dir.file("qzc.cfg"), config);
      std::unique_ptr<BatchProcess> run;
      {
        QZ_NEEDS_POSIX("a file size limit");
        const test::DiskFullAfter limit(kLimit);
        run =
            std::make_unique<BatchProcess>(dir.path(), std::vector<std::string>{"--task", "** ", "--threads", threads});
      }
      const auto done = run->Wait();
      EXPECT_EQ(done.exitCode, 1);
      EXPECT_NE(done.err.find(".log: File too large"), std::string::npos) << done.err;
      for (const char* log : {"results.log", "resultsf.log"}) {
        SCOPED_TRACE(log);
        const std::string text = ReadFile(dir.file(log));
        EXPECT_LE(text.size(), kLimit);
        test::WholeBlocks(text);
      }
      EXPECT_GT(fs::file_size(dir.file("results.log")), kLimit / 2);
    }
}

// One file under two names: the run is refused before it opens a file, and
// the file is left as it was.
TEST(BatchFaults, OneLogUnderTwoNamesIsRefused) {
  const struct {
    const char* what;
    bool existing;
    const char* config;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {"x.log and ./x.log before it exists",
       false,
       "",
       {"--all", "x.log", "--filtered", "./x.log"},
       2,
       "--all and --filtered name the same file"},
      {"two hard links",
       true,
       "",
       {"--all", "x.log", "--filtered", "y.log"},
       2,
       "qzc-batch: --all and --filtered name the same file: x.log and y.log\n"},
      {"the default logs as hard links",
       true,
       kPlainConfig,
       {},
       2,
       "qzc-batch: --all and --filtered name the same file: results.log and resultsf.log\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.existing) {
      const bool defaults = c.args.empty();
      WriteFile(dir.file(defaults ? "results.log" : "x.log"), "earlier\r\n");
      fs::create_hard_link(dir.file(defaults ? "results.log" : "x.log"), dir.file(defaults ? "resultsf.log" : "y.log"));
    }
    if (*c.config) WriteFile(dir.file("qzc.cfg"), c.config);
    std::vector<std::string> args = {"--task", "** ", "--ticks", "50"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto done = test::RunBatch(dir.path(), args);
    EXPECT_EQ(done.exitCode, c.exitCode);
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    if (c.existing) {
      const std::string log = ReadFile(dir.file(c.args.empty() ? "results.log" : "x.log"));
      EXPECT_TRUE(log == "earlier\r\n") << log.size() << " bytes";
    } else {
      EXPECT_FALSE(fs::exists(dir.file("x.log")));
    }
  }
}

// A shuffle of two thousand million transpositions takes many seconds; the
// run's end (--seconds, Ctrl+C, SIGTERM, SIGHUP; on Windows also Ctrl+C in
// the program's console) cuts it between slices, the cut try not counted, on
// one engine and on several.
constexpr char kDeepShuffle[] = "sd_t = 2000000000\r\n";
constexpr auto kHangLimit = std::chrono::seconds(8);

TEST(BatchFaults, StopsCutDeepShuffles) {
  constexpr int kStopRequest = -1;   // Ctrl+C: SIGINT, or Windows' stop request
  constexpr int kConsoleCtrlC = -2;  // Ctrl+C in a Windows console (SIGINT again on POSIX)
  const struct {
    const char* what;
    int signal;  // 0: --seconds 1
  } cases[] = {{"--seconds 1", 0},
               {"Ctrl+C", kStopRequest},
               {"Ctrl+C in its console", kConsoleCtrlC},
               {"SIGTERM", test::kSigTerm},
               {"SIGHUP", test::kSigHup}};
  for (const auto& c : cases)
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.what) + " with threads " + threads);
      if (c.signal > 0 && !test::kPosixSignals) continue;              // POSIX signals
      if (c.signal == kConsoleCtrlC && test::kPosixSignals) continue;  // the SIGINT above
      TempDir dir;
      WriteFile(dir.file("qzc.cfg"), kDeepShuffle);
      std::vector<std::string> args = {"--task", "** ", "--threads", threads};
      if (c.signal == 0) args.insert(args.end(), {"--seconds", "1"});
      BatchProcess run = c.signal == kConsoleCtrlC ? BatchProcess(dir.path(), args, test::OwnConsole{})
                                                   : BatchProcess(dir.path(), args);
      if (c.signal != 0) {
        // Once the run draws: its placements file is there.
        EXPECT_TRUE(WaitFor([&] { return !PlacementsFile(dir.path()).empty(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (c.signal == kStopRequest)
          run.Interrupt();
        else if (c.signal == kConsoleCtrlC)
          EXPECT_TRUE(run.PressCtrlC());
        else
          run.Signal(c.signal);
      }
      const auto done = run.WaitUpTo(kHangLimit);
      ASSERT_FALSE(done.hung) << "still shuffling after " << kHangLimit.count() << " s";
      EXPECT_EQ(done.exitCode, 0) << done.err;
      EXPECT_NE(done.err.find(" 0 tries in "), std::string::npos) << done.err;
      EXPECT_TRUE(PlacementsFile(dir.path()).empty());
    }
}

// A closed pipe on standard error (the progress line, asked for as a pipe
// gets it only then) or standard output (the count): the run ends as on
// Ctrl+C, logs whole and its placements file removed, with a failure status
// instead of a death by SIGPIPE.
TEST(BatchFaults, ClosedPipeOnTheOutputEndsTheRunCleanly) {
  const struct {
    const char* what;
    test::ClosedPipe closed;
    std::vector<std::string> args;
  } cases[] = {
      {"stderr, one engine",
       test::ClosedPipe::kErr,
       {"--threads", "1", "--results", kEndless, "--all", "all.log", "--progress"}},
      {"stderr, two engines",
       test::ClosedPipe::kErr,
       {"--threads", "2", "--results", kEndless, "--all", "all.log", "--progress"}},
      {"stdout", test::ClosedPipe::kOut, {"--variants-only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> args = {"--task", "** 6п ** "};
    args.insert(args.end(), c.args.begin(), c.args.end());
    BatchProcess run(dir.path(), args, c.closed);
    const auto done = run.WaitUpTo(kWaitLimit);
    ASSERT_FALSE(done.hung);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_TRUE(PlacementsFile(dir.path()).empty());
    if (c.closed == test::ClosedPipe::kErr) {
      test::WholeBlocks(ReadFile(dir.file("all.log")));
    }
  }
}

// Placements files that no run holds any more (runs that were killed) are
// removed by the next run, whatever process now has the number in their name:
// the system gives it to new processes. Those a run holds locked, and other
// names, are left alone.
TEST(BatchFaults, PlacementsFilesNoRunHoldsAreRemovedAtStart) {
  TempDir dir;
  const std::string left = "variants." + std::to_string(sys::ProcessId()), held = "variants.12";
  for (const std::string& name : {left, held, std::string("variants.x"), std::string("variants")})
    WriteFile(dir.file(name), "00 00 36 \r\n");
  const test::HeldFile running(dir.file(held));
  ASSERT_TRUE(running.locked());
  const auto done = test::RunBatch(dir.path(), {"--task", "** ", "--ticks", "1", "-q"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_FALSE(fs::exists(dir.file(left)));
  EXPECT_TRUE(fs::exists(dir.file(held)));
  EXPECT_TRUE(fs::exists(dir.file("variants.x")));
  EXPECT_EQ(ReadFile(dir.file("variants")), "00 00 36 \r\n");
}

// FIFOs where the program expects files: the variants file is refused at once;
// a task file named on the command line is read when a process writes to it
// and reported when none does, never waited on for ever.
TEST(BatchFaults, FifosNeverHoldTheProgram) {
  QZ_NEEDS_POSIX("FIFOs");
  TempDir dir;
  ASSERT_TRUE(test::MakeFifo(dir.file("variants")));
  auto refused = BatchProcess(dir.path(), {"--task", "** 6п ** ", "--variants-only"}).WaitUpTo(kHangLimit);
  ASSERT_FALSE(refused.hung);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("variants: Not a regular file"), std::string::npos) << refused.err;
  EXPECT_TRUE(refused.out.empty()) << refused.out;
  fs::remove(dir.file("variants"));

  const std::string fifo = dir.file("task.qzt");
  ASSERT_TRUE(test::MakeFifo(fifo));
  auto silent = BatchProcess(dir.path(), {"--task-file", "task.qzt", "--ticks", "1"})
                    .WaitUpTo(std::chrono::seconds(kPipeWaitSeconds + 8));
  ASSERT_FALSE(silent.hung);
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_NE(silent.err.find("task.qzt: Nothing came through the pipe"), std::string::npos) << silent.err;

  BatchProcess reading(dir.path(), {"--task-file", "task.qzt", "--ticks", "1", "--threads", "1"});
  std::thread writer([&] {
    sys::FileHandle file = sys::kNoFile;
    if (sys::OpenFile(fifo, sys::kWrite, file) != 0) return;
    const std::string line = "6п 7п ** \r\n";
    size_t put = 0;
    EXPECT_EQ(sys::WriteSome(file, line.data(), line.size(), put), 0);
    EXPECT_EQ(put, line.size());
    (void)sys::CloseFile(file);
  });
  const auto read = reading.WaitUpTo(kHangLimit);
  if (read.hung) {
    // Let the writer go if the program never opened its end.
    sys::FileHandle file = sys::kNoFile;
    const int opened = sys::OpenFile(fifo, sys::kRead | sys::kNoWait, file);
    writer.join();
    if (opened == 0) (void)sys::CloseFile(file);
  } else {
    writer.join();
  }
  ASSERT_FALSE(read.hung);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_NE(read.err.find("task \"6п 7п **\""), std::string::npos) << read.err;
}

// A log that is a pipe nobody reads is refused at once; one that is read, as
// --all /dev/stdout, takes the blocks.
TEST(BatchFaults, LogPipesNeverHoldTheProgram) {
  QZ_NEEDS_POSIX("FIFOs");
  TempDir dir;
  ASSERT_TRUE(test::MakeFifo(dir.file("results.log")));
  WriteFile(dir.file("qzc.cfg"), "rq_asa = 1\r\n");
  auto refused = BatchProcess(dir.path(), {"--task", "** ", "--ticks", "5"}).WaitUpTo(kHangLimit);
  ASSERT_FALSE(refused.hung);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("results.log: No process reads from the pipe"), std::string::npos) << refused.err;
  auto named = BatchProcess(dir.path(), {"--task", "** ", "--ticks", "5", "--all", "results.log"}).WaitUpTo(kHangLimit);
  ASSERT_FALSE(named.hung);
  EXPECT_EQ(named.exitCode, 1);
  fs::remove(dir.file("results.log"));

  auto piped = BatchProcess(dir.path(), {"--task", "** ", "--ticks", "20", "--threads", "1", "--seed", "3", "--all",
                                         "/dev/stdout", "--quiet"})
                   .WaitUpTo(kHangLimit);
  ASSERT_FALSE(piped.hung);
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_GT(test::CountBlocks(piped.out).whole, 0) << piped.out;
}

// Every name in a directory with its bytes; a symbolic link as its target.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (test::IsSymlink(entry.path().string()))
      files[name] = "-> " + test::SymlinkTarget(entry.path().string());
    else if (entry.is_directory())
      files[name] = "directory";
    else
      files[name] = ReadFile(entry.path().string());
  }
  return files;
}

// Files a run would write over each other, or over what it reads: refused
// before any file is opened, every file left byte for byte as it was.
TEST(BatchFaults, RunFilesThatClashAreRefusedBeforeAnyIsOpened) {
  const std::string log = "1.\r\n   earlier\r\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"--stats over the default log", {"--stats", "results.log"}, "--all and --stats name the same file results.log"},
      {"--stats over the configuration", {"--stats", "qzc.cfg"}, "--stats and --config name the same file qzc.cfg"},
      {"--stats over the task file",
       {"--task-file", "t.qzt", "--stats", "./t.qzt"},
       "--stats and --task-file name the same file: ./t.qzt and t.qzt"},
      {"--stats over the filtered log",
       {"--filtered", "f.log", "--stats", "f.log"},
       "--filtered and --stats name the same file f.log"},
      {"--stats over the database", {"--db", "x.db", "--stats", "x.db"}, "--db and --stats name the same file x.db"},
      {"--stats through a symbolic link",
       {"--stats", "link.json"},
       "--all and --stats name the same file: results.log and link.json"},
      {"--db over the default log", {"--db", "results.log"}, "--all and --db name the same file results.log"},
      {"--db over a missing log", {"--db", "new.log", "--all", "new.log"}, "--all and --db name the same file new.log"},
      {"--db over the filtered log through a hard link",
       {"--db", "hard.log"},
       "--filtered and --db name the same file: resultsf.log and hard.log"},
      {"--db empty", {"--db", ""}, "--db \"\": no file name"},
      {"--db in memory", {"--db", ":memory:"}, "--db \":memory:\": no file name"},
      {"--db a directory", {"--db", "sub"}, "--db \"sub\": a directory"},
      {"--db ending in /", {"--db", "new/"}, "--db \"new/\": a directory"},
      {"--import with --db empty", {"--import", "results.log", "--db", ""}, "--db \"\": no file name"},
      {"--import into itself",
       {"--import", "results.log", "--db", "./results.log"},
       "--db and --import name the same file: ./results.log and results.log"},
      {"--merge with --db in memory", {"--merge", "x.db", "--db", ":memory:"}, "--db \":memory:\": no file name"},
      {"--merge into a part", {"--merge", "x.db", "--db", "x.db"}, "--db and --merge name the same file x.db"},
      {"--variants-only over the configuration",
       {"--config", "variants", "--variants-only"},
       "--variants-only and --config name the same file variants"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    WriteFile(dir.file("variants"), kPlainConfig);
    WriteFile(dir.file("results.log"), log);
    WriteFile(dir.file("resultsf.log"), log);
    WriteFile(dir.file("t.qzt"), "6п 7п ** \r\n");
    WriteFile(dir.file("f.log"), log);
    WriteFile(dir.file("x.db"), "");
    // Where the system makes no symbolic links (Wine), the case needs one goes.
    if (!test::MakeSymlinkWherePossible("results.log", dir.file("link.json")) &&
        std::string(c.what).find("symbolic link") != std::string::npos)
      continue;
    fs::create_hard_link(dir.file("resultsf.log"), dir.file("hard.log"));
    fs::create_directory(dir.file("sub"));
    const auto before = Snapshot(dir.path());
    std::vector<std::string> args = c.args;
    const bool needsTask = std::find(args.begin(), args.end(), "--task-file") == args.end() &&
                           std::find(args.begin(), args.end(), "--import") == args.end() &&
                           std::find(args.begin(), args.end(), "--merge") == args.end();
    if (needsTask) args.insert(args.end(), {"--task", "** "});
    // A run's options, where the mode is a run.
    if (needsTask && std::find(args.begin(), args.end(), "--variants-only") == args.end())
      args.insert(args.end(), {"--ticks", "20", "--threads", "1"});
    const auto done = test::RunBatch(dir.path(), args);
    EXPECT_EQ(done.exitCode, 2) << done.err;
    EXPECT_NE(done.err.find(std::string("qzc-batch: ") + c.message), std::string::npos) << done.err;
    EXPECT_TRUE(done.out.empty()) << done.out;
    EXPECT_TRUE(Snapshot(dir.path()) == before);
  }
}

// The same files told apart: a run with every file of its own writes them all.
TEST(BatchFaults, RunWithFilesOfItsOwnWritesThemAll) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  WriteFile(dir.file("t.qzt"), "6п 7п ** \r\n");
  const auto done = test::RunBatch(dir.path(), {"--task-file", "t.qzt", "--ticks", "20", "--threads", "1", "--db",
                                                "r.db", "--stats", "r.json", "--all", "a.log", "--filtered", "f.log"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_GT(test::WholeBlocks(ReadFile(dir.file("a.log"))), 0);
  EXPECT_EQ(ReadFile(dir.file("r.json")).front(), '{');
  EXPECT_GT(fs::file_size(dir.file("r.db")), 0u);
  EXPECT_EQ(ReadFile(dir.file("t.qzt")), "6п 7п ** \r\n");
  EXPECT_EQ(ReadFile(dir.file("qzc.cfg")), kPlainConfig);
}

}  // namespace
}  // namespace qz

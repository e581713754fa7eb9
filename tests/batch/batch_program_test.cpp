// SPDX-License-Identifier: GPL-3.0-or-later
// The qzc-batch program run as a user runs it, in a fresh working directory.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <regex>

#include "batch_process.h"
#include "card_grid.h"
#include "config.h"
#include "engine.h"
#include "reference_tries.h"
#include "run_control.h"
#include "start_up.h"
#include "task_file.h"
#include "variants.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::FilesIn;
using test::R;
using test::ReadFile;
using test::RunBatch;
using test::Shuffle;
using test::TempDir;
using test::U;
using test::WriteFile;

// What the program does in `dir`: the window's start-up, the task loaded, a
// Run of `ticks` timer ticks, the window's shut-down. The reference the batch
// runner must match.
void ProgramRun(const fs::path& dir, const Text& task, uint64_t seed, int ticks) {
  Engine e;
  e.paths = Paths::In(dir.string());
  ASSERT_TRUE(e.StartUp().io);
  e.LoadTaskText(task);
  e.SeedRun(seed);
  e.StartRun();
  for (int k = 0; k < ticks; ++k) e.TimerTick();
  ASSERT_TRUE(e.SaveSettings({}));
  e.ShutDown();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The head lines of a log without their final ".", oldest first.
std::vector<std::string> HeadNumbers(const std::string& log) {
  std::vector<std::string> heads;
  for (const auto& line : Lines(log))
    if (!line.empty() && std::isdigit(uint8_t(line[0]))) heads.push_back(line.substr(0, line.find('.')));
  return heads;
}

int64_t SummaryNumber(const std::string& err, const char* what) {
  const std::regex summary(std::string(R"((\d+) )") + what);
  std::smatch m;
  if (!std::regex_search(err, m, summary)) return -1;
  return std::stoll(m[1]);
}

TEST(BatchProgramTest, VariantsOnlyWritesTheFileAndItsCount) {
  TempDir dir;
  const auto done = RunBatch(dir.path(), {"--task", "6п ?ч ** 7п 8? ** ", "--variants-only"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "Variants : 33\n");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"variants"});
  const std::string file = ReadFile(dir.file("variants"));
  ASSERT_EQ(file.size(), 33u * 29u);
  EXPECT_EQ(file.substr(0, 58), "00 00 02 01 02 02 02 04 00 \r\n00 00 02 01 03 02 02 04 00 \r\n");
  EXPECT_EQ(file.substr(file.size() - 29), "00 00 02 01 34 02 02 04 00 \r\n");
}

TEST(BatchProgramTest, TaskArgumentInWindows1251IsTheSameTask) {
  QZ_NEEDS_POSIX("arguments passed as bytes (a Windows command line is UTF-16)");
  TempDir utf8, cp1251;
  ASSERT_EQ(RunBatch(utf8.path(), {"--task", "** 6п ** Тч ", "--variants-only"}).exitCode, 0);
  const auto done = RunBatch(cp1251.path(), {"--task", R("** 6п ** Тч "), "--variants-only"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out, "Variants : 35\n");
  EXPECT_EQ(ReadFile(cp1251.file("variants")), ReadFile(utf8.file("variants")));
}

// With one thread and a seed the logs are those of the program's own Run,
// byte for byte, also across the clearing at a small RN threshold and with
// the pattern search.
TEST(BatchProgramTest, OneThreadWritesWhatTheProgramWrites) {
  const struct {
    const char* config;
    const char* task;
    int ticks;
  } cases[] = {
      {"rq_asa = 1\r\nrn_t = 7\r\n", "** ", 60},
      {"rq_asa = 1\r\nRV = Many\r\nrq_mt = 1\r\nrq_ms = 2\r\n", "6п ** ?ч 7? ** ", 60},
      {"rq_asa = 1\r\nrq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\nrn_t = 300\r\n", "** ", 8},
  };
  for (const auto& c : cases) {
    TempDir program, batch;
    WriteFile(program.file("qzc.cfg"), c.config);
    WriteFile(batch.file("qzc.cfg"), c.config);
    ProgramRun(program.path(), R(c.task), 42, c.ticks);
    const auto done = RunBatch(
        batch.path(), {"--task", c.task, "--seed", "42", "--threads", "1", "--ticks", std::to_string(c.ticks)});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    const std::string log = ReadFile(batch.file("results.log"));
    EXPECT_FALSE(log.empty()) << c.config;
    EXPECT_EQ(log, ReadFile(program.file("results.log"))) << c.config;
    EXPECT_EQ(ReadFile(batch.file("resultsf.log")), ReadFile(program.file("resultsf.log"))) << c.config;
    EXPECT_EQ(FilesIn(batch.path()), (std::vector<std::string>{"qzc.cfg", "results.log", "resultsf.log"}));
    EXPECT_EQ(SummaryNumber(done.err, "ticks"), c.ticks);
  }
}

// Several engines: one numbering, the threshold clearing as one engine does
// it (results 1 to 6, then 1 again with clearThreshold = 5), whole blocks only.
TEST(BatchProgramTest, ThreadsNumberAsOneEngine) {
  for (const char* threads : {"1", "2", "3"}) {
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), "rn_t = 5\r\nrq_asa = 1\r\n");
    const auto done = RunBatch(dir.path(), {"--task", "** ", "--threads", threads, "--ticks", "400", "--seed", "9"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    const std::string log = ReadFile(dir.file("results.log"));
    EXPECT_GT(test::WholeBlocks(log), 0);
    const auto heads = HeadNumbers(log);
    ASSERT_GT(heads.size(), 100u);
    for (size_t i = 0; i < heads.size(); ++i) ASSERT_EQ(heads[i], std::to_string(i % 6 + 1)) << "result " << i;
    EXPECT_EQ(SummaryNumber(done.err, "ticks"), 400) << threads;
    EXPECT_EQ(SummaryNumber(done.err, "results"), int64_t(heads.size())) << threads;
    EXPECT_EQ(ReadFile(dir.file("resultsf.log")), log) << "no filter on: every result passes";
  }
}

TEST(BatchProgramTest, StopConditions) {
  const struct {
    std::vector<std::string> args;
    const char* what;
    int64_t value;
  } cases[] = {
      {{"--task", "** ", "--results", "7", "--threads", "1"}, "results", 7},
      {{"--task", "** ", "--results", "7", "--threads", "2"}, "results", 7},
      {{"--task", "** ", "--ticks", "3", "--threads", "2"}, "ticks", 3},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto done = RunBatch(dir.path(), c.args);
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(SummaryNumber(done.err, c.what), c.value) << done.err;
  }
}

TEST(BatchProgramTest, TriesStopAfterTheTickThatReachesThem) {
  // A whole deck that never converges: every tick makes 1000 tries.
  Engine probe;
  probe.random.Seed(3);
  Text task;
  for (;;) {
    Shuffle(probe, probe.preparedChain);
    Chain work = probe.preparedChain;
    if (!FoldChain(work)) break;
  }
  task = ChainCards(probe.preparedChain);
  TempDir dir;
  const auto run = RunBatch(dir.path(), {"--task", U(task), "--tries", "4500", "--threads", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SummaryNumber(run.err, "tries"), 5000);
  EXPECT_EQ(SummaryNumber(run.err, "ticks"), 5);
  EXPECT_EQ(SummaryNumber(run.err, "results"), 0);
}

TEST(BatchProgramTest, ResultsStopInsideThePatternSearch) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), "rq_sms = 1\r\nsm1 = 1\r\nrq_asa = 1\r\n");
  const auto done = RunBatch(dir.path(), {"--task", "** ", "--results", "50", "--threads", "1", "--seed", "5"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const auto heads = HeadNumbers(ReadFile(dir.file("results.log")));
  ASSERT_EQ(heads.size(), 50u);
  EXPECT_EQ(heads.front(), "2 (1-1-1)");  // the converged chain itself is counted, not written
}

TEST(BatchProgramTest, LogsFollowTheSwitchesOrTheOptions) {
  {
    TempDir dir;  // the defaults: filtered results only
    ASSERT_EQ(RunBatch(dir.path(), {"--task", "** ", "--ticks", "20", "-q"}).exitCode, 0);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"resultsf.log"});
  }
  {
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), "rq_asf = 0\r\n");
    const auto done = RunBatch(dir.path(), {"--task", "** ", "--ticks", "20", "-q", "--all", "every.log"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err, "") << "--quiet";
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"every.log", "qzc.cfg"}));
    EXPECT_GT(test::WholeBlocks(ReadFile(dir.file("every.log"))), 0);
  }
  {
    TempDir dir;  // the logs are appended to, as the program does
    ASSERT_EQ(
        RunBatch(dir.path(), {"--task", "** ", "--ticks", "5", "--filtered", "f.log", "--seed", "1", "--threads", "1"})
            .exitCode,
        0);
    const std::string first = ReadFile(dir.file("f.log"));
    ASSERT_EQ(
        RunBatch(dir.path(), {"--task", "** ", "--ticks", "5", "--filtered", "f.log", "--seed", "1", "--threads", "1"})
            .exitCode,
        0);
    EXPECT_EQ(ReadFile(dir.file("f.log")), first + first);
  }
}

TEST(BatchProgramTest, TaskFromAFileAsOpenReadsIt) {
  TempDir dir;
  ASSERT_EQ(RunBatch(dir.path(), {"--task", "** ", "--ticks", "3", "--all", "first.log", "-q", "--seed", "4"}).exitCode,
            0);
  // A log as task: the chain of its first result, a whole deck.
  const std::string log = ReadFile(dir.file("first.log"));
  const auto done = RunBatch(dir.path(), {"--task-file", "first.log", "--ticks", "2", "--all", "again.log", "-q"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::string again = ReadFile(dir.file("again.log"));
  ASSERT_GT(Lines(log).size(), 1u);
  EXPECT_EQ(Lines(again).at(1), Lines(log)[1]);
  EXPECT_EQ(HeadNumbers(again), (std::vector<std::string>{"1", "2"}));
}

TEST(BatchProgramTest, WriteConfigWritesTheSettingsTheRunWouldUse) {
  TempDir dir;
  // The search needs the SM test: the filter dialog's rule turns it off.
  WriteFile(dir.file("mine.cfg"), "rq_sm = 0\r\nrq_sms = 1\r\nrn_t = 1234\r\n");
  const auto done = RunBatch(dir.path(), {"--config", "mine.cfg", "--write-config", "out.cfg"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  Engine expected;
  expected.settings.smFilterOn = 0;
  expected.settings.clearThreshold = 1234;
  EXPECT_EQ(ReadFile(dir.file("out.cfg")), ConfigurationText(expected.settings, expected.deck));
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"mine.cfg", "out.cfg"}));
}

// Bad arguments, unreadable files and unusable tasks: a message, a non-zero
// status and nothing written.
TEST(BatchProgramTest, ErrorsWriteNothing) {
  const std::string overfull = Cp1251ToUtf8(Engine().deck.deckText) + "6? ** ";
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"--ticks", "5"}, 2},
      {{"--task", "** ", "--bogus"}, 2},
      {{"--task", "** ", "--threads", "0"}, 2},
      {{"--task", "** ", "--ticks", "-3"}, 2},
      {{"--task", "** ", "--seconds", "soon"}, 2},
      {{"--task", "** ", "--task-file", "t.qzt"}, 2},
      {{"--task", "** ", "--all", "same.log", "--filtered", "same.log"}, 2},
      {{"--task", "** ", "--variants-only", "--write-config", "x.cfg"}, 2},
      {{"--task", "6п 7п "}, 1},
      {{"--task", "   "}, 1},
      {{"--task", "Zz"}, 1},
      {{"--task", overfull}, 1},
      {{"--task-file", "missing.qzt"}, 1},
      {{"--task-file", "."}, 1},
      {{"--task", "** ", "--config", "missing.cfg"}, 1},
      {{"--task", "** ", "--config", "sub"}, 1},
      {{"--task", "** ", "--all", "sub"}, 1},
      {{"--task", "** ", "--filtered", "sub/"}, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    const auto done = RunBatch(dir.path(), c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(done.exitCode, c.exitCode) << shown << "\n" << done.err;
    EXPECT_FALSE(done.err.empty()) << shown;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"sub"}) << shown;
    EXPECT_TRUE(fs::is_empty(dir.file("sub"))) << shown;
  }
}

TEST(BatchProgramTest, HelpExplainsTheOptions) {
  TempDir dir;
  const auto done = RunBatch(dir.path(), {"--help"});
  EXPECT_EQ(done.exitCode, 0);
  for (const char* option :
       {"--config", "--task", "--task-file", "--ticks", "--tries", "--results", "--seconds", "--seed", "--threads",
        "--all", "--filtered", "--variants-only", "--write-config", "--quiet"})
    EXPECT_NE(done.out.find(option), std::string::npos) << option;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// Ctrl+C ends the run after the tick in hand, with the logs whole and the
// placements file removed.
TEST(BatchProgramTest, InterruptStopsCleanly) {
  for (const char* threads : {"1", "2"}) {
    TempDir dir;
    BatchProcess run(dir.path(), {"--task", "** ", "--threads", threads, "--all", "all.log"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < deadline &&
           (!fs::exists(dir.file("all.log")) || fs::file_size(dir.file("all.log")) < 20000))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.Interrupt();
    const auto done = run.Wait();
    EXPECT_EQ(done.exitCode, 0) << done.err;
    const std::string log = ReadFile(dir.file("all.log"));
    EXPECT_GT(test::WholeBlocks(log), 0);
    EXPECT_EQ(SummaryNumber(done.err, "results"), int64_t(HeadNumbers(log).size()));
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"all.log", "resultsf.log"}));
  }
}

// Started under nohup (SIGHUP ignored), the run outlives its terminal: the
// hang-up stays ignored, and Ctrl+C still ends the run cleanly.
TEST(BatchProgramTest, HangUpIgnoredAtStartStaysIgnored) {
  TempDir dir;
  auto logSize = [&] {
    std::error_code ec;
    const uintmax_t size = fs::file_size(dir.file("all.log"), ec);
    return ec ? uintmax_t(0) : size;
  };
  auto waitFor = [](const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ready();
  };
  QZ_NEEDS_POSIX("the hang-up signal");
  std::optional<BatchProcess> started;
  {
    const test::HangUpIgnored nohup;
    started.emplace(dir.path(), std::vector<std::string>{"--task", "** ", "--threads", "1", "--all", "all.log"});
  }
  BatchProcess& run = *started;
  // The hang-up comes once the run has filed results, its signals long set.
  ASSERT_TRUE(waitFor([&] { return logSize() >= 20000; }));
  run.Signal(test::kSigHup);
  // A run the hang-up stopped would end within its tick (a few hundred
  // bytes of log); this one goes on filing results, hundreds of ticks' worth.
  const uintmax_t atHangUp = logSize();
  const bool goesOn = waitFor([&] { return logSize() >= atHangUp + 100000; });
  run.Interrupt();
  const auto done = run.Wait();
  EXPECT_TRUE(goesOn) << atHangUp << " bytes at the hang-up, " << logSize() << " at the end";
  EXPECT_EQ(done.exitCode, 0) << done.err;
  const std::string log = ReadFile(dir.file("all.log"));
  EXPECT_EQ(SummaryNumber(done.err, "results"), int64_t(HeadNumbers(log).size()));
}

TEST(BatchProgramTest, SecondsLimitEndsTheRun) {
  TempDir dir;
  const auto started = std::chrono::steady_clock::now();
  const auto done = RunBatch(dir.path(), {"--task", "** ", "--seconds", "0.5", "--threads", "2"});
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_LT(took, 10.0);
  EXPECT_GT(SummaryNumber(done.err, "ticks"), 0);
}

// --seed takes 0 to 2^64 - 1; anything else is a bad argument, never a seed
// quietly clamped to the largest one.
TEST(BatchProgramTest, SeedOutsideItsRangeIsABadArgument) {
  const struct {
    const char* seed;
    int exitCode;
  } cases[] = {
      {"-1", 2}, {"18446744073709551616", 2}, {"100000000000000000000000", 2}, {"1e3", 2}, {"0x10", 2}, {"", 2},
      {"0", 0},  {"18446744073709551615", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    TempDir dir;
    const auto done = RunBatch(dir.path(), {"--task", "** ", "--seed", c.seed, "--ticks", "1", "--threads", "1", "-q"});
    EXPECT_EQ(done.exitCode, c.exitCode) << done.err;
    if (c.exitCode == 2) {
      EXPECT_NE(done.err.find("--seed"), std::string::npos) << done.err;
      EXPECT_TRUE(FilesIn(dir.path()).empty());
    }
  }
}

// --first-tick takes a tick number from 0 on, far past one epoch of 2^32
// ticks too; anything else is a bad argument.
TEST(BatchProgramTest, FirstTickOutsideItsRangeIsABadArgument) {
  const struct {
    const char* tick;
    int exitCode;
  } cases[] = {{"-1", 2}, {"ten", 2}, {"", 2}, {"0", 0}, {"4294967296", 0}, {"4611686018427387904", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    TempDir dir;
    const auto done = RunBatch(
        dir.path(), {"--task", "** ", "--seed", "5", "--first-tick", c.tick, "--ticks", "2", "--threads", "2"});
    EXPECT_EQ(done.exitCode, c.exitCode) << done.err;
    if (c.exitCode == 2) {
      EXPECT_NE(done.err.find("--first-tick"), std::string::npos) << done.err;
    } else {
      EXPECT_EQ(SummaryNumber(done.err, "ticks"), 2) << done.err;
    }
  }
}

// A task in the other notation runs as the same cards in the notation in use,
// says so, and shows the task used; one with words that are cards of neither
// notation is refused with those words named, and nothing written.
TEST(BatchProgramTest, TaskInTheOtherNotation) {
  TempDir en, ru;
  const std::vector<std::string> run = {"--seed", "3", "--threads", "1", "--ticks", "20", "--all", "a.log"};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), run.begin(), run.end());
    return args;
  };
  const auto converted = RunBatch(en.path(), with({"--task", "6s 7s ** Ah"}));
  const auto own = RunBatch(ru.path(), with({"--task", "6п 7п ** Тч"}));
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  ASSERT_EQ(own.exitCode, 0) << own.err;
  EXPECT_NE(converted.err.find("qzc-batch: the task is written in the En notation; read in the Ru notation as "
                               "\"6п 7п ** Тч\"\n"),
            std::string::npos)
      << converted.err;
  EXPECT_NE(converted.err.find("tries/s, task \"6п 7п ** Тч\", seed 3\n"), std::string::npos) << converted.err;
  const std::string log = ReadFile(en.file("a.log"));
  EXPECT_GT(HeadNumbers(log).size(), 0u);
  EXPECT_EQ(log, ReadFile(ru.file("a.log")));

  TempDir dir;
  const auto refused = RunBatch(dir.path(), {"--task", "6s 7z ** Ah zz", "--ticks", "1"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("the task is written in the En notation, and \"7z\", \"zz\" mean nothing in either "
                             "notation"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// A word that is a card of neither notation is named, whatever notation the
// rest of the task is in, from the command line or a file: a task that would
// lose the word never runs.
TEST(BatchProgramTest, TaskWordOfNeitherNotationIsRefused) {
  const std::string cyrillicX = "the task is written in the Ru notation, and \"Хч\" means nothing in either notation";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--task", "6п 7п ** Хч"}, cyrillicX},  // ran as "6п 7п **"
      {{"--task", "Хч ** 6п"}, cyrillicX},     // said "the task is empty"
      {{"--task-file", "t.qzt"}, cyrillicX},
      {{"--task", "6п zz ** 3п"},
       "the task is written in the Ru notation, and \"zz\", \"3п\" mean nothing in either "
       "notation"},
      {{"--task", "6s 7s ** Хh"},
       "the task is written in the En notation, and \"Хh\" means nothing in either "
       "notation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    TempDir dir;
    WriteFile(dir.file("t.qzt"), R("6п 7п ** Хч\r\n"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--ticks", "5", "--all", "a.log"});
    const auto done = RunBatch(dir.path(), args);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find("qzc-batch: " + c.message + "\n"), std::string::npos) << done.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"t.qzt"});
  }
}

// --variants-only cut short by Ctrl+C: no count, a non-zero status, and the
// part-built file is not left to look complete.
TEST(BatchProgramTest, VariantsOnlyInterruptedSaysSo) {
  TempDir dir;
  BatchProcess run(dir.path(), {"--task", "** 6п ** 7п ** 8п ** 9п ** Xп ** 6ч ** 7ч ** 8ч **", "--variants-only"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < deadline &&
         (!fs::exists(dir.file("variants")) || fs::file_size(dir.file("variants")) < 1000000))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  run.Interrupt();
  const auto done = run.WaitUpTo(std::chrono::seconds(20));
  ASSERT_FALSE(done.hung);
  EXPECT_EQ(done.exitCode, 3) << done.err;
  EXPECT_EQ(done.out, "");
  EXPECT_NE(done.err.find("interrupted: the placements were not all listed"), std::string::npos) << done.err;
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

// The program's Run draws from "variants": a --variants-only in the same
// folder is refused and leaves the file and the Run alone; once the program
// is gone the file is free.
TEST(BatchProgramTest, VariantsFileInUseByTheProgramIsLeftAlone) {
  TempDir dir;
  auto program = std::make_unique<Engine>();
  Engine& e = *program;
  e.paths = Paths::In(dir.path().string());
  e.BuildCardGrid(true);
  e.LoadTaskText(R("** 6п ** 7п ** "));
  e.random.Seed(1);
  e.StartRun();
  e.TimerTick();
  ASSERT_TRUE(e.run.variantsReady);
  const std::string built = ReadFile(e.paths.variants);

  const auto refused = RunBatch(dir.path(), {"--task", "** 6п ** ", "--variants-only"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("variants: In use by another run of the calculator"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(e.paths.variants), built);
  const int64_t before = e.run.CN;
  e.TimerTick();
  EXPECT_TRUE(e.run.RunOn());
  EXPECT_GT(e.run.CN, before);
  e.StopRun();
  program.reset();

  const auto built2 = RunBatch(dir.path(), {"--task", "** 6п ** ", "--variants-only"});
  EXPECT_EQ(built2.exitCode, 0) << built2.err;
  EXPECT_EQ(built2.out, "Variants : 36\n");
}

}  // namespace
}  // namespace qz

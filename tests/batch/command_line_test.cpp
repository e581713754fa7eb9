// SPDX-License-Identifier: GPL-3.0-or-later
// The two programs' command lines as a user meets them: --version, --help,
// the parser's messages, the counts it takes and the options each mode takes.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __linux__
#include <sched.h>
#endif

#include "batch_process.h"
#include "results_db.h"
#include "version.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::FilesIn;
using test::RunBatch;
using test::TempDir;

constexpr auto kWaitLimit = std::chrono::minutes(5);

const std::string kLicence = "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n";
const std::string kNoWarranty = "There is NO WARRANTY, to the extent permitted by law.\n";

#ifdef QZ_GUI_EXE
// qzc started with no display to open windows on.
test::Finished RunWindowProgramWithoutDisplay(const fs::path& dir, const std::vector<std::string>& args) {
#ifndef _WIN32
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
#endif
  return BatchProcess(dir, args, test::OtherProgram{QZ_GUI_EXE}).WaitUpTo(kWaitLimit);
}
#endif

TEST(CommandLine, VersionPrintsTheVersionAndTheLicence) {
  TempDir dir;
  const auto batch = RunBatch(dir.path(), {"--version"});
  EXPECT_EQ(batch.exitCode, 0) << batch.err;
  EXPECT_EQ(batch.out, std::string("qzc-batch ") + kVersion + "\n" + kLicenceLines);
  EXPECT_NE(batch.out.find(kLicence), std::string::npos);
  EXPECT_NE(batch.out.find(kNoWarranty), std::string::npos);
  EXPECT_EQ(batch.err, "");
#ifdef QZ_GUI_EXE
  const auto window = RunWindowProgramWithoutDisplay(dir.path(), {"--version"});
  EXPECT_EQ(window.exitCode, 0) << window.err;
  EXPECT_EQ(window.out, std::string("qzc ") + kVersion + "\n" + kLicenceLines);
#endif
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}

#ifdef QZ_GUI_EXE
// Without a display, as on a server or in a build: the help is printed, and
// the file to open shows as optional.
TEST(CommandLine, WindowProgramHelpNeedsNoDisplay) {
  TempDir dir;
  for (const char* help : {"--help", "-h"}) {
    const auto done = RunWindowProgramWithoutDisplay(dir.path(), {help});
    EXPECT_EQ(done.exitCode, 0) << help << ": " << done.err;
    EXPECT_NE(done.out.find("[options] [file]"), std::string::npos) << done.out;
    EXPECT_NE(done.out.find("--version"), std::string::npos) << done.out;
  }
}
#endif

// --help lists every exit status, the interruption of a run among them.
TEST(CommandLine, HelpListsEveryExitStatus) {
  TempDir dir;
  const auto done = RunBatch(dir.path(), {"--help"});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  for (const char* status :
       {"\n  0  done", "\n  1  ", "\n  2  bad arguments",
        "\n  3  interrupted (Ctrl+C, SIGTERM, SIGHUP) before the stop condition", "\n  any other: "})
    EXPECT_NE(done.out.find(status), std::string::npos) << status;
  EXPECT_NE(done.out.find("--version"), std::string::npos);
  EXPECT_NE(done.out.find("--progress"), std::string::npos);
}

// The parser's own messages name the program, as every other message does.
TEST(CommandLine, ParserMessagesNameTheProgram) {
  TempDir dir;
  const std::vector<std::string> cases[] = {{"--bogus"}, {"--task"}, {"--threads", "x", "--task", "** "}};
  for (const auto& args : cases) {
    const auto done = RunBatch(dir.path(), args);
    EXPECT_EQ(done.exitCode, 2) << args[0];
    EXPECT_EQ(done.err.rfind("qzc-batch: ", 0), 0u) << done.err;
  }
#ifdef QZ_GUI_EXE
  // The window program's too, on the offscreen platform (the parser runs
  // once the application is made).
#ifndef _WIN32
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--seed"}}) {
    const auto done = BatchProcess(dir.path(), args, test::OtherProgram{QZ_GUI_EXE}).WaitUpTo(kWaitLimit);
    EXPECT_EQ(done.exitCode, 2) << args[0] << ": " << done.err;
    // The toolkit may say something of its own first (XDG_RUNTIME_DIR unset).
    EXPECT_TRUE(done.err.rfind("qzc: ", 0) == 0 || done.err.find("\nqzc: ") != std::string::npos) << done.err;
  }
#endif
}

// The counters hold 2^63 - 1; the ticks of a seed end one before. A number
// they cannot hold is refused, not cut down to the largest one.
TEST(CommandLine, CountsTheCountersCannotHoldAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--ticks", "9223372036854775808"}, "--ticks"},
      {{"--tries", "9223372036854775808"}, "--tries"},
      {{"--results", "99999999999999999999"}, "--results"},
      {{"--first-tick", "9223372036854775808"}, "--first-tick"},
      {{"--first-tick", "9223372036854775807"}, "--first-tick"},
      {{"--ticks", "0"}, "--ticks"},
      {{"--first-tick", "9223372036854775296", "--ticks", "512"}, "past the seed's last tick"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"--task", "6п 7п ** ", "--seed", "8", "--all", "a.log"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto done = RunBatch(dir.path(), args);
    EXPECT_EQ(done.exitCode, 2) << c.args[1] << ": " << done.err;
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << c.args[1];
  }
  // The largest that fit are taken.
  TempDir dir;
  const auto done = RunBatch(dir.path(), {"--task", "6п 7п ** ", "--seed", "8", "-q", "--all", "a.log", "--first-tick",
                                          "9223372036854775296", "--ticks", "511"});
  EXPECT_EQ(done.exitCode, 0) << done.err;
}

// An option the mode would ignore is refused, naming it, before anything is
// read or written.
TEST(CommandLine, OptionsThatDoNotApplyToTheModeAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* refused;
  } cases[] = {
      {{"--import", "x.log", "--db", "d.db", "--stats", "s.json"}, "--stats"},
      {{"--import", "x.log", "--db", "d.db", "--all", "x2.log"}, "--all"},
      {{"--import", "x.log", "--db", "d.db", "--ticks", "5"}, "--ticks"},
      {{"--import", "x.log", "--db", "d.db", "--seed", "3"}, "--seed"},
      {{"--import", "x.log", "--db", "d.db", "--threads", "4"}, "--threads"},
      {{"--merge", "p.db", "--db", "d.db", "--config", "missing.cfg"}, "--config"},
      {{"--merge", "p.db", "--db", "d.db", "--set", "rq_lf=1"}, "--set"},
      {{"--variants-only", "--task", "** ", "--db", "d.db"}, "--db"},
      {{"--variants-only", "--task", "** ", "--stats", "s.json"}, "--stats"},
      {{"--variants-only", "--task", "** ", "--all", "a.log"}, "--all"},
      {{"--write-config", "w.cfg", "--task", "** "}, "--task"},
      {{"--write-config", "w.cfg", "--db", "d.db"}, "--db"},
      {{"--write-config", "w.cfg", "--ticks", "5"}, "--ticks"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto done = RunBatch(dir.path(), c.args);
    EXPECT_EQ(done.exitCode, 2) << c.args[0] << " " << c.refused << ": " << done.err;
    EXPECT_NE(done.err.find(std::string(c.refused) + " does not apply to " + c.args[0]), std::string::npos) << done.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << c.args[0] << " " << c.refused;
  }
}

// Standard error that is no terminal (here a file, as with nohup or
// "2> file") gets no progress line unless it is asked for. The run lasts
// past the first second by its own clock, when a progress line is due
// however fast the machine draws.
TEST(CommandLine, ProgressLineOnlyOnATerminalOrWhenAsked) {
  for (const bool asked : {false, true}) {
    TempDir dir;
    std::vector<std::string> args = {"--task", "** 6п ** ", "--seed", "3", "--seconds", "2.5", "--all", "a.log"};
    if (asked) args.push_back("--progress");
    const auto done = RunBatch(dir.path(), args);
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err.find('\r'), std::string::npos) << done.err;
    const bool progress = done.err.find("qzc-batch: results ") != std::string::npos;
    EXPECT_EQ(progress, asked) << done.err;
    // The summary still ends what is printed.
    EXPECT_NE(done.err.find(" results, "), std::string::npos) << done.err;
  }
}

#ifdef __linux__
// Without --threads, a run draws on as many threads as the CPUs it may use:
// started on one CPU (taskset), one.
TEST(CommandLine, DefaultThreadsAreTheCpusTheProcessMayUse) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU: nothing to tell apart";
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  TempDir dir;
  // The child takes the affinity of the thread that starts it.
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  BatchProcess run(dir.path(), {"--task", "6п 7п ** ", "--seed", "8", "--ticks", "5", "--db", "r.db", "-q"});
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  const auto done = run.WaitUpTo(kWaitLimit);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(test::QueryRows(dir.file("r.db"), "SELECT threads FROM runs", 1), test::Rows{{"1"}});
}
#endif

}  // namespace
}  // namespace qz

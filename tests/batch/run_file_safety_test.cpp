// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a run as the program keeps them safe: the files SQLite really
// uses, a log's ".cut" companion, a user's file named like a run's
// placements file, and a run that is refused, which leaves nothing behind.
#include <gtest/gtest.h>

#include "batch_process.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::BatchProcess;
using test::FilesIn;
using test::ReadFile;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

constexpr auto kWaitLimit = std::chrono::minutes(5);
const std::vector<std::string> kRun = {"--task", "6п 7п ** ", "--seed", "8", "--ticks", "20", "-q"};

std::vector<std::string> RunWith(std::vector<std::string> more) {
  std::vector<std::string> args = kRun;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Through a link, the database's companions lie beside the file it leads
// to: a log named as one of them is refused, before anything is written.
TEST(RunFileSafety, ADatabaseNamedThroughALinkHasTheCompanionsOfItsFile) {
  for (const char* companion : {"real.db-wal", "real.db-shm", "real.db-journal"}) {
    SCOPED_TRACE(companion);
    TempDir dir;
    if (!test::MakeSymlinkWherePossible("real.db", dir.file("link.db"))) GTEST_SKIP() << "no symbolic links here";
    const auto done = RunBatch(dir.path(), RunWith({"--db", "link.db", "--all", companion}));
    EXPECT_EQ(done.exitCode, 2) << done.err;
    EXPECT_NE(done.err.find("--all and the -"), std::string::npos) << done.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"link.db"});
  }
}

// "<log>.cut" receives the bytes of a cut last block: it is the log's own.
TEST(RunFileSafety, ALogsCutFileIsItsOwn) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--all", "a.log", "--stats", "a.log.cut"}, "the .cut file of --all and --stats"},
      {{"--all", "a.log", "--filtered", "a.log.cut"}, "the .cut file of --all and --filtered"},
      {{"--filtered", "f.log", "--db", "f.log.cut"}, "the .cut file of --filtered and --db"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir.file("a.log"), "1. cut in the middle");
    const auto done = RunBatch(dir.path(), RunWith(c.args));
    EXPECT_EQ(done.exitCode, 2) << done.err;
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    EXPECT_EQ(ReadFile(dir.file("a.log")), "1. cut in the middle");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"a.log"});
  }
}

// A user's file named variants.<digits> that is no placements file is left
// alone (an empty one, as a killed run or a task too large to list leaves,
// is removed), and such a name for one of the run's files is refused, since
// the clean-up of a later run could take it.
TEST(RunFileSafety, AUsersFileNamedLikePlacementsIsKept) {
  TempDir dir;
  const std::string mine = "1. a result a user keeps\r\n   \r\nP\r\n";
  WriteFile(dir.file("variants.2024"), mine);
  WriteFile(dir.file("variants.77"), "");
  const auto done = RunBatch(dir.path(), RunWith({"--all", "a.log"}));
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(ReadFile(dir.file("variants.2024")), mine);
  EXPECT_FALSE(fs::exists(dir.file("variants.77")));

  for (const char* option : {"--all", "--filtered", "--stats", "--db"}) {
    TempDir other;
    const auto refused = RunBatch(other.path(), RunWith({option, "variants.2025"}));
    EXPECT_EQ(refused.exitCode, 2) << option << ": " << refused.err;
    EXPECT_NE(refused.err.find("variants.2025: the name of a run's placements file"), std::string::npos) << refused.err;
    EXPECT_EQ(FilesIn(other.path()), std::vector<std::string>{}) << option;
  }
}

// A run that cannot start creates and changes nothing; nor does a merge
// that fails for a part that is not there.
TEST(RunFileSafety, ARefusedRunWritesNothing) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {RunWith({"--all", "nodir/a.log", "--stats", "s.json", "--db", "d.db"}), "--all nodir/a.log: no folder nodir"},
      {RunWith({"--filtered", "nodir/f.log", "--stats", "s.json"}), "--filtered nodir/f.log: no folder nodir"},
      {RunWith({"--all", "a.log", "--stats", "nodir/s.json", "--db", "d.db"}), "--stats nodir/s.json: no folder nodir"},
      {RunWith({"--all", "a.log", "--db", "nodir/d.db"}), "--db nodir/d.db: no folder nodir"},
      {{"--merge", "missing.db", "--db", "t.db"}, "cannot merge missing.db: No such file or directory"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir.file("s.json"), "kept");
    const auto done = RunBatch(dir.path(), c.args);
    EXPECT_EQ(done.exitCode, 1) << done.err;
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"s.json"}) << done.err;
    EXPECT_EQ(ReadFile(dir.file("s.json")), "kept");
  }
}

#ifndef _WIN32
// A placements file the build could not complete (here a limit on the size
// of files; a full disk alike) is removed, as an interrupted one is.
TEST(RunFileSafety, AFailedVariantsOnlyLeavesNoPartialFile) {
  TempDir dir;
  // 512 bytes: far less than the placements of this task take.
  const std::vector<std::string> args = {"-c",     "ulimit -f 1 && exec \"$0\" \"$@\"", QZ_BATCH_EXE,
                                         "--task", "6п ?ч ** 7п 8? ** ?? ** ",          "--variants-only"};
  const auto done = BatchProcess(dir.path(), args, test::OtherProgram{"/bin/sh"}).WaitUpTo(kWaitLimit);
  ASSERT_FALSE(done.hung);
  EXPECT_EQ(done.exitCode, 1) << done.err;
  EXPECT_NE(done.err.find("File too large"), std::string::npos) << done.err;
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of a run's files: one file under two names is found whatever the
// names look like, whether the file exists yet or not.
#include "run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "system_faults.h"
#include "test_util.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Runs in a fresh directory as its working directory, for relative names.
class RunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
    fs::create_directory("sub");
  }
  void TearDown() override { fs::current_path(previous_); }

  TempDir dir_;
  fs::path previous_;
};

TEST_F(RunFilesTest, OneFileUnderTwoNamesIsAClash) {
  const struct {
    const char* what;
    const char* a;
    const char* b;
    const char* prepare;  // "": nothing; "file": a is a file; "symlink", "hardlink": b links to a
    bool same;
  } cases[] = {
      {"the same name, missing", "x.log", "x.log", "", true},
      {"./ alias, missing", "x.log", "./x.log", "", true},
      {"./ alias, existing", "x.log", "./x.log", "file", true},
      {"a path through a directory and back", "x.log", "sub/../x.log", "", true},
      {"the absolute name", "x.log", "ABS/x.log", "", true},
      {"a symbolic link to an existing file", "x.log", "y.log", "symlink", true},
      {"a dangling symbolic link", "x.log", "y.log", "dangling", true},
      {"a hard link", "x.log", "y.log", "hardlink", true},
      {"two missing files", "x.log", "y.log", "", false},
      {"two existing files", "x.log", "y.log", "two", false},
      {"a name and its database companion", "x.db", "x.db-wal", "", false},
      {"the same name in another directory", "x.log", "sub/x.log", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"x.log", "y.log", "sub/x.log"}) fs::remove(name);
    const std::string prepare = c.prepare;
    if (prepare == "file" || prepare == "symlink" || prepare == "hardlink" || prepare == "two")
      WriteFile("x.log", "kept\r\n");
    if (prepare == "two") WriteFile("y.log", "kept\r\n");
    // Where the system makes no symbolic links (Wine), the cases need one go.
    if ((prepare == "symlink" || prepare == "dangling") && !test::MakeSymlinkWherePossible("x.log", "y.log")) continue;
    if (prepare == "hardlink") fs::create_hard_link("x.log", "y.log");
    std::string b = c.b;
    if (b.rfind("ABS/", 0) == 0) b = dir_.file(b.substr(4));
    EXPECT_EQ(SameFile(c.a, b), c.same);
    EXPECT_EQ(SameFile(b, c.a), c.same);

    RunFilePlan plan;
    plan.Add("--all", c.a, FileUse::kWrite);
    plan.Add("--stats", b, FileUse::kWrite);
    const std::string clash = plan.Check();
    if (c.same) {
      const std::string named = c.a == b ? "--all and --stats name the same file x.log"
                                         : "--all and --stats name the same file: x.log and " + b;
      EXPECT_EQ(clash, named);
    } else {
      EXPECT_EQ(clash, "");
    }
    // Checking opens nothing: the files are as they were.
    if (prepare.empty() || prepare == "dangling") {
      EXPECT_FALSE(fs::exists("x.log"));
    } else {
      EXPECT_EQ(test::ReadFile("x.log"), "kept\r\n");
    }
  }
}

TEST_F(RunFilesTest, FilesOnlyReadNeverClash) {
  WriteFile("task.qzt", "6п 7п ** \r\n");
  RunFilePlan plan;
  plan.Add("--config", "task.qzt", FileUse::kRead);
  plan.Add("--task-file", "./task.qzt", FileUse::kRead);
  plan.Add("--merge", "a.db", FileUse::kReadDatabase);
  plan.Add("--merge", "a.db", FileUse::kReadDatabase);
  EXPECT_EQ(plan.Check(), "");
  plan.Add("--stats", "task.qzt", FileUse::kWrite);
  EXPECT_EQ(plan.Check(), "--config and --stats name the same file task.qzt");
}

TEST_F(RunFilesTest, DatabaseCompanionsAreTheDatabasesFiles) {
  RunFilePlan plan;
  plan.Add("--db", "x.db", FileUse::kWriteDatabase);
  plan.Add("--all", "x.db-wal", FileUse::kWrite);
  EXPECT_EQ(plan.Check(), "the -wal file of --db and --all name the same file x.db-wal");
}

// Through a symbolic link (dangling until SQLite creates the file), the
// companions are those of the file the link leads to, where SQLite keeps
// them; a log's "<log>.cut" is the log's own.
TEST_F(RunFilesTest, CompanionsOfLinkedDatabasesAndOfLogs) {
  if (!test::MakeSymlinkWherePossible("sub/real.db", "link.db")) GTEST_SKIP() << "no symbolic links here";
  const struct {
    const char* path;
    FileUse use;
    const char* clash;
  } cases[] = {
      {"sub/real.db-wal", FileUse::kWrite, "the -wal file of --db and --all name the same file sub/real.db-wal"},
      {"sub/real.db-journal", FileUse::kWriteLog,
       "the -journal file of --db and --all name the same file sub/real.db-journal"},
      {"link.db-wal", FileUse::kWrite, ""},
      {"a.log.cut", FileUse::kWrite, "the .cut file of --filtered and --all name the same file a.log.cut"},
      {"./a.log.cut", FileUse::kWriteLog,
       "the .cut file of --filtered and --all name the same file: a.log.cut and ./a.log.cut"},
  };
  for (const auto& c : cases) {
    RunFilePlan plan;
    plan.Add("--filtered", "a.log", FileUse::kWriteLog);
    plan.Add("--db", "link.db", FileUse::kWriteDatabase);
    plan.Add("--all", c.path, c.use);
    EXPECT_EQ(plan.Check(), c.clash) << c.path;
  }
}

// Every file written needs its folder; files only read are not looked at.
TEST_F(RunFilesTest, FoldersOfTheFilesWritten) {
  RunFilePlan plan;
  plan.Add("--config", "nodir/qzc.cfg", FileUse::kRead);
  plan.Add("--all", "sub/a.log", FileUse::kWriteLog);
  plan.Add("--stats", "s.json", FileUse::kWrite);
  EXPECT_EQ(plan.CheckFolders(), "");
  plan.Add("--db", "nodir/d.db", FileUse::kWriteDatabase);
  EXPECT_EQ(plan.CheckFolders(), "--db nodir/d.db: no folder nodir");
}

// A database that is no file of its own: SQLite keeps "" and ":memory:" only
// while open, and a directory is none.
TEST_F(RunFilesTest, DatabaseNamesMustBePlainFiles) {
  const struct {
    const char* name;
    const char* why;  // "": accepted
  } cases[] = {
      {"", "no file name (the results would go to a temporary database, lost at the end)"},
      {":memory:", "no file name (the results would be kept in memory, lost at the end)"},
      {"sub", "a directory; a results database is a file"},
      {"sub/", "a directory; a results database is a file"},
      {"missing/", "a directory; a results database is a file"},
      {"x.db", ""},
      {"file:x.db?mode=memory", ""},  // a file of that very name
      {"sub/x.db", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = *c.why ? "--db \"" + std::string(c.name) + "\": " + c.why : "";
    EXPECT_EQ(CheckDatabaseName("--db", c.name), expected);
    for (const FileUse use : {FileUse::kWriteDatabase, FileUse::kReadDatabase}) {
      RunFilePlan plan;
      plan.Add("--db", c.name, use);
      EXPECT_EQ(plan.Check(), expected);
    }
    // Logs may be anything the system opens; they are not checked so.
    RunFilePlan log;
    log.Add("--all", c.name, FileUse::kWrite);
    EXPECT_EQ(log.Check(), "");
  }
  // Nothing was created.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qz

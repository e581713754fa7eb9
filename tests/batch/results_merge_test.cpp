// SPDX-License-Identifier: GPL-3.0-or-later
// Merging results databases that can be trusted: each run once (by its
// identity), all parts or none, the faulty part named, parts only read,
// Ctrl+C and a closed output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "batch_process.h"
#include "results_db.h"
#include "sqlite_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::Rows;
using test::TempDir;

// A directory with two parts of 300 results each, p1.db and p2.db.
class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    for (const char* seed : {"1", "2"})
      ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "300", "--seed", seed,
                                            "--db", std::string("p") + seed + ".db", "-q"})
                    .exitCode,
                0);
  }
  test::Finished RunMerge(const std::vector<std::string>& parts, const std::string& into = "all.db") {
    std::vector<std::string> args = {"--merge"};
    args.insert(args.end(), parts.begin(), parts.end());
    args.insert(args.end(), {"--db", into});
    return test::RunBatch(dir.path(), args);
  }
  int64_t Results(const std::string& db) { return QueryInt(dir.file(db), "SELECT count(*) FROM results"); }

  TempDir dir;
};

// Every run has its own identity, which a merge keeps; merging a part again
// (in the same merge or a later one) leaves out the runs present already.
TEST_F(Merge, EachRunIsStoredOnce) {
  const auto first = RunMerge({"p1.db", "p2.db", "p1.db"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("p1.db: 0 runs, 0 results; 1 run present already, left out"), std::string::npos)
      << first.out;
  const std::string all = dir.file("all.db");
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM runs"), 2);
  EXPECT_EQ(Results("all.db"), Results("p1.db") + Results("p2.db"));
  const std::string uids = "SELECT uid FROM runs ORDER BY id";
  Rows both = QueryRows(dir.file("p1.db"), uids, 1);
  both.push_back(QueryRows(dir.file("p2.db"), uids, 1).at(0));
  EXPECT_EQ(QueryRows(all, uids, 1), both);
  EXPECT_NE(both[0], both[1]);
  EXPECT_EQ(both[0][0].size(), 36U) << both[0][0];

  const auto again = RunMerge({"p2.db", "p1.db"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("merged 0 runs, 0 results into all.db; 2 runs present already, left out"), std::string::npos)
      << again.out;
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM runs"), 2);
  EXPECT_EQ(Results("all.db"), Results("p1.db") + Results("p2.db"));
}

// A merge stopped by a faulty part stores none of the parts, and its message
// names that part, not the database merged into.
TEST_F(Merge, AFaultyPartIsNamedAndNothingIsMerged) {
  // A copy of p1 with some of its pages overwritten: it opens, and reading
  // its results finds the damage.
  fs::copy_file(dir.file("p1.db"), dir.file("bad.db"));
  {
    std::fstream bad(dir.file("bad.db"), std::ios::in | std::ios::out | std::ios::binary);
    bad.seekp(3 * 16384);
    const std::string junk(4 * 16384, '\xa5');
    bad.write(junk.data(), std::streamsize(junk.size()));
  }
  test::WriteFile(dir.file("text.db"), "no database\n");
  const bool linked = test::MakeSymlinkWherePossible(dir.file("t.db"), dir.file("link.db"));
  ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--ticks", "1", "--db", "t.db", "-q"}).exitCode, 0);
  const int64_t before = QueryInt(dir.file("t.db"), "SELECT count(*) FROM runs");
  // The database itself, under its name or another, is refused before any
  // part is read (exit status 2); the others when the merge reaches them.
  const struct {
    const char* part;
    int exitCode;
    std::string start;
    const char* said;
  } refusals[] = {
      {"bad.db", 1, "qzc-batch: cannot merge bad.db: ", "nothing is merged"},
      {"text.db", 1, "qzc-batch: cannot merge text.db: ", "nothing is merged"},
      {"missing.db", 1, "qzc-batch: cannot merge missing.db: ", "nothing is merged"},
      {"t.db", 2, "qzc-batch: --db and --merge name the same file t.db", ""},
      {"link.db", 2, "qzc-batch: --db and --merge name the same file: t.db and link.db", ""},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.part);
    if (!linked && std::string(r.part) == "link.db") continue;  // no symbolic links here (Wine)
    const auto refused = RunMerge({"p2.db", r.part}, "t.db");
    EXPECT_EQ(refused.exitCode, r.exitCode);
    EXPECT_EQ(refused.err.rfind(r.start, 0), 0U) << refused.err;
    EXPECT_NE(refused.err.find(r.said), std::string::npos) << refused.err;
    EXPECT_EQ(QueryInt(dir.file("t.db"), "SELECT count(*) FROM runs"), before);
  }
  EXPECT_EQ(QueryRows(dir.file("t.db"), "PRAGMA integrity_check", 1), (Rows{{"ok"}}));
}

// A part is only read: another program writing it meanwhile does not hold
// the merge up, and no -wal or -shm file of the merge's is left beside it.
TEST_F(Merge, PartsAreOnlyRead) {
  {
    store::Database writer;
    ASSERT_TRUE(writer.Open(dir.file("p1.db"), false));
    ASSERT_TRUE(writer.Exec("BEGIN IMMEDIATE; UPDATE runs SET host = host"));
    const auto merged = RunMerge({"p1.db", "p2.db"});
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_TRUE(writer.Exec("ROLLBACK"));
  }
  EXPECT_EQ(QueryInt(dir.file("all.db"), "SELECT count(*) FROM runs"), 2);
  const auto merged = RunMerge({"p1.db", "p2.db"}, "again.db");
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  for (const char* left : {"p1.db-wal", "p1.db-shm", "p2.db-wal", "p2.db-shm"})
    EXPECT_FALSE(fs::exists(dir.file(left))) << left;
}

// Parts the merging user may not write (read-only files, or a folder of
// someone else's) are read where they lie, and nothing is left beside them;
// a part the user may not read is refused, saying so.
TEST_F(Merge, ReadOnlyPartsAreReadAndLeaveNothingBeside) {
  struct Case {
    const char* name;
    fs::perms folder, parts;
    int exitCode;
  };
  const int64_t results = Results("p1.db") + Results("p2.db");
  for (const char* left : {"p1.db-wal", "p1.db-shm", "p2.db-wal", "p2.db-shm"}) fs::remove(dir.file(left));
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  fs::permissions(out, fs::perms::all);
  for (const Case& c : {Case{"a folder of another's", fs::perms(0755), fs::perms(0644), 0},
                        Case{"read-only files", fs::perms(0777), fs::perms(0444), 0},
                        Case{"files that cannot be read", fs::perms(0755), fs::perms(0600), 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove(out / "all.db");
    fs::permissions(dir.path(), c.folder);
    for (const char* part : {"p1.db", "p2.db"}) fs::permissions(dir.file(part), c.parts);
    const auto merged =
        test::BatchProcess(out, {"--merge", dir.file("p1.db"), dir.file("p2.db"), "--db", "all.db"}, test::AsNobody{})
            .Wait();
    fs::permissions(dir.path(), fs::perms(0700));
    if (merged.exitCode == 126) GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(merged.exitCode, c.exitCode) << merged.err;
    EXPECT_EQ(test::FilesIn(dir.path()), (std::vector<std::string>{"out", "p1.db", "p2.db", "qzc.cfg"}));
    if (c.exitCode == 0) {
      EXPECT_EQ(QueryInt((out / "all.db").string(), "SELECT count(*) FROM runs"), 2);
      EXPECT_EQ(QueryInt((out / "all.db").string(), "SELECT count(*) FROM results"), results);
    } else {
      EXPECT_NE(merged.err.find("p1.db: cannot be read: Permission denied"), std::string::npos) << merged.err;
    }
  }
}

// "qzc-batch --merge ... | head -1": what was merged stands, and so does the
// exit status.
TEST_F(Merge, AClosedOutputDoesNotFailAFinishedMerge) {
  const auto merged =
      test::BatchProcess(dir.path(), {"--merge", "p1.db", "p2.db", "--db", "all.db"}, test::ClosedPipe::kOut).Wait();
  EXPECT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_EQ(QueryInt(dir.file("all.db"), "SELECT count(*) FROM runs"), 2);
}

// Whether the process `pid` has the file `path` open.
bool HasOpen(std::int64_t pid, const std::string& path) {
  std::error_code ec;
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec))
    if (fs::read_symlink(it->path(), ec) == fs::path(path)) return true;
  return false;
}

// Ctrl+C while a part cannot be read yet (another program holds it whole),
// after the part before it was copied: the merge stops, stores nothing and
// says so.
TEST_F(Merge, CtrlCStopsTheMergeAndStoresNothing) {
  QZ_NEEDS_POSIX("/proc, to see the files the program has open");
  store::Database holder;
  ASSERT_TRUE(holder.Open(dir.file("p2.db"), false));
  ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"));
  test::BatchProcess merge(dir.path(), {"--merge", "p1.db", "p2.db", "--db", "all.db"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Once the program has the database open, it has left the test's files
  // behind (it was started) and catches Ctrl+C.
  auto reading = [&] { return HasOpen(merge.pid(), dir.file("all.db")) && HasOpen(merge.pid(), dir.file("p2.db")); };
  while (!reading() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  merge.Interrupt();
  const auto done = merge.WaitUpTo(std::chrono::seconds(60));
  EXPECT_TRUE(holder.Exec("COMMIT"));
  EXPECT_EQ(done.exitCode, 3) << done.err;
  EXPECT_NE(done.err.find("interrupted: nothing is merged into all.db"), std::string::npos) << done.err;
  EXPECT_EQ(QueryInt(dir.file("all.db"), "SELECT count(*) FROM runs"), 0);
  EXPECT_EQ(QueryRows(dir.file("all.db"), "PRAGMA integrity_check", 1), (Rows{{"ok"}}));
}

}  // namespace
}  // namespace qz

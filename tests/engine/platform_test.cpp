// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer: what the engine relies on from the system, alike on
// every system it runs on.
#include "platform.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "test_util.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Opens `path` or fails the test.
sys::FileHandle Open(const std::string& path, unsigned mode) {
  sys::FileHandle file = sys::kNoFile;
  EXPECT_EQ(sys::OpenFile(path, mode, file), 0) << path;
  return file;
}

void Put(sys::FileHandle file, const std::string& bytes) {
  size_t put = 0;
  ASSERT_EQ(sys::WriteSome(file, bytes.data(), bytes.size(), put), 0);
  ASSERT_EQ(put, bytes.size());
}

// A second replace of one name replaces again: the name stands for the newest
// file, whole, and the file moved away is gone.
TEST(FilePlatform, MoveReplacingReplacesAnExistingFile) {
  TempDir dir;
  const std::string target = dir.file("qzc.cfg");
  for (const std::string text : {"first\r\n", "second, longer\r\n", "3\r\n"}) {
    WriteFile(dir.file("new"), text);
    ASSERT_EQ(sys::MoveReplacing(dir.file("new"), target), 0);
    EXPECT_EQ(ReadFile(target), text);
    EXPECT_FALSE(fs::exists(dir.file("new")));
  }
  EXPECT_EQ(sys::MoveReplacing(dir.file("missing"), target), ENOENT);
}

// A lock held on one handle refuses every other handle, in this process too,
// and ends with the handle that held it.
TEST(FilePlatform, LockRefusesOtherHandlesUntilClosed) {
  TempDir dir;
  const std::string path = dir.file("variants");
  WriteFile(path, "01 00 02 \r\n");
  const sys::FileHandle first = Open(path, sys::kWrite);
  const sys::FileHandle second = Open(path, sys::kRead);
  ASSERT_EQ(sys::TryLockExclusive(first), 0);
  EXPECT_EQ(sys::TryLockExclusive(second), EWOULDBLOCK);
  // The lock stops no one from reading or writing the bytes.
  Put(first, "02");
  char text[4] = {};
  size_t got = 0;
  EXPECT_EQ(sys::ReadAt(second, 0, text, 3, got), 0);
  EXPECT_EQ(std::string(text, got), "02 ");
  ASSERT_EQ(sys::CloseFile(first), 0);
  EXPECT_EQ(sys::TryLockExclusive(second), 0);
  ASSERT_EQ(sys::CloseFile(second), 0);
}

// Two names of one file are one file; two files of equal bytes are two.
TEST(FilePlatform, IdentityFollowsTheFileNotItsName) {
  TempDir dir;
  WriteFile(dir.file("a.log"), "same");
  WriteFile(dir.file("b.log"), "same");
  fs::create_hard_link(dir.file("a.log"), dir.file("a2.log"));
  sys::FileInfo a, a2, b;
  ASSERT_EQ(sys::InfoAt(dir.file("a.log"), a), 0);
  ASSERT_EQ(sys::InfoAt(dir.file("a2.log"), a2), 0);
  ASSERT_EQ(sys::InfoAt(dir.file("b.log"), b), 0);
  EXPECT_TRUE(sys::SameFile(a, a2));
  EXPECT_FALSE(sys::SameFile(a, b));
  EXPECT_EQ(a.kind, sys::FileKind::kRegular);
  EXPECT_EQ(a.size, 4);
  const sys::FileHandle open = Open(dir.file("a2.log"), sys::kRead);
  sys::FileInfo opened;
  ASSERT_EQ(sys::InfoOf(open, opened), 0);
  EXPECT_TRUE(sys::SameFile(opened, a));
  ASSERT_EQ(sys::CloseFile(open), 0);
}

// Sizes and offsets past 4 GB (a long run's log): a sparse file, so that the
// test writes a few bytes only.
TEST(FilePlatform, OffsetsAndSizesPastFourGigabytes) {
  TempDir dir;
  const std::string path = dir.file("all.log");
  const std::int64_t far = (std::int64_t(5) << 30) + 3;
  const sys::FileHandle file = Open(path, sys::kRead | sys::kWrite | sys::kCreate);
  ASSERT_EQ(sys::TruncateFile(file, far), 0);
  ASSERT_EQ(sys::SeekTo(file, far), 0);
  Put(file, "END\r\n");
  sys::FileInfo info;
  ASSERT_EQ(sys::InfoOf(file, info), 0);
  EXPECT_EQ(info.size, far + 5);
  char text[5] = {};
  size_t got = 0;
  ASSERT_EQ(sys::ReadAt(file, far, text, sizeof text, got), 0);
  EXPECT_EQ(std::string(text, got), "END\r\n");
  ASSERT_EQ(sys::TruncateFile(file, 2), 0);
  ASSERT_EQ(sys::InfoOf(file, info), 0);
  EXPECT_EQ(info.size, 2);
  ASSERT_EQ(sys::CloseFile(file), 0);
}

// Appending handles put every write at the end, whatever the other wrote
// meanwhile; bytes go to the file as they are (no CR added before LF).
TEST(FilePlatform, AppendingWritesLandAtTheEnd) {
  TempDir dir;
  const std::string path = dir.file("filtered.log");
  const sys::FileHandle a = Open(path, sys::kAppend | sys::kCreate);
  const sys::FileHandle b = Open(path, sys::kAppend | sys::kCreate);
  Put(a, "a1\r\n");
  Put(b, "b1\n");
  Put(a, "a2\r\n");
  ASSERT_EQ(sys::CloseFile(a), 0);
  ASSERT_EQ(sys::CloseFile(b), 0);
  EXPECT_EQ(ReadFile(path), "a1\r\nb1\na2\r\n");
}

// The same codes on every system: a directory opened to write is EISDIR (the
// system's own code on Windows is "access denied"), a missing file ENOENT, a
// name taken EEXIST for an exclusive create.
TEST(FilePlatform, FailuresCarryTheSameCodes) {
  TempDir dir;
  fs::create_directory(dir.file("d"));
  WriteFile(dir.file("taken"), "");
  struct Case {
    std::string path;
    unsigned mode;
    int code;
  };
  const Case cases[] = {
      {dir.file("d"), sys::kWrite, EISDIR},
      {dir.file("d"), sys::kAppend | sys::kCreate, EISDIR},
      {dir.file("missing"), sys::kRead, ENOENT},
      {dir.file("none/x"), sys::kWrite | sys::kCreate, ENOENT},
      {dir.file("taken"), sys::kWrite | sys::kCreate | sys::kExclusive, EEXIST},
  };
  for (const Case& c : cases) {
    sys::FileHandle file = sys::kNoFile;
    EXPECT_EQ(sys::OpenFile(c.path, c.mode, file), c.code) << c.path;
    EXPECT_EQ(file, sys::kNoFile);
  }
  EXPECT_EQ(sys::RemoveFile(dir.file("missing")), ENOENT);
}

// Paths split on '/' everywhere and on '\' where the system takes it too.
TEST(FilePlatform, PathSeparators) {
  EXPECT_EQ(sys::LastSeparator("dir/sub/qzc.cfg"), 7u);
  EXPECT_TRUE(sys::IsAbsolutePath("/tmp/x"));
  EXPECT_FALSE(sys::IsAbsolutePath("x/y"));
#ifdef _WIN32
  EXPECT_EQ(sys::LastSeparator("dir\\sub/x\\qzc.cfg"), 9u);
  EXPECT_TRUE(sys::IsAbsolutePath("C:\\work\\qzc.cfg"));
  EXPECT_TRUE(sys::IsPathSeparator('\\'));
#else
  EXPECT_EQ(sys::LastSeparator("dir\\sub/x\\qzc.cfg"), 7u);
  EXPECT_FALSE(sys::IsPathSeparator('\\'));
#endif
}

// Names in a directory, and the host and the clock in the forms the results
// database stores.
TEST(FilePlatform, DirectoryHostAndClock) {
  TempDir dir;
  WriteFile(dir.file("variants"), "");
  // A name beyond any ANSI code page: UTF-8 here, UTF-16 to the system.
  const std::string task = "\xD0\xB7\xD0\xB0\xD0\xB4\xD0\xB0\xD1\x87\xD0\xB0.txt";
  const sys::FileHandle file = Open(dir.path().string() + "/" + task, sys::kWrite | sys::kCreate);
  ASSERT_EQ(sys::CloseFile(file), 0);
  std::vector<std::string> names;
  ASSERT_EQ(sys::ListDirectory(dir.path().string(), names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"variants", task}));
  EXPECT_FALSE(sys::HostName().empty());
  const std::string now = sys::UtcNowText();
  ASSERT_EQ(now.size(), 20u) << now;
  EXPECT_EQ(now.substr(0, 2), "20");
  EXPECT_EQ(now[10], 'T');
  EXPECT_EQ(now.back(), 'Z');
  void* block = sys::AllocateAligned(size_t(1) << 21, size_t(1) << 21);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(1) << 21), 0u);
  sys::FreeAligned(block);
}

}  // namespace
}  // namespace qz

#ifdef __linux__
namespace qz {
namespace {

// The CPUs counted are those the process may run on: one when its affinity
// allows one, whatever the machine has.
TEST(PlatformTest, UsableCpusFollowTheAffinity) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  const int before = sys::UsableCpuCount();
  EXPECT_GE(before, 1);
  EXPECT_LE(before, CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int onOne = sys::UsableCpuCount();
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(sys::UsableCpuCount(), before);
}

// A control group's quota in CPUs, rounded up; no limit or a text that is
// none, 0.
TEST(PlatformTest, CpusOfACgroupQuota) {
  const struct {
    const char* text;
    int cpus;
  } cases[] = {{"max 100000", 0},     {"max 100000\n", 0},  {"200000 100000", 2}, {"150000 100000\n", 2},
               {"50000 100000", 1},   {"700000 100000", 7}, {"1 100000", 1},      {"", 0},
               {"100000", 0},         {"-1 100000", 0},     {"100000 0", 0},      {"x 100000", 0},
               {"100000 100000 5", 0}};
  for (const auto& c : cases) EXPECT_EQ(sys::CpusOfCpuMax(c.text), c.cpus) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qz
#endif

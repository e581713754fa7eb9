// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "system_faults.h"
#include "test_util.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::DiskFullAfter;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Atomic replacement: the new bytes under the name, or the old file untouched
// and no temporary file left, whatever failed.
TEST(FileIo, ReplaceFileKeepsTheOldFileWhenTheWriteFails) {
  const std::string big(200000, 'n');
  const struct {
    const char* name;
    std::uint64_t diskBytes;  // 0: no limit
    std::string bytes;
    bool ok;
  } cases[] = {
      {"fits", 0, "new\r\n", true},
      {"empty", 0, "", true},
      {"large", 0, big, true},
      {"disk full", 1000, big, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("qzc.cfg");
    WriteFile(path, "old\r\n");
    Status s;
    if (c.diskBytes != 0) {
      QZ_NEEDS_POSIX("a file size limit");
      const DiskFullAfter limit(c.diskBytes);
      s = ReplaceFile(path, c.bytes);
    } else {
      s = ReplaceFile(path, c.bytes);
    }
    EXPECT_EQ(bool(s), c.ok);
    EXPECT_EQ(ReadFile(path), c.ok ? c.bytes : "old\r\n");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"qzc.cfg"});
    if (!c.ok) {
      EXPECT_EQ(s.error.path, path);
      EXPECT_EQ(s.error.code, EFBIG);
    }
  }
}

// The old file kept aside, links followed to the file they name, temporary
// files that no writer holds removed (whatever process has the number in
// their name now) and the one a running writer holds locked kept.
TEST(FileIo, ReplaceFileFollowsLinksAndClearsStaleTemporaries) {
  TempDir dir;
  const std::string target = dir.file("real.cfg");
  const std::string link = dir.file("link.cfg");
  WriteFile(target, "old");
  QZ_MAKE_SYMLINK("real.cfg", link);
  const std::string stale = target + ".new.2147483600.0";  // no such process
  const std::string reused = target + ".new." + std::to_string(sys::ProcessId()) + ".999999";
  const std::string live = target + ".new.2147483600.1";
  const std::string foreign = target + ".new.x";
  for (const std::string& p : {stale, reused, live, foreign}) WriteFile(p, "left");
  const test::HeldFile writer(live);
  ASSERT_TRUE(writer.locked());

  ASSERT_TRUE(ReplaceFile(link, "new", dir.file("kept.bak")));
  EXPECT_TRUE(test::IsSymlink(link));
  EXPECT_EQ(ReadFile(link), "new");
  EXPECT_EQ(ReadFile(dir.file("kept.bak")), "old");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(reused));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(foreign));
}

// A directory under the name is refused; a device is written through.
TEST(FileIo, ReplaceFileRefusesDirectoriesAndWritesThroughDevices) {
  TempDir dir;
  fs::create_directory(dir.file("d"));
  const Status onDirectory = ReplaceFile(dir.file("d"), "x");
  EXPECT_EQ(onDirectory.error.code, EISDIR);
  QZ_NEEDS_POSIX("/dev/full and /dev/null");
  EXPECT_TRUE(ReplaceFile("/dev/null", "x"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const Status onFull = ReplaceFile("/dev/full", "x");
  EXPECT_EQ(onFull.error.code, ENOSPC);
  EXPECT_EQ(onFull.error.path, "/dev/full");
}

// Result blocks of `lines` lines of `width` bytes each, CR LF ended: a
// numbered head line, the P/F line last.
struct Blocks {
  std::string bytes;
  std::vector<size_t> ends;
};
Blocks MakeBlocks(int count, int lines, int width) {
  Blocks b;
  for (int k = 0; k < count; ++k) {
    std::string head = std::to_string(k + 1) + ".";
    head.resize(size_t(width), 'h');
    b.bytes += head + "\r\n";
    for (int l = 1; l < lines; ++l) {
      const std::string indent = l == lines - 1 ? "   P" : "    ";  // the P/F line last
      b.bytes += indent + std::string(size_t(width - 4), 'x') + "\r\n";
    }
    b.ends.push_back(b.bytes.size());
  }
  return b;
}

// Appending: everything after what the file held; on a full disk the file
// ends where a whole block does, and the error names the file.
TEST(FileIo, AppendBlocksLeavesWholeBlocksOnly) {
  const struct {
    const char* name;
    int blocks, lines, width;
    std::uint64_t diskBytes;  // 0: no limit
  } cases[] = {
      {"small blocks", 50, 3, 40, 0},           {"blocks over pages", 40, 10, 700, 0},
      {"full in a block", 200, 10, 120, 70001}, {"full on a page", 200, 10, 120, 8192},
      {"full at once", 20, 2, 50, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("results.log");
    const Blocks before = MakeBlocks(1, 2, 30);
    WriteFile(path, before.bytes);
    const Blocks b = MakeBlocks(c.blocks, c.lines, c.width);
    if (c.diskBytes != 0) QZ_NEEDS_POSIX("a file size limit");
    sys::FileHandle file = sys::kNoFile;
    ASSERT_EQ(sys::OpenFile(path, sys::kAppend, file), 0);
    Status s;
    if (c.diskBytes != 0) {
      const DiskFullAfter limit(c.diskBytes);
      s = AppendBlocks(file, b.bytes, b.ends, path);
    } else {
      s = AppendBlocks(file, b.bytes, b.ends, path);
    }
    (void)sys::CloseFile(file);
    const std::string log = ReadFile(path);
    ASSERT_EQ(log.substr(0, before.bytes.size()), before.bytes);
    const size_t added = log.size() - before.bytes.size();
    EXPECT_EQ(b.bytes.substr(0, added), log.substr(before.bytes.size()));
    const bool whole = added == 0 || std::find(b.ends.begin(), b.ends.end(), added) != b.ends.end();
    EXPECT_TRUE(whole) << added << " bytes appended";
    const test::LogBlocks counted = test::CountBlocks(log);
    EXPECT_EQ(counted.torn, 0) << counted.firstTorn;
    const auto appended = added == 0 ? 0 : std::find(b.ends.begin(), b.ends.end(), added) - b.ends.begin() + 1;
    EXPECT_EQ(counted.whole, 1 + appended);
    if (c.diskBytes == 0) {
      EXPECT_TRUE(s);
      EXPECT_EQ(added, b.bytes.size());
    } else {
      EXPECT_FALSE(s);
      EXPECT_EQ(s.error.code, EFBIG);
      EXPECT_EQ(s.error.path, path);
      EXPECT_LE(log.size(), c.diskBytes);
    }
  }
}

TEST(FileIo, CreateIfMissingKeepsAnExistingFile) {
  TempDir dir;
  ASSERT_TRUE(CreateIfMissing(dir.file("a.log")));
  EXPECT_EQ(ReadFile(dir.file("a.log")), "");
  WriteFile(dir.file("a.log"), "kept");
  ASSERT_TRUE(CreateIfMissing(dir.file("a.log")));
  EXPECT_EQ(ReadFile(dir.file("a.log")), "kept");
  const Status s = CreateIfMissing(dir.file("none/a.log"));
  EXPECT_EQ(s.error.code, ENOENT);
  EXPECT_EQ(s.error.path, dir.file("none/a.log"));
}

// Whole reads: what each kind of name gives, never waiting on a pipe.
TEST(FileIo, ReadWholeFileStatusPerKindOfPath) {
  TempDir dir;
  WriteFile(dir.file("file"), "abc\r\ndef");
  WriteFile(dir.file("large"), std::string(30000, 'z'));
  fs::create_directory(dir.file("dir"));
  QZ_NEEDS_POSIX("FIFOs");
  ASSERT_TRUE(test::MakeFifo(dir.file("pipe")));
  const struct {
    std::string path;
    bool ok, missing, notRegular, overLimit;
    int code;  // 0: none, -1: a message of the module's own
    size_t size;
  } cases[] = {
      {dir.file("file"), true, false, false, false, 0, 8},
      {dir.file("large"), true, false, false, true, 0, 16384},  // stops after two reads of 8 KiB
      {dir.file("missing"), false, true, false, false, ENOENT, 0},
      {dir.file("file/child"), false, false, false, false, ENOTDIR, 0},
      {dir.file("dir"), false, false, false, false, EISDIR, 0},
      {dir.file("pipe"), false, false, true, false, -1, 0},
      {"/proc/self/mem", false, false, false, false, EIO, 0},  // a regular file whose read fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FileContent read = ReadWholeFile(c.path, 10000);
    EXPECT_EQ(bool(read.io), c.ok);
    EXPECT_EQ(read.missing, c.missing);
    EXPECT_EQ(read.notRegular, c.notRegular);
    EXPECT_EQ(read.overLimit, c.overLimit);
    EXPECT_EQ(read.bytes.size(), c.size);
    if (!c.ok) {
      EXPECT_EQ(read.io.error.code, c.code);
      EXPECT_EQ(read.io.error.path, c.path);
      EXPECT_FALSE(read.io.error.message.empty());
    }
  }
  EXPECT_EQ(ReadWholeFile(dir.file("file"), 8).bytes, "abc\r\ndef");  // the limit itself is not over it
}

// The buffered writer: everything in order across many drains; on a full
// disk the first failure is kept and reported by Close.
TEST(FileIo, BufferedFileWriterKeepsTheFirstFailure) {
  TempDir dir;
  const std::string path = dir.file("saved.txt");
  std::string expected;
  {
    BufferedFileWriter out(path);
    for (int k = 0; k < 30000; ++k) {
      const std::string line = std::to_string(k) + std::string(60, '.') + "\r\n";
      ASSERT_TRUE(out.Put(line));
      expected += line;
    }
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadFile(path), expected);
  {
    QZ_NEEDS_POSIX("a file size limit");
    const DiskFullAfter limit(5000);
    BufferedFileWriter out(path);
    bool put = true;
    for (int k = 0; k < 30000 && put; ++k) put = out.Put(std::string(70, 'y'));
    EXPECT_FALSE(put);
    const Status closed = out.Close();
    EXPECT_EQ(closed.error.code, EFBIG);
    EXPECT_EQ(closed.error.path, path);
  }
  const Status unopened = BufferedFileWriter(dir.file("none/x")).Close();
  EXPECT_EQ(unopened.error.code, ENOENT);
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "card_grid.h"
#include "engine.h"
#include "system_faults.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;
using test::U;

TEST(TaskLine, ChoosesLineOneOrTwo) {
  struct Case {
    std::string content;  // windows-1251 unless noted
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {R("6п 7п \r\n"), R("6п 7п ")},
           {R("6п 7п \n"), R("6п 7п ")},  // LF alone
           {R("6п 7п "), R("6п 7п ")},    // no line end
           {"", ""},                      // empty file
           {"\r\n", ""},
           {"   \r\n6s 7s \r\n", "6s 7s "},                   // blanks only: line 2
           {"   \n", ""},                                     // ... which is missing
           {"12.\r\n   6s [7s] \r\n 8s\r\n", "   6s [7s] "},  // a saved result: its chain line, as read
           {"  5 (2-7-3).  \nX\n", "X"},                      // the head line ends at its first "."
           {"12. 6s 7s\r\nX\r\n", "12. 6s 7s"},               // a number and a chain on line 1
           {"1.2.\r\nX\r\n", "1.2."},                         // the first "." is not the last character
           {"\t\r\nX\r\n", "\t"},                             // only code 32 is trimmed
           {"6s\r\r\nX", "6s\r"},                             // one CR before LF belongs to the line end
           // UTF-8 from another editor, with and without a byte order mark.
           {"6п 7п \r\n", R("6п 7п ")},
           {"\xEF\xBB\xBF"
            "6п ?ч \r\n",
            R("6п ?ч ")},
           {"\xEF\xBB\xBF   \r\n6s\r\n", "6s"},
           {"1.\r\n   Дп Тч\r\n", R("   Дп Тч")},
       }) {
    EXPECT_EQ(U(ChooseTaskLine(c.content)), U(c.line)) << U(c.content);
  }
}

class TaskFile : public ::testing::Test {
 protected:
  void SetUp() override { e.BuildCardGrid(true); }
  std::string Path(const std::string& name) const { return dir.file(name); }

  test::TempDir dir;
  Engine e;
};

TEST_F(TaskFile, WritesOneCrLfLineInWindows1251) {
  ASSERT_TRUE(WriteTaskFile(Path("a.qzt"), R("6п ?ч ** ")));
  EXPECT_EQ(test::ReadFile(Path("a.qzt")), R("6п ?ч ** \r\n"));
  ASSERT_TRUE(WriteTaskFile(Path("a.qzt"), ""));  // replaced, empty line
  EXPECT_EQ(test::ReadFile(Path("a.qzt")), "\r\n");
}

TEST_F(TaskFile, SaveAndOpenGiveTheSameTaskAndGrid) {
  for (const char* task : {"6п 7? ?ч ** Тч ", "** ", "6? 6? 6? 6? 6? ", ""}) {
    e.LoadTaskText(R(task));
    const Text saved = e.task;
    const qz::CardGrid grid = e.grid;
    ASSERT_TRUE(WriteTaskFile(Path("t.qzt"), e.task));
    e.LoadTaskText(R("Тп Кп "));
    Text line;
    ASSERT_TRUE(ReadTaskFile(Path("t.qzt"), line));
    e.LoadTaskText(line);
    EXPECT_EQ(e.task, saved) << task;
    EXPECT_EQ(e.grid.taskLength, grid.taskLength);
    EXPECT_EQ(e.grid.taskComplete, grid.taskComplete);
    for (int i = 0; i <= grid.lastKey; ++i) EXPECT_EQ(e.grid.keys[size_t(i)].enabled, grid.keys[size_t(i)].enabled);
  }
}

TEST_F(TaskFile, OpeningASavedResultTakesItsChain) {
  // A result block as "Save result..." writes it, marks and all.
  Text chain = "  ";
  for (int i = 0; i < 36; ++i) {
    const Text card = e.deck.deckText.substr(size_t(3 * i), 2);
    chain += i % 5 == 0 ? " [" + card + "]" : i % 7 == 0 ? " " + card + "<" : i % 11 == 0 ? " !" + card : " " + card;
  }
  const Text block = "17.\r\n" + chain + "\r\n   #12 (010110) ...\r\n   P = 3 F(1 2)\r\n";
  test::WriteFile(Path("r.txt"), block + "18.\r\n   6п\r\n");
  Text line;
  ASSERT_TRUE(ReadTaskFile(Path("r.txt"), line));
  EXPECT_EQ(line, chain);
  e.LoadTaskText(line);
  EXPECT_EQ(e.task, e.deck.deckText);
  EXPECT_TRUE(e.grid.taskComplete);
  EXPECT_EQ(e.grid.taskLength, (TaskLength{36, 36}));
}

TEST_F(TaskFile, OnlyTheHeadOfAHugeFileIsRead) {
  // A log of many results: the chain of the first (oldest) one.
  std::string log;
  log.reserve(8u << 20);
  while (log.size() < (8u << 20)) log += R("1.\r\n   6п 7п 8п \r\n   P = 0\r\n");
  test::WriteFile(Path("results.log"), log);
  Text line;
  ASSERT_TRUE(ReadTaskFile(Path("results.log"), line));
  EXPECT_EQ(line, R("   6п 7п 8п "));
}

TEST_F(TaskFile, OverlongLinesAreRefused) {
  Text line = "unchanged";
  test::WriteFile(Path("long1"), std::string(1u << 20, '6') + "\r\n");
  const Status first = ReadTaskFile(Path("long1"), line);
  EXPECT_FALSE(first);
  EXPECT_NE(first.error.message.find("too long"), std::string::npos);
  EXPECT_EQ(first.error.path, Path("long1"));
  test::WriteFile(Path("long2"), "1.\r\n" + std::string(1u << 20, '6'));
  EXPECT_FALSE(ReadTaskFile(Path("long2"), line));
  EXPECT_EQ(line, "unchanged");
  // A long second line does not matter when line 1 is used.
  test::WriteFile(Path("long3"), "6s\r\n" + std::string(1u << 20, '6'));
  ASSERT_TRUE(ReadTaskFile(Path("long3"), line));
  EXPECT_EQ(line, "6s");
  // An overlong line that ends within the file is still read whole.
  test::WriteFile(Path("long4"), std::string(100000, ' ') + "6s");
  ASSERT_TRUE(ReadTaskFile(Path("long4"), line));
  EXPECT_EQ(line.size(), 100002u);
}

TEST_F(TaskFile, ErrorsLeaveTheTaskAlone) {
  QZ_NEEDS_POSIX("/dev/full");
  e.LoadTaskText(R("6п ** "));
  Text line = "unchanged";
  const Status missing = ReadTaskFile(Path("none.qzt"), line);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error.code, ENOENT);
  EXPECT_EQ(missing.error.path, Path("none.qzt"));
  const Status directory = ReadTaskFile(dir.path().string(), line);
  EXPECT_FALSE(directory);
  EXPECT_EQ(directory.error.code, EISDIR);
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(e.task, R("6п ** "));

  const Status full = WriteTaskFile("/dev/full", e.task);
  EXPECT_FALSE(full);
  EXPECT_EQ(full.error.code, ENOSPC);
  EXPECT_FALSE(WriteTaskFile(Path("no/such/dir.qzt"), e.task));
  EXPECT_FALSE(WriteTaskFile(dir.path().string(), e.task));
}

TEST_F(TaskFile, EmptyOrUselessFilesGiveAnEmptyTask) {
  for (const std::string& content :
       {std::string(), std::string("\r\n\r\n"), std::string("\0\1\2\xFF\xFE", 5), std::string("hello, world\r\n")}) {
    e.LoadTaskText(R("6п "));
    test::WriteFile(Path("x"), content);
    Text line;
    ASSERT_TRUE(ReadTaskFile(Path("x"), line));
    e.LoadTaskText(line);
    EXPECT_EQ(e.task, "");
  }
}

TEST_F(TaskFile, AFileInTheOtherNotationKeepsOnlyCommonLetters) {
  test::WriteFile(Path("en.qzt"), "6s Xh ?? 7? Js ** \r\n");
  Text line;
  ASSERT_TRUE(ReadTaskFile(Path("en.qzt"), line));
  e.LoadTaskText(line);
  // "6X??7?**" pairs up as "6X" (dropped), "??", "7?", "**".
  EXPECT_EQ(e.task, "?? 7? ** ");
}

// Runs `call` on a thread. If it has not returned within 10 s it is blocked
// on the FIFO `fifo`: the FIFO gets a partner on both ends so that the call
// can return, and the answer is false.
bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  sys::FileHandle reader = sys::kNoFile, writer = sys::kNoFile;
  const bool read = sys::OpenFile(fifo, sys::kRead | sys::kNoWait, reader) == 0;
  if (sys::OpenFile(fifo, sys::kWrite | sys::kNoWait, writer) == 0) (void)sys::CloseFile(writer);
  done.wait();
  if (read) (void)sys::CloseFile(reader);
  return false;
}

// A FIFO named by a dialog is refused at once; one named on a command line is
// read when a process writes to it, and reported when none does, never waited
// on for ever. Saving to a FIFO that no process reads is reported too.
TEST_F(TaskFile, PipesAreReadOnlyWhenAllowedAndNeverWaitedOnForEver) {
  QZ_NEEDS_POSIX("/dev/null");
  const std::string fifo = Path("fifo.qzt");
  QZ_NEEDS_POSIX("FIFOs");
  ASSERT_TRUE(test::MakeFifo(fifo));
  Text line = "unchanged";
  Status status;
  ASSERT_TRUE(ReturnsWithoutWaiting(fifo, [&] { status = ReadTaskFile(fifo, line); }));
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error.message, "Not a regular file: a task is read from a regular file");
  EXPECT_EQ(line, "unchanged");

  // Nothing comes: reported after kPipeWaitSeconds.
  ASSERT_TRUE(ReturnsWithoutWaiting(fifo, [&] { status = ReadTaskFile(fifo, line, TaskSource::kFileOrPipe); }));
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error.message, "Nothing came through the pipe: no process writes to it");
  EXPECT_EQ(status.error.path, fifo);

  // A writer that comes a little later, writing in two pieces.
  std::thread writer([&] {
    sys::FileHandle file = sys::kNoFile;
    if (sys::OpenFile(fifo, sys::kWrite, file) != 0) return;
    size_t put = 0;
    EXPECT_EQ(sys::WriteSome(file, "6s 7", 4, put), 0);
    EXPECT_EQ(put, 4u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sys::WriteSome(file, "s ** \r\n", 7, put), 0);
    EXPECT_EQ(put, 7u);
    (void)sys::CloseFile(file);
  });
  ASSERT_TRUE(ReturnsWithoutWaiting(fifo, [&] { status = ReadTaskFile(fifo, line, TaskSource::kFileOrPipe); }));
  writer.join();
  EXPECT_TRUE(status) << status.error.message;
  EXPECT_EQ(line, "6s 7s ** ");

  // A character device is neither a file nor a pipe.
  status = ReadTaskFile("/dev/null", line, TaskSource::kFileOrPipe);
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error.message, "Neither a regular file nor a pipe: a task is read from one of those");

  ASSERT_TRUE(ReturnsWithoutWaiting(fifo, [&] { status = WriteTaskFile(fifo, R("6п ** ")); }));
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error.message, "No process reads from the pipe");
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// A log whose last block a kill cut short: finding where its whole blocks end,
// and mending it when it is opened for appending.
#include "log_tail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "log_file.h"
#include "test_util.h"

namespace qz {
namespace {

using test::R;

// A block of five lines as the engine writes them, numbered n.
std::string Block(int n) {
  // The first line is the head: the number, a dot and CR LF. Every later line is indented by three
  // spaces, and the last ends in CR LF too, so blocks can be joined without a separator.
  return std::to_string(n) +
         ".\r\n"
         "   <[7d] Jc 7h> <[Ah] Js [Kd] [Kh] Qh [Jd] [6c] Ks [Jh] [Qd] Xd 6d> <[Qc] [8h] Xs 8c> <[Qs]> <Ad> \r\n"
         "   HB:(-/+/+/-/=/=)   H(s)=#9  (111011)   H(d)=#18  (011001)   H(c)=#8  (000010)   H(h)=#32  (011100)   \r\n"
         "   HB2:(=/=/+/=/=/=)   H2(s)=#9  (111011)   H2(d)=#14  (111101)   H2(c)=#8  (000010)   H2(h)=#62  (001100)   "
         "\r\n"
         "   P2(s,d,c,h) = {0.67, 0.67, 1.00, 0.67};   F(12)=3:12:4:1:2:1:1:4:1:4:2:1   \r\n";
}

// A block of the pattern search, three lines, in the Ru notation.
std::string SearchBlock() {
  // R gives the engine's one-byte letters, so lengths and cut positions taken from this text count
  // bytes as the log stores them.
  return R("12 (3-5-7).\r\n   6п 7п 8п \r\n   P(п,б,к,ч) = {0.30, 0.30, 0.20, 0.10};   F(0)=   \r\n");
}

TEST(LogTail, EveryCutOfTheLastBlockIsFound) {
  // The two blocks have five and three lines, so the end of a block can't be found by counting
  // lines.
  for (const std::string& last : {Block(3), SearchBlock()}) {
    const std::string whole = Block(1) + Block(2);
    // A kill can stop the write after any byte of the block but its last.
    for (size_t kept = 1; kept < last.size(); ++kept) {
      const std::string log = whole + last.substr(0, kept);
      const CutTail cut = FindCutTail(log);
      // The test for a cut is needed besides the position: at is 0 both when nothing is cut and
      // when the only block is.
      ASSERT_TRUE(cut) << kept;
      // The cut starts at the head line of the unfinished block, not at its torn line. Complete
      // lines of that block belong to the cut as well, so at and size together cover the log to
      // its end.
      EXPECT_EQ(cut.at, whole.size()) << kept;
      EXPECT_EQ(cut.size, kept) << kept;
    }
    EXPECT_FALSE(FindCutTail(whole + last));
    EXPECT_EQ(WholeBlocksEnd(whole + last), whole.size() + last.size());
  }
}

// Ten copies under a head line make eleven lines, more than a block has.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) all += text;
  return all;
}

TEST(LogTail, OnlyTheBeginningOfABlockIsACutTail) {
  const struct {
    const char* name;
    std::string text;
    // For "2.\r" after one block, cutAt is the length of that block and cutSize is 3: the digit,
    // the dot and the lone CR.
    size_t cutAt;  // 0 with cutSize 0: none
    size_t cutSize;
  } cases[] = {
      {"empty", "", 0, 0},
      {"whole blocks", Block(1) + SearchBlock(), 0, 0},
      {"the only block, cut", Block(1).substr(0, 40), 0, 40},
      {"the torn line of a killed run", Block(1) + R("7.\r\n   6п 7п 8п \r\n   P(п,б,к,ч) = {0.30, 0.30, 0.201."),
       Block(1).size(), R("7.\r\n   6п 7п 8п \r\n   P(п,б,к,ч) = {0.30, 0.30, 0.201.").size()},
      {"a line end cut in two", Block(1) + "2.\r", Block(1).size(), 3},
      {"a line added by hand", Block(1) + "checked on Monday\r\n", 0, 0},
      {"an empty line after the blocks", Block(1) + "\r\n", 0, 0},
      {"LF line ends", "1.\n   6s 7s \n", 0, 0},
      {"a task file", R("6п 7п ** Тч\r\n"), 0, 0},
      {"a task file of digits only", "6 7 8\r\n", 0, 0},
      {"a head line of another shape", Block(1) + "-5.\r\n   6s", 0, 0},
      {"more lines than a block has", "1.\r\n" + Repeated("   x\r\n", 10), 0, 0},
  };
  for (const auto& c : cases) {
    const CutTail cut = FindCutTail(c.text);
    EXPECT_EQ(cut.at, c.cutAt) << c.name;
    EXPECT_EQ(cut.size, c.cutSize) << c.name;
  }
}

// Each test gets its own fixture object, and so its own directory and log path.
class LogMending : public ::testing::Test {
 protected:
  // Appends one block to the log through LogFile and closes it.
  void AppendBlock(const std::string& lines, LogMend* mend, bool* mended) {
    LogFile log;
    // A failed ASSERT leaves only this helper, and the calling test goes on. The callers therefore
    // set mended beforehand to the value they don't expect.
    ASSERT_TRUE(log.Open(path));
    *mended = log.TakeMend(*mend);
    LogMend again;
    EXPECT_FALSE(log.TakeMend(again));  // said once
    std::string_view one[] = {lines};
    ASSERT_TRUE(log.Append(one, 1));
    ASSERT_TRUE(log.Close());
  }
  // Declared before path, whose initializer calls dir.file: members are built in the order of
  // declaration.
  test::TempDir dir;
  std::string path = dir.file("results.log");
};

TEST_F(LogMending, TheCutBytesMoveBesideTheLogAndItGoesOnFromItsLastWholeBlock) {
  // The 77 bytes are the 4 of "3.\r\n" and 73 of the chain line, so the cut holds one complete
  // line and one torn one.
  const std::string cut = Block(3).substr(0, 77);
  test::WriteFile(path, Block(1) + Block(2) + cut);
  // A .cut file left from before must be kept: the new bytes are added after its contents.
  test::WriteFile(path + ".cut", "earlier\r\n");
  LogMend mend;
  bool mended = false;
  AppendBlock("4.", &mend, &mended);
  ASSERT_TRUE(mended);
  EXPECT_EQ(mend.path, path);
  EXPECT_EQ(mend.cutPath, path + ".cut");
  EXPECT_EQ(mend.bytes, cut.size());
  // The new block starts exactly where the cut one did, and Append supplies its CR LF.
  EXPECT_EQ(test::ReadFile(path), Block(1) + Block(2) + "4.\r\n");
  EXPECT_EQ(test::ReadFile(path + ".cut"), "earlier\r\n" + cut);
  EXPECT_EQ(DescribeLogMend(mend),
            path + " ended with a block cut short (77 bytes, from a run stopped while writing it): " +
                "they were moved to " + path + ".cut, and the log goes on after its last whole block");
}

TEST_F(LogMending, AWholeLogOrAnotherFileIsLeftAsItIs) {
  // An empty log, whole blocks, a foreign line and a long text without a line end: none ends in
  // the beginning of a block, so nothing may be moved.
  for (const std::string& content :
       {std::string(), Block(1) + Block(2), std::string("notes\r\n"), std::string(100000, 'x')}) {
    test::WriteFile(path, content);
    LogMend mend;
    // Starts as true, so the check below also fails if AppendBlock returns before it stores an
    // answer.
    bool mended = true;
    AppendBlock("9.", &mend, &mended);
    EXPECT_FALSE(mended);
    // After the run of x the new block follows with no line break between, because existing bytes
    // are not altered even to end a line.
    EXPECT_EQ(test::ReadFile(path), content + "9.\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".cut"));
  }
}

// A log far longer than the bytes read from its end.
TEST_F(LogMending, ALongLogIsMendedFromItsEnd) {
  std::string whole;
  // Grows by whole blocks to at least three windows, so the start of the last block has to be
  // found without the beginning of the file.
  for (int n = 1; whole.size() < 3 * kLogTailWindow; ++n) whole += Block(n);
  const std::string cut = Block(7777).substr(0, 300);
  test::WriteFile(path, whole + cut);
  LogMend mend;
  bool mended = false;
  AppendBlock("1.", &mend, &mended);
  EXPECT_TRUE(mended);
  // Comparing the full text shows that the position found near the end was turned into the right
  // offset from the start of the file.
  EXPECT_EQ(test::ReadFile(path), whole + "1.\r\n");
  EXPECT_EQ(test::ReadFile(path + ".cut"), cut);
}

}  // namespace
}  // namespace qz

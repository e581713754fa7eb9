// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace qz::test {

Text R(const char* utf8) { return Utf8ToCp1251(utf8); }
std::string U(const Text& cp1251) { return Cp1251ToUtf8(cp1251); }

TempDir::TempDir() {
  std::random_device rd;
  // create_directory returns false when the name is already taken, so another number is drawn;
  // other errors throw.
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("qz-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights from the directory, and removal needs them back. With ec neither
  // call throws on a file system error, as a destructor must not.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

int64_t WholeBlocks(const std::string& log) {
  const LogBlocks blocks = CountBlocks(log);
  // EXPECT lets the count be returned even when a block is torn.
  EXPECT_EQ(blocks.torn, 0) << blocks.firstTorn;
  return blocks.whole;
}

LogBlocks CountBlocks(const std::string& log) {
  LogBlocks blocks;
  bool inBlock = false, blockTorn = false, endsInP = false;
  // Judges the open block by the flags its last line left; `at` is where it ends.
  auto closeBlock = [&](size_t at) {
    if (!inBlock) return;
    if (blockTorn || !endsInP) {
      if (blocks.torn++ == 0) blocks.firstTorn = "block ending at byte " + std::to_string(at);
    } else {
      ++blocks.whole;
    }
  };
  // "1.\r\n   P = 0\r\n" opens a block at 0, sets endsInP at 4 and closes whole at 15; without the
  // last CR LF it is torn.
  for (size_t at = 0; at < log.size();) {
    const size_t cr = log.find("\r\n", at);
    const bool ended = cr != std::string::npos;
    const std::string line = log.substr(at, (ended ? cr : log.size()) - at);
    const bool head = !line.empty() && line[0] >= '0' && line[0] <= '9';
    if (head) {
      // The previous block must be closed before blockTorn and endsInP change for this one.
      closeBlock(at);
      inBlock = true;
      blockTorn = !ended;
    } else if (!inBlock) {
      // Lines before the first head line belong to no block: a torn one.
      inBlock = true;
      blockTorn = true;
    } else if (!ended || line.rfind("   ", 0) != 0) {
      blockTorn = true;
    }
    // Set anew for each line, so a line after the P line makes the block torn.
    endsInP = ended && line.rfind("   P", 0) == 0;
    at = ended ? cr + 2 : log.size();
  }
  closeBlock(log.size());
  return blocks;
}

HeldFile::HeldFile(const std::string& path) {
  // If opening or locking fails, locked_ stays false, which a test can check through locked().
  if (sys::OpenFile(path, sys::kRead, file_) == 0) locked_ = sys::TryLockExclusive(file_) == 0;
}

HeldFile::~HeldFile() {
  if (file_ != sys::kNoFile) (void)sys::CloseFile(file_);
}

}  // namespace qz::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the engine tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform.h"
#include "text.h"

namespace qz::test {

// Windows-1251 bytes of a UTF-8 literal, so tests can be written with
// Cyrillic letters: R("6п 7п ").
Text R(const char* utf8);
// UTF-8 of windows-1251 bytes, for readable failure messages.
std::string U(const Text& cp1251);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// The result blocks of a log: a head line starting with a digit, lines of
// three blanks, the P/F line last, each line ended by CR LF. `torn` counts the
// blocks that break this (cut, or mixed with another), `firstTorn` describes
// the first of them.
struct LogBlocks {
  int64_t whole = 0;
  int64_t torn = 0;
  std::string firstTorn;
};
LogBlocks CountBlocks(const std::string& log);
// The number of result blocks in a log, after expecting that each is whole.
int64_t WholeBlocks(const std::string& log);

// A file held open and locked, as a writer that still runs holds its
// temporary file or a run its placements: cleaners leave it alone.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool locked() const { return locked_; }

 private:
  sys::FileHandle file_ = sys::kNoFile;
  bool locked_ = false;
};

}  // namespace qz::test

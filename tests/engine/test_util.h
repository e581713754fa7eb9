// Helpers shared by the engine tests.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace qz::test

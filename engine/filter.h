// The filter test and the two log files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "chain.h"
#include "io.h"
#include "text.h"

namespace qz {

struct Engine;

// An appending log file. A write that fails closes it and reports once; the
// run goes on without it.
class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  IoStatus Open(const std::string& path);
  IoStatus Append(const Text* lines, int count);
  IoStatus Append(const std::string_view* lines, int count);
  IoStatus Flush();
  IoStatus Close();
  bool isOpen() const { return file_ != nullptr; }

 private:
  IoStatus WriteBuffer();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string buffer_;
};

void FilterResult(Engine& e);
bool TestTransitLimit(const Engine& e, const Chain& chain);
bool TestSmPattern(const Engine& e, const Chain& chain);
bool TestHexBalance(const Engine& e, const std::array<uint8_t, 6>& balanced);

// Opens / closes the logs whose autosave switch is on (around a Run or a step).
// A log that fails is reported through the view and goes on closed.
void OpenLogs(Engine& e);
void CloseLogs(Engine& e);
// Hands what the logs hold buffered to the system (e.g. at the end of a tick).
void FlushLogs(Engine& e);
// Creates results.log and resultsf.log empty when missing (start-up).
void CreateLogFiles(Engine& e);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// An appending log file that only ever holds whole result blocks; creating the
// two logs and taking the failures of a Run's files. Opening, flushing and
// closing the two logs of a Run are the engine's (Engine::OpenLogs).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log_tail.h"
#include "paths.h"
#include "platform.h"
#include "run_state.h"
#include "status.h"
#include "text.h"

namespace qz {

// An appending log file. Lines are kept in a buffer that only ever holds whole
// result blocks, handed to the system in one write on a file opened for
// appending (O_APPEND, FILE_APPEND_DATA) when it grows large and on Flush, so
// that writers sharing the file (another qzc-batch, the program) never tear
// each other's blocks and a crash leaves whole blocks only. A write that fails
// cuts the file back to its size before that write, closes it and reports
// once. A log that a kill left ending in a block cut short is mended when
// opened: the cut bytes are moved to "<log>.cut" and the log goes on after its
// last whole block.
class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  Status Open(const std::string& path);
  // What the last Open mended, once: true with `mend` set when it cut a log back.
  bool TakeMend(LogMend& mend);
  // One result block: its lines, each ended by CR LF here.
  Status Append(const Text* lines, int count);
  Status Append(const std::string_view* lines, int count);
  Status Flush();
  Status Close();
  bool isOpen() const { return file_ != sys::kNoFile; }
  // Whether both are open on one file (its identity), whatever its names.
  bool SameFileAs(const LogFile& other) const;

 private:
  template <typename Line>
  Status AppendBlock(const Line* lines, int count);
  Status MendCutTail(size_t size);
  Status WritePending();
  void Drop();

  sys::FileHandle file_ = sys::kNoFile;
  sys::FileInfo identity_;  // of the file as opened
  std::string path_;
  std::string pending_;            // whole blocks not yet written
  std::vector<size_t> blockEnds_;  // where each of them ends in pending_
  LogMend mend_;
  bool mended_ = false;
};

// Creates the two logs of `paths` empty when missing (start-up); returns the
// files that could not be created.
Failures CreateLogFiles(const Paths& paths);
// The failures of files met since they were last taken (run.failures), in the
// order they failed; the caller reports them.
Failures TakeFailures(RunState& run);

}  // namespace qz

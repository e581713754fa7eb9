// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_file.h"

#include <cerrno>
#include <utility>

#include "engine.h"
#include "file_io.h"
#include "run_plan.h"

namespace qz {

namespace {

// Blocks gathered before one write: few system calls at hundreds of thousands
// of results a second, and a buffer far larger than a block of ten lines.
constexpr size_t kWriteAt = size_t(64) << 10;

// `size` bytes of the file from `at`; false when they cannot all be read.
bool ReadBytesAt(sys::FileHandle file, size_t at, size_t size, std::string& bytes) {
  bytes.assign(size, '\0');
  for (size_t got = 0; got < size;) {
    size_t n = 0;
    if (sys::ReadAt(file, int64_t(at + got), bytes.data() + got, size - got, n) != 0 || n == 0) return false;
    got += n;
  }
  return true;
}

// Appends the bytes to the file, synced: they must be safe before the log
// lets them go.
IoStatus KeepBytes(const std::string& path, std::string_view bytes) {
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kAppend | sys::kCreate, file); code != 0)
    return IoStatus::Fail(path, code);
  IoStatus written = WriteAll(file, bytes);
  if (int code = 0; written && (code = sys::SyncFileData(file)) != 0) written = IoStatus::Fail(path, code);
  if (const int code = sys::CloseFile(file); code != 0 && written) written = IoStatus::Fail(path, code);
  written.error.path = path;
  return written;
}

}  // namespace

LogFile::~LogFile() { (void)Close(); }

IoStatus LogFile::Open(const std::string& path) {
  (void)Close();
  mended_ = false;
  path_ = path;
  // A log named on the command line may be a pipe (--all /dev/stdout). Opened
  // without waiting, a pipe that no process reads fails at once instead of
  // holding the program; the writes then wait as usual.
  // Appending, each write lands whole at the file's end, whoever else writes
  // to it meanwhile.
  if (const int code = sys::OpenFile(path, sys::kAppend | sys::kCreate | sys::kNoWait, file_); code != 0) {
    if (code == ENXIO) return IoStatus::FailMessage(path, "No process reads from the pipe");
    return IoStatus::Fail(path, code);
  }
  identity_ = {};
  if (sys::InfoOf(file_, identity_) == 0) {
    if (identity_.kind == sys::FileKind::kRegular && identity_.size > 0) {
      if (IoStatus mended = MendCutTail(size_t(identity_.size)); !mended) {
        Drop();
        return mended;
      }
    }
  }
  pending_.reserve(kWriteAt + 4096);
  return IoStatus::Ok();
}

// A log whose last block a kill cut short would hold that torn block in its
// middle once appended to: the cut bytes go to "<log>.cut" (appended, synced)
// and the log is cut back to its last whole block. A log that cannot be read
// is appended to as it is.
IoStatus LogFile::MendCutTail(size_t size) {
  sys::FileHandle reader = sys::kNoFile;
  if (sys::OpenFile(path_, sys::kRead, reader) != 0) return IoStatus::Ok();
  sys::FileInfo info;
  CutTail cut;
  std::string bytes;
  if (sys::InfoOf(reader, info) == 0 && sys::SameFile(info, identity_)) {
    cut = FindFileCutTail(reader, size);
    if (cut && !ReadBytesAt(reader, cut.at, cut.size, bytes)) cut = {};
  }
  (void)sys::CloseFile(reader);
  if (!cut) return IoStatus::Ok();
  const std::string cutPath = path_ + ".cut";
  if (IoStatus kept = KeepBytes(cutPath, bytes); !kept) {
    kept.error.message += " (keeping the block cut short at the end of " + path_ + ")";
    return kept;
  }
  // Another writer that appended since would lose its blocks to the cut.
  if (sys::InfoOf(file_, info) != 0 || size_t(info.size) != size) return IoStatus::Ok();
  if (const int code = sys::TruncateFile(file_, int64_t(cut.at)); code != 0) return IoStatus::Fail(path_, code);
  mend_ = {path_, cutPath, cut.size};
  mended_ = true;
  return IoStatus::Ok();
}

bool LogFile::TakeMend(LogMend& mend) {
  if (!mended_) return false;
  mend = mend_;
  mended_ = false;
  return true;
}

bool LogFile::SameFileAs(const LogFile& other) const {
  return isOpen() && other.isOpen() && sys::SameFile(identity_, other.identity_);
}

template <typename Line>
IoStatus LogFile::AppendBlock(const Line* lines, int count) {
  if (!isOpen()) return IoStatus::Ok();
  for (int k = 0; k < count; ++k) {
    pending_.append(lines[k].data(), lines[k].size());
    pending_ += "\r\n";
  }
  blockEnds_.push_back(pending_.size());
  if (pending_.size() >= kWriteAt) return WritePending();
  return IoStatus::Ok();
}

IoStatus LogFile::Append(const Text* lines, int count) { return AppendBlock(lines, count); }

IoStatus LogFile::Append(const std::string_view* lines, int count) { return AppendBlock(lines, count); }

// The buffer in writes of whole blocks (see AppendBlocks); a failure closes
// the file.
IoStatus LogFile::WritePending() {
  IoStatus status = AppendBlocks(file_, pending_, blockEnds_, path_);
  if (!status) {
    Drop();
    return status;
  }
  pending_.clear();
  blockEnds_.clear();
  return status;
}

IoStatus LogFile::Flush() {
  if (!isOpen() || pending_.empty()) return IoStatus::Ok();
  return WritePending();
}

void LogFile::Drop() {
  pending_.clear();
  blockEnds_.clear();
  if (file_ != sys::kNoFile) (void)sys::CloseFile(file_);
  file_ = sys::kNoFile;
}

IoStatus LogFile::Close() {
  if (!isOpen()) return IoStatus::Ok();
  if (IoStatus s = Flush(); !s) return s;
  const int code = sys::CloseFile(file_);
  file_ = sys::kNoFile;
  if (code != 0) return IoStatus::Fail(path_, code);
  return IoStatus::Ok();
}

// The two logs of a Run.

namespace {

// A log that fails is kept among the run's failures once and stays closed;
// the other log and the lists are not affected, but the Run or step in hand
// ends (at the end of its tick; the pattern search at its next result), since
// it would go on saving nothing.
void LogFailed(Engine& e, const IoStatus& s) {
  e.run.logFailed = true;
  if (e.run.Searching()) e.run.Request(StopScope::kSearch);
  e.run.failures.push_back(s.error);
}

void AppendToLog(Engine& e, LogFile& log, const std::string_view* lines, int count) {
  if (!log.isOpen()) return;
  if (IoStatus s = log.Append(lines, count); !s) LogFailed(e, s);
}

void OpenLog(Engine& e, LogFile& log, const std::string& path) {
  if (IoStatus s = log.Open(path); !s) {
    LogFailed(e, s);
    return;
  }
  if (LogMend mend; log.TakeMend(mend)) e.view->LogMended(mend);
}

void CloseLog(Engine& e, LogFile& log) {
  if (IoStatus s = log.Close(); !s) LogFailed(e, s);
}

void FlushLog(Engine& e, LogFile& log) {
  if (IoStatus s = log.Flush(); !s) LogFailed(e, s);
}

}  // namespace

void OpenLogs(Engine& e) {
  e.run.logFailed = false;
  const RunLogs logs = LogsOfRun(e.settings);
  if (logs.all) OpenLog(e, e.allLog, e.paths.allLog);
  if (logs.filtered) OpenLog(e, e.filteredLog, e.paths.filteredLog);
  // Two names of one file (hard links, "x.log" and "./x.log") are found on the
  // files opened: every filtered result would be written to it twice.
  if (e.allLog.SameFileAs(e.filteredLog))
    LogFailed(e, IoStatus::FailMessage(e.paths.filteredLog, "The same file as " + e.paths.allLog +
                                                                ": every result would be written to it twice"));
}

void LogResult(Engine& e, std::span<const std::string_view> lines, bool passed) {
  const int count = int(lines.size());
  if (passed && e.settings.autosaveFiltered != 0) AppendToLog(e, e.filteredLog, lines.data(), count);
  if (e.settings.autosaveAll != 0) AppendToLog(e, e.allLog, lines.data(), count);
}

void CloseLogs(Engine& e) {
  CloseLog(e, e.allLog);
  CloseLog(e, e.filteredLog);
}

void FlushLogs(Engine& e) {
  FlushLog(e, e.allLog);
  FlushLog(e, e.filteredLog);
}

std::vector<Error> CreateLogFiles(const Engine& e) {
  std::vector<Error> failed;
  for (const std::string* path : {&e.paths.allLog, &e.paths.filteredLog})
    if (Status s = CreateIfMissing(*path); !s) failed.push_back(s.error);
  return failed;
}

std::vector<Error> TakeFailures(Engine& e) { return std::exchange(e.run.failures, {}); }

}  // namespace qz

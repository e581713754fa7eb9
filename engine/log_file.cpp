// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_file.h"

#include <cerrno>
#include <utility>

#include "file_io.h"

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
Status KeepBytes(const std::string& path, std::string_view bytes) {
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kAppend | sys::kCreate, file); code != 0)
    return Status::Fail(path, code);
  Status written = WriteAll(file, bytes);
  if (int code = 0; written && (code = sys::SyncFileData(file)) != 0) written = Status::Fail(path, code);
  if (const int code = sys::CloseFile(file); code != 0 && written) written = Status::Fail(path, code);
  written.error.path = path;
  return written;
}

}  // namespace

LogFile::~LogFile() { (void)Close(); }

Status LogFile::Open(const std::string& path) {
  (void)Close();
  mended_ = false;
  path_ = path;
  // A log named on the command line may be a pipe (--all /dev/stdout). Opened
  // without waiting, a pipe that no process reads fails at once instead of
  // holding the program; the writes then wait as usual.
  // Appending, each write lands whole at the file's end, whoever else writes
  // to it meanwhile.
  if (const int code = sys::OpenFile(path, sys::kAppend | sys::kCreate | sys::kNoWait, file_); code != 0) {
    if (code == ENXIO) return Status::FailMessage(path, "No process reads from the pipe");
    return Status::Fail(path, code);
  }
  identity_ = {};
  if (sys::InfoOf(file_, identity_) == 0) {
    if (identity_.kind == sys::FileKind::kRegular && identity_.size > 0) {
      if (Status mended = MendCutTail(size_t(identity_.size)); !mended) {
        Drop();
        return mended;
      }
    }
  }
  pending_.reserve(kWriteAt + 4096);
  return Status::Ok();
}

// A log whose last block a kill cut short would hold that torn block in its
// middle once appended to: the cut bytes go to "<log>.cut" (appended, synced)
// and the log is cut back to its last whole block. A log that cannot be read
// is appended to as it is.
Status LogFile::MendCutTail(size_t size) {
  sys::FileHandle reader = sys::kNoFile;
  if (sys::OpenFile(path_, sys::kRead, reader) != 0) return Status::Ok();
  sys::FileInfo info;
  CutTail cut;
  std::string bytes;
  if (sys::InfoOf(reader, info) == 0 && sys::SameFile(info, identity_)) {
    cut = FindFileCutTail(reader, size);
    if (cut && !ReadBytesAt(reader, cut.at, cut.size, bytes)) cut = {};
  }
  (void)sys::CloseFile(reader);
  if (!cut) return Status::Ok();
  const std::string cutPath = path_ + ".cut";
  if (Status kept = KeepBytes(cutPath, bytes); !kept) {
    kept.error.message += " (keeping the block cut short at the end of " + path_ + ")";
    return kept;
  }
  // Another writer that appended since would lose its blocks to the cut.
  if (sys::InfoOf(file_, info) != 0 || size_t(info.size) != size) return Status::Ok();
  if (const int code = sys::TruncateFile(file_, int64_t(cut.at)); code != 0) return Status::Fail(path_, code);
  mend_ = {path_, cutPath, cut.size};
  mended_ = true;
  return Status::Ok();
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
Status LogFile::AppendBlock(const Line* lines, int count) {
  if (!isOpen()) return Status::Ok();
  for (int k = 0; k < count; ++k) {
    pending_.append(lines[k].data(), lines[k].size());
    pending_ += "\r\n";
  }
  blockEnds_.push_back(pending_.size());
  if (pending_.size() >= kWriteAt) return WritePending();
  return Status::Ok();
}

Status LogFile::Append(const Text* lines, int count) { return AppendBlock(lines, count); }

Status LogFile::Append(const std::string_view* lines, int count) { return AppendBlock(lines, count); }

// The buffer in writes of whole blocks (see AppendBlocks); a failure closes
// the file.
Status LogFile::WritePending() {
  Status status = AppendBlocks(file_, pending_, blockEnds_, path_);
  if (!status) {
    Drop();
    return status;
  }
  pending_.clear();
  blockEnds_.clear();
  return status;
}

Status LogFile::Flush() {
  if (!isOpen() || pending_.empty()) return Status::Ok();
  return WritePending();
}

void LogFile::Drop() {
  pending_.clear();
  blockEnds_.clear();
  if (file_ != sys::kNoFile) (void)sys::CloseFile(file_);
  file_ = sys::kNoFile;
}

Status LogFile::Close() {
  if (!isOpen()) return Status::Ok();
  if (Status s = Flush(); !s) return s;
  const int code = sys::CloseFile(file_);
  file_ = sys::kNoFile;
  if (code != 0) return Status::Fail(path_, code);
  return Status::Ok();
}

Failures CreateLogFiles(const Paths& paths) {
  Failures failed;
  for (const std::string* path : {&paths.allLog, &paths.filteredLog})
    if (Status s = CreateIfMissing(*path); !s) failed.push_back(s.error);
  return failed;
}

Failures TakeFailures(RunState& run) { return std::exchange(run.failures, {}); }

}  // namespace qz

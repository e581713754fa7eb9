// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include <atomic>
#include <cerrno>

#include "platform.h"
#include "text.h"

namespace qz {

namespace {

// The unit in which the system copies a write into a file.
constexpr uint64_t kPage = 4096;

// Temporary files are named "<file>.new.<writer's process id>.<serial>".
constexpr std::string_view kTempInfix = ".new.";

// Whether `rest` (what follows the infix) is "<number>.<number>".
bool IsTempSuffix(std::string_view rest) {
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != dot && (rest[i] < '0' || rest[i] > '9')) return false;
  return true;
}

// Removes the temporary files that crashed or killed writers left beside
// `target`. A writer holds a lock on its file until the file has its name.
void RemoveStaleTemps(const std::string& target) {
  const size_t slash = sys::LastSeparator(target);
  const std::string dirName = slash == std::string::npos ? "."
                              : slash == 0               ? target.substr(0, 1)
                                                         : target.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kTempInfix);
  std::vector<std::string> names;
  if (sys::ListDirectory(dirName, names) != 0) return;
  for (const std::string& name : names) {
    if (name.compare(0, prefix.size(), prefix) != 0 || !IsTempSuffix(std::string_view(name).substr(prefix.size())))
      continue;
    std::string path = dirName;
    path += '/';
    path += name;
    (void)RemoveLeftover(path);
  }
}

// Creates a temporary file of this writer's own beside `target`, locked, and
// still under its name once locked (a cleaner may have taken it between).
// Returns 0 or the system's code.
int CreateTemp(const std::string& target, std::string& temp, sys::FileHandle& file) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + std::string(kTempInfix) + Decimal(sys::ProcessId()) + "." + Decimal(serial++);
    const int code = sys::OpenFile(temp, sys::kWrite | sys::kCreate | sys::kExclusive, file);
    if (code == EEXIST) continue;
    if (code != 0) return code;
    // A system without locks leaves the file unlocked, and cleaners then keep it.
    const int locked = sys::TryLockExclusive(file);
    sys::FileInfo mine, named;
    if (locked != EWOULDBLOCK && sys::InfoOf(file, mine) == 0 && sys::InfoAt(temp, named) == 0 &&
        sys::SameFile(mine, named))
      return 0;
    (void)sys::CloseFile(file);
    file = sys::kNoFile;
  }
  return EEXIST;
}

// Writes through a device or a pipe under the name (/dev/null, /dev/full): a
// file renamed onto it would replace the device itself. A pipe nobody reads
// fails at once instead of blocking the open.
Status WriteThrough(const std::string& path, std::string_view bytes) {
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kWrite | sys::kTruncate | sys::kNoWait, file); code != 0)
    return Status::Fail(path, code);
  Status status = WriteAll(file, bytes);
  if (const int code = sys::CloseFile(file); code != 0 && status) status = Status::Fail({}, code);
  if (!status) status.error.path = path;
  return status;
}

}  // namespace

Status WriteAll(sys::FileHandle file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t put = 0;
    if (const int code = sys::WriteSome(file, bytes.data() + done, bytes.size() - done, put); code != 0)
      return Status::Fail({}, code);
    if (put == 0) return Status::Fail({}, EIO);
    done += put;
  }
  return Status::Ok();
}

std::string ResolveLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    std::string target;
    if (sys::ReadLinkTarget(path, target) != 0 || target.empty()) return path;
    const size_t slash = sys::LastSeparator(path);
    if (sys::IsAbsolutePath(target) || slash == std::string::npos) {
      path = target;
    } else {
      path.resize(slash + 1);
      path += target;
    }
  }
  return path;
}

Status ReplaceFile(const std::string& path, std::string_view bytes, const std::string& keepAs) {
  const std::string target = ResolveLinks(path);
  sys::FileInfo info;
  const bool exists = sys::InfoAt(target, info) == 0;
  if (exists && info.kind == sys::FileKind::kDirectory) return Status::Fail(path, EISDIR);
  if (exists && info.kind != sys::FileKind::kRegular) return WriteThrough(path, bytes);
  // The new file is made complete beside the old one and only then takes its
  // name: a full disk or a failing write leaves the old file as it was. The
  // temporary file is this writer's own, so that two writers at once never
  // write into the same file, and it stays locked until it has its name.
  RemoveStaleTemps(target);
  std::string temp;
  sys::FileHandle file = sys::kNoFile;
  if (const int code = CreateTemp(target, temp, file); code != 0) return Status::Fail(path, code);
  Status status = WriteAll(file, bytes);
  if (int code = 0; status && (code = sys::SyncFile(file)) != 0) status = Status::Fail({}, code);
  // A file that was not read is kept, not replaced; one already gone (an
  // earlier attempt moved it) needs nothing.
  if (int code = 0; status && !keepAs.empty() && (code = sys::MoveReplacing(target, keepAs)) != 0 && code != ENOENT)
    status = Status::Fail({}, code);
  if (int code = 0; status && (code = sys::MoveReplacing(temp, target)) != 0) status = Status::Fail({}, code);
  if (const int code = sys::CloseFile(file); code != 0 && status) status = Status::Fail({}, code);
  if (!status) {
    (void)sys::RemoveFile(temp);
    status.error.path = path;
  }
  return status;
}

namespace {

Status AppendInTurn(sys::FileHandle file, std::string_view blocks, const std::vector<size_t>& blockEnds,
                    const std::string& path) {
  sys::FileInfo info;
  const bool paged = sys::InfoOf(file, info) == 0 && info.kind == sys::FileKind::kRegular;
  uint64_t end = paged ? uint64_t(info.size) : 0;  // the file's end as this writer last saw it
  size_t from = 0, block = 0;
  while (from < blocks.size()) {
    size_t to = blocks.size();
    if (paged) {
      // The first block, and the blocks after it that end before the page
      // boundary that follows it.
      size_t last = block;
      const uint64_t firstEnd = end + (blockEnds[block] - from);
      const uint64_t boundary = (firstEnd + kPage - 1) / kPage * kPage;
      while (last + 1 < blockEnds.size() && end + (blockEnds[last + 1] - from) <= boundary) ++last;
      to = blockEnds[last];
      block = last + 1;
    }
    size_t done = from;
    int64_t start = -1;  // where this write began in the file, once it fell short
    while (done < to) {
      size_t n = 0;
      const int code = sys::WriteSome(file, blocks.data() + done, to - done, n);
      if (code == 0 && n > 0) {
        if (done == from && n < to - from) {
          int64_t at = -1;
          if (sys::WriteOffset(file, at) == 0 && at >= int64_t(n)) start = at - int64_t(n);
        }
        done += n;
        continue;
      }
      if (done > from && start >= 0) (void)sys::TruncateFile(file, start);
      return Status::Fail(path, code != 0 ? code : EIO);
    }
    end += to - from;
    from = to;
  }
  return Status::Ok();
}

}  // namespace

Status AppendBlocks(sys::FileHandle file, std::string_view blocks, const std::vector<size_t>& blockEnds,
                    const std::string& path) {
  if (const int code = sys::LockAppends(file); code != 0) return Status::Fail(path, code);
  Status status = AppendInTurn(file, blocks, blockEnds, path);
  if (const int code = sys::UnlockAppends(file); code != 0 && status) status = Status::Fail(path, code);
  return status;
}

bool RemoveLeftover(const std::string& path) {
  sys::FileHandle file = sys::kNoFile;
  if (sys::OpenFile(path, sys::kRead | sys::kNoWait, file) != 0) return false;
  sys::FileInfo info;
  const bool removed = sys::InfoOf(file, info) == 0 && info.kind == sys::FileKind::kRegular &&
                       sys::TryLockExclusive(file) == 0 && sys::RemoveFile(path) == 0;
  (void)sys::CloseFile(file);
  return removed;
}

Status CreateIfMissing(const std::string& path) {
  // Appending mode creates a missing file and leaves an existing one as it is.
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kAppend | sys::kCreate, file); code != 0)
    return Status::Fail(path, code);
  if (const int code = sys::CloseFile(file); code != 0) return Status::Fail(path, code);
  return Status::Ok();
}

FileContent ReadWholeFile(const std::string& path, size_t limit) {
  FileContent out;
  // Opening a pipe would otherwise wait for a writer that never comes.
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kRead | sys::kNoWait, file); code != 0) {
    out.missing = code == ENOENT;
    out.io = Status::Fail(path, code);
    return out;
  }
  sys::FileInfo info;
  if (const int code = sys::InfoOf(file, info); code != 0) {
    out.io = Status::Fail(path, code);
  } else if (info.kind == sys::FileKind::kDirectory) {
    out.io = Status::Fail(path, EISDIR);
  } else if (info.kind != sys::FileKind::kRegular) {
    out.notRegular = true;
    out.io = Status::FailMessage(path, "Not a regular file");
  }
  if (!out.io) {
    (void)sys::CloseFile(file);
    return out;
  }
  char buffer[8192];
  for (;;) {
    size_t got = 0;
    if (const int code = sys::ReadSome(file, buffer, sizeof buffer, got); code != 0) {
      out.io = Status::Fail(path, code);
      break;
    }
    if (got == 0) break;
    out.bytes.append(buffer, got);
    if (out.bytes.size() > limit) {
      out.overLimit = true;
      break;
    }
  }
  if (const int code = sys::CloseFile(file); code != 0 && out.io) out.io = Status::Fail(path, code);
  return out;
}

BufferedFileWriter::BufferedFileWriter(const std::string& path) : path_(path) {
  if (const int code = sys::OpenFile(path, sys::kWrite | sys::kCreate | sys::kTruncate, file_); code != 0)
    status_ = Status::Fail(path, code);
  buffer_.reserve(kCapacity);
}

BufferedFileWriter::BufferedFileWriter(sys::FileHandle file, const std::string& path) : file_(file), path_(path) {
  buffer_.reserve(kCapacity);
}

BufferedFileWriter::~BufferedFileWriter() {
  if (file_ != sys::kNoFile) (void)sys::CloseFile(file_);
}

bool BufferedFileWriter::Put(std::string_view bytes) {
  if (!status_) return false;
  if (buffer_.size() + bytes.size() > kCapacity && !Drain()) return false;
  buffer_.append(bytes);
  return true;
}

bool BufferedFileWriter::Drain() {
  if (!status_) return false;
  if (buffer_.empty()) return true;
  status_ = WriteAll(file_, buffer_);
  if (!status_) status_.error.path = path_;
  buffer_.clear();
  return bool(status_);
}

Status BufferedFileWriter::Close() {
  if (file_ == sys::kNoFile) return status_;
  Drain();
  const int code = sys::CloseFile(file_);
  file_ = sys::kNoFile;
  if (code != 0 && status_) status_ = Status::Fail(path_, code);
  return status_;
}

}  // namespace qz

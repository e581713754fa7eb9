#include "log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"

namespace qz {

namespace {

// Blocks gathered before one write: few system calls at hundreds of thousands
// of results a second, and a buffer far larger than a block of ten lines.
constexpr size_t kWriteAt = size_t(64) << 10;

// `size` bytes of the file from `at`; false when they cannot all be read.
bool ReadAt(int fd, size_t at, size_t size, std::string& bytes) {
  bytes.assign(size, '\0');
  for (size_t got = 0; got < size;) {
    const ssize_t n = ::pread(fd, bytes.data() + got, size - got, off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

// Appends the bytes to the file, synced: they must be safe before the log
// lets them go.
IoStatus KeepBytes(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return IoStatus::Fail(path, errno);
  IoStatus written = WriteAll(fd, bytes);
  if (written && ::fdatasync(fd) != 0) written = IoStatus::Fail(path, errno);
  if (::close(fd) != 0 && written && errno != EINTR) written = IoStatus::Fail(path, errno);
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
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    if (errno == ENXIO) return IoStatus::FailMessage(path, "No process reads from the pipe");
    return IoStatus::Fail(path, errno);
  }
  if (const int flags = ::fcntl(fd_, F_GETFL); flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int code = errno;
    Drop();
    return IoStatus::Fail(path, code);
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0) {
    device_ = uint64_t(st.st_dev);
    inode_ = uint64_t(st.st_ino);
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      if (IoStatus mended = MendCutTail(size_t(st.st_size)); !mended) {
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
  const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader < 0) return IoStatus::Ok();
  struct stat st {};
  CutTail cut;
  std::string bytes;
  if (::fstat(reader, &st) == 0 && uint64_t(st.st_dev) == device_ && uint64_t(st.st_ino) == inode_) {
    cut = FindFileCutTail(reader, size);
    if (cut && !ReadAt(reader, cut.at, cut.size, bytes)) cut = {};
  }
  (void)::close(reader);
  if (!cut) return IoStatus::Ok();
  const std::string cutPath = path_ + ".cut";
  if (IoStatus kept = KeepBytes(cutPath, bytes); !kept) {
    kept.error.message += " (keeping the block cut short at the end of " + path_ + ")";
    return kept;
  }
  // Another writer that appended since would lose its blocks to the cut.
  if (::fstat(fd_, &st) != 0 || size_t(st.st_size) != size) return IoStatus::Ok();
  if (::ftruncate(fd_, off_t(cut.at)) != 0) return IoStatus::Fail(path_, errno);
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
  return isOpen() && other.isOpen() && device_ == other.device_ && inode_ == other.inode_;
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
  IoStatus status = AppendBlocks(fd_, pending_, blockEnds_, path_);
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
  if (fd_ >= 0) (void)::close(fd_);
  fd_ = -1;
}

IoStatus LogFile::Close() {
  if (!isOpen()) return IoStatus::Ok();
  if (IoStatus s = Flush(); !s) return s;
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) return IoStatus::Fail(path_, errno);
  return IoStatus::Ok();
}

}  // namespace qz

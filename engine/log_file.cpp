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

}  // namespace

LogFile::~LogFile() { (void)Close(); }

IoStatus LogFile::Open(const std::string& path) {
  (void)Close();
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
  }
  pending_.reserve(kWriteAt + 4096);
  return IoStatus::Ok();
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

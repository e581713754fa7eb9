#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filter.h"

namespace qz {

namespace {

// Blocks gathered before one write: few system calls at hundreds of thousands
// of results a second, and a buffer far larger than a block of ten lines.
constexpr size_t kWriteAt = size_t(64) << 10;
// The unit in which the system copies a write into a file.
constexpr uint64_t kPage = 4096;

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

// The buffer in writes of whole blocks. A write is cut short only when the
// file cannot grow (a full disk, the file size limit) or when the process is
// killed: the system copies a write page by page and gives up at the next page
// when killed. Each write therefore starts with the block that crosses the
// next page boundary and ends at the last block that ends before the one
// after, so that a kill can cut only one block, in the little time its first
// page takes, once a page. A short write is tried again; if that fails too,
// what went in is cut off, so that the file ends where the last whole block did.
IoStatus LogFile::WritePending() {
  struct stat st {};
  const bool paged = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  uint64_t end = paged ? uint64_t(st.st_size) : 0;  // the file's end as this writer last saw it
  size_t from = 0, block = 0;
  while (from < pending_.size()) {
    size_t to = pending_.size();
    if (paged) {
      // The first block, and the blocks after it that end before the page
      // boundary that follows it.
      size_t last = block;
      const uint64_t firstEnd = end + (blockEnds_[block] - from);
      const uint64_t boundary = (firstEnd + kPage - 1) / kPage * kPage;
      while (last + 1 < blockEnds_.size() && end + (blockEnds_[last + 1] - from) <= boundary) ++last;
      to = blockEnds_[last];
      block = last + 1;
    }
    size_t done = from;
    off_t start = -1;  // where this write began in the file, once it fell short
    while (done < to) {
      const ssize_t n = ::write(fd_, pending_.data() + done, to - done);
      if (n > 0) {
        if (done == from && size_t(n) < to - from) {
          const off_t at = ::lseek(fd_, 0, SEEK_CUR);
          if (at >= n) start = at - off_t(n);
        }
        done += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const int code = n < 0 ? errno : EIO;
      if (done > from && start >= 0) (void)!::ftruncate(fd_, start);
      Drop();
      return IoStatus::Fail(path_, code);
    }
    end += to - from;
    from = to;
  }
  pending_.clear();
  blockEnds_.clear();
  return IoStatus::Ok();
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

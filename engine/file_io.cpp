#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>

#include "text.h"

namespace qz {

namespace {

// The unit in which the system copies a write into a file.
constexpr uint64_t kPage = 4096;

// Temporary files are named "<file>.new.<writer's process id>.<serial>".
constexpr std::string_view kTempInfix = ".new.";

// Removes the temporary files of writers that no longer run, which a crash or
// a kill left beside `target`.
void RemoveStaleTemps(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dirName = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kTempInfix);
  DIR* dir = opendir(dirName.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    long long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid, 10);
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '.' || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max())
      continue;
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// Creates a temporary file of this writer's own beside `target`; -1 with
// errno set on failure.
int CreateTemp(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + std::string(kTempInfix) + Decimal(getpid()) + "." + Decimal(serial++);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

IoStatus WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return IoStatus::Fail({}, errno);
    }
    done += size_t(put);
  }
  return IoStatus::Ok();
}

std::string ResolveLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || size_t(length) >= target.size()) return path;
    target.resize(size_t(length));
    const size_t slash = path.rfind('/');
    if (target[0] == '/' || slash == std::string::npos) {
      path = target;
    } else {
      path.resize(slash + 1);
      path += target;
    }
  }
  return path;
}

IoStatus ReplaceFile(const std::string& path, std::string_view bytes, const std::string& keepAs) {
  const std::string target = ResolveLinks(path);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return IoStatus::Fail(path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe under the name (/dev/null, /dev/full) is written
    // through: a file renamed onto it would replace the device itself. A pipe
    // nobody reads fails at once instead of blocking the open.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return IoStatus::Fail(path, errno);
    const int flags = fcntl(fd, F_GETFL);
    IoStatus status = IoStatus::Ok();
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) status = IoStatus::Fail({}, errno);
    if (status) status = WriteAll(fd, bytes);
    if (close(fd) != 0 && status) status = IoStatus::Fail({}, errno);
    if (!status) status.error.path = path;
    return status;
  }
  // The new file is made complete beside the old one and only then takes its
  // name: a full disk or a failing write leaves the old file as it was. The
  // temporary file is this writer's own, so that two writers at once never
  // write into the same file.
  RemoveStaleTemps(target);
  std::string temp;
  const int fd = CreateTemp(target, temp);
  if (fd < 0) return IoStatus::Fail(path, errno);
  IoStatus status = WriteAll(fd, bytes);
  if (status && fsync(fd) != 0) status = IoStatus::Fail({}, errno);
  if (close(fd) != 0 && status) status = IoStatus::Fail({}, errno);
  // A file that was not read is kept, not replaced; one already gone (an
  // earlier attempt moved it) needs nothing.
  if (status && !keepAs.empty() && rename(target.c_str(), keepAs.c_str()) != 0 && errno != ENOENT)
    status = IoStatus::Fail({}, errno);
  if (status && rename(temp.c_str(), target.c_str()) != 0) status = IoStatus::Fail({}, errno);
  if (!status) {
    unlink(temp.c_str());
    status.error.path = path;
  }
  return status;
}

IoStatus AppendBlocks(int fd, std::string_view blocks, const std::vector<size_t>& blockEnds, const std::string& path) {
  struct stat st {};
  const bool paged = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  uint64_t end = paged ? uint64_t(st.st_size) : 0;  // the file's end as this writer last saw it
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
    off_t start = -1;  // where this write began in the file, once it fell short
    while (done < to) {
      const ssize_t n = ::write(fd, blocks.data() + done, to - done);
      if (n > 0) {
        if (done == from && size_t(n) < to - from) {
          const off_t at = ::lseek(fd, 0, SEEK_CUR);
          if (at >= n) start = at - off_t(n);
        }
        done += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const int code = n < 0 ? errno : EIO;
      if (done > from && start >= 0) (void)!::ftruncate(fd, start);
      return IoStatus::Fail(path, code);
    }
    end += to - from;
    from = to;
  }
  return IoStatus::Ok();
}

IoStatus CreateIfMissing(const std::string& path) {
  // Appending mode creates a missing file and leaves an existing one as it is.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return IoStatus::Fail(path, errno);
  if (::close(fd) != 0) return IoStatus::Fail(path, errno ? errno : EIO);
  return IoStatus::Ok();
}

FileContent ReadWholeFile(const std::string& path, size_t limit) {
  FileContent out;
  // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.missing = errno == ENOENT;
    out.io = IoStatus::Fail(path, errno);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.io = IoStatus::Fail(path, errno);
  } else if (S_ISDIR(st.st_mode)) {
    out.io = IoStatus::Fail(path, EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    out.notRegular = true;
    out.io = IoStatus::FailMessage(path, "Not a regular file");
  }
  if (!out.io) {
    ::close(fd);
    return out;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) out.io = IoStatus::Fail(path, errno);
      break;
    }
    out.bytes.append(buffer, size_t(got));
    if (out.bytes.size() > limit) {
      out.overLimit = true;
      break;
    }
  }
  if (::close(fd) != 0 && out.io) out.io = IoStatus::Fail(path, errno);
  return out;
}

BufferedFileWriter::BufferedFileWriter(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) status_ = IoStatus::Fail(path, errno);
  buffer_.reserve(kCapacity);
}

BufferedFileWriter::BufferedFileWriter(int fd, const std::string& path) : fd_(fd), path_(path) {
  buffer_.reserve(kCapacity);
}

BufferedFileWriter::~BufferedFileWriter() {
  if (fd_ >= 0) ::close(fd_);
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
  status_ = WriteAll(fd_, buffer_);
  if (!status_) status_.error.path = path_;
  buffer_.clear();
  return bool(status_);
}

IoStatus BufferedFileWriter::Close() {
  if (fd_ < 0) return status_;
  Drain();
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && status_) status_ = IoStatus::Fail(path_, errno ? errno : EIO);
  return status_;
}

}  // namespace qz

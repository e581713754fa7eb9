// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer on POSIX systems: descriptors, flock, stat.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform.h"

namespace qz::sys {

namespace {

// Carries out the file, lock, host, clock and signal calls of platform.h with direct system calls,
// and returns errno where a call can fail. A FileHandle is simply the descriptor number, and a
// failed open leaves -1, which equals kNoFile. Reads, writes, polls and locks that a signal
// interrupts are repeated in loops, since the handlers CatchStopRequests installs do not ask for
// automatic restarts. PrepareStandardStreams has to run before the first OpenFile, or a file could
// land on number 1 or 2. The stop callback is shared between CatchStopRequests and the signal
// handler, so it is set before the handler is installed.
int Fd(FileHandle file) { return int(file); }

// Appending counts as writing: kRead with kAppend gives O_RDWR | O_APPEND, kAppend alone O_WRONLY
// | O_APPEND. Close-on-exec is added whatever the mode, because a child that inherited the
// descriptor would keep its flock alive after this process closed it.
int FlagsFor(unsigned mode) {
  int flags = (mode & kRead) && (mode & (kWrite | kAppend)) ? O_RDWR
              : (mode & (kWrite | kAppend))                 ? O_WRONLY
                                                            : O_RDONLY;
  if (mode & kCreate) flags |= O_CREAT;
  if (mode & kTruncate) flags |= O_TRUNC;
  if (mode & kAppend) flags |= O_APPEND;
  if (mode & kExclusive) flags |= O_EXCL;
  if (mode & kNoWait) flags |= O_NONBLOCK;
  return flags | O_CLOEXEC;
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kPipe;
  if (S_ISLNK(mode)) return FileKind::kLink;
  return FileKind::kOther;
}

void Fill(const struct stat& st, FileInfo& info) {
  info.kind = KindOf(st.st_mode);
  info.size = std::int64_t(st.st_size);
  info.volume = std::uint64_t(st.st_dev);
  info.index = std::uint64_t(st.st_ino);
}

}  // namespace

int OpenFile(const std::string& path, unsigned mode, FileHandle& file) {
  const int fd = ::open(path.c_str(), FlagsFor(mode), 0666);
  file = fd;
  if (fd < 0) return errno;
  // Only the open was not to wait: reads and writes wait as usual.
  if (mode & kNoWait) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int code = errno;
      ::close(fd);
      file = kNoFile;
      return code;
    }
  }
  return 0;
}

int CloseFile(FileHandle file) {
  // After EINTR the descriptor is closed already on Linux: not an error.
  if (::close(Fd(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

// Works like dup, taking the lowest free number, but sets close-on-exec on the copy, which a plain
// dup would leave off.
int DuplicateFile(FileHandle file, FileHandle& copy) {
  const int fd = ::fcntl(Fd(file), F_DUPFD_CLOEXEC, 0);
  copy = fd;
  return fd < 0 ? errno : 0;
}

// A failed read also sets `got` to 0, so only the returned code tells an error from the end. A
// read may bring fewer than `size` bytes before the end, as pipes often do; the caller has to ask
// again.
int ReadSome(FileHandle file, char* data, size_t size, size_t& got) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), data, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    got = n > 0 ? size_t(n) : 0;
    return n < 0 ? errno : 0;
  }
}

// pread takes the offset with the call and leaves the descriptor's position alone, so threads can
// read through one handle without disturbing each other.
int ReadAt(FileHandle file, std::int64_t offset, char* data, size_t size, size_t& got) {
  for (;;) {
    const ssize_t n = ::pread(Fd(file), data, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    got = n > 0 ? size_t(n) : 0;
    return n < 0 ? errno : 0;
  }
}

// One write may take only part of the bytes, on a nearly full disk for example; the caller goes on
// from data + put.
int WriteSome(FileHandle file, const char* data, size_t size, size_t& put) {
  for (;;) {
    const ssize_t n = ::write(Fd(file), data, size);
    if (n < 0 && errno == EINTR) continue;
    put = n > 0 ? size_t(n) : 0;
    return n < 0 ? errno : 0;
  }
}

int SeekTo(FileHandle file, std::int64_t offset) { return ::lseek(Fd(file), off_t(offset), SEEK_SET) < 0 ? errno : 0; }

int WriteOffset(FileHandle file, std::int64_t& offset) {
  // Moving by zero from the current position only reports it. After an append the system has left
  // it just behind the bytes written. A pipe has no position and gives ESPIPE.
  const off_t at = ::lseek(Fd(file), 0, SEEK_CUR);
  offset = at;
  return at < 0 ? errno : 0;
}

int TruncateFile(FileHandle file, std::int64_t size) { return ::ftruncate(Fd(file), off_t(size)) != 0 ? errno : 0; }

int SyncFile(FileHandle file) { return ::fsync(Fd(file)) != 0 ? errno : 0; }

int SyncFileData(FileHandle file) { return ::fdatasync(Fd(file)) != 0 ? errno : 0; }

int WaitReadable(FileHandle file, int milliseconds, bool& ready) {
  pollfd p{Fd(file), POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, milliseconds);
    if (n < 0 && errno == EINTR) continue;
    // poll reports a hang-up or an error without being asked for it, so a pipe whose writers are
    // gone counts as ready and the next read shows its end.
    ready = n > 0;
    return n < 0 ? errno : 0;
  }
}

int InfoOf(FileHandle file, FileInfo& info) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int InfoAt(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int LinkInfoAt(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int ReadLinkTarget(const std::string& path, std::string& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  if (!S_ISLNK(st.st_mode)) return EINVAL;
  // readlink cuts a long target without saying so, hence the spare room: a completely filled
  // buffer means the target may be cut. With st_size 10 the buffer has 266 bytes, and a target of
  // up to 265 is accepted. The room also serves links that report size 0, as those in /proc do.
  target.assign(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0) return errno;
  // A link that grew since lstat: taken as unreadable.
  if (size_t(length) >= target.size()) return ENAMETOOLONG;
  target.resize(size_t(length));
  return 0;
}

int MoveReplacing(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) != 0 ? errno : 0; }

int MakeSymbolicLink(const std::string& target, const std::string& link) {
  return ::symlink(target.c_str(), link.c_str()) != 0 ? errno : 0;
}

// The system appends each write in one piece (O_APPEND on a local file).
int LockAppends(FileHandle) { return 0; }
int UnlockAppends(FileHandle) { return 0; }

int ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return errno;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    // The entry's storage may be overwritten by the next readdir, so the name is copied. Names are
    // added after those the vector already holds.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return 0;
}

// flock ties the lock to the open file, not to the process: a second OpenFile of the same file
// conflicts even within this program, while a handle from DuplicateFile shares the lock. The lock
// lasts until the last such descriptor is closed.
int TryLockExclusive(FileHandle file) {
  for (;;) {
    if (::flock(Fd(file), LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno == EAGAIN ? EWOULDBLOCK : errno;
  }
}

bool IsPathSeparator(char c) { return c == '/'; }

size_t LastSeparator(std::string_view path) { return path.rfind('/'); }

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::int64_t ProcessId() { return ::getpid(); }

void PrepareStandardStreams() {
  // Going upwards matters: open takes the lowest free number, and the numbers below `fd` have been
  // dealt with by then. These descriptors lack close-on-exec, so child processes inherit them as
  // their streams too.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: the one just found closed.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

int CpusOfCpuMax(std::string_view cpuMax) {
  const size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::string_view quotaText = cpuMax.substr(0, space);
  std::string_view periodText = cpuMax.substr(space + 1);
  while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' ')) periodText.remove_suffix(1);
  int64_t quota = 0, period = 0;
  // The whole text must be a number: "max" fails at its first letter and "100x" leaves a rest, so
  // both end as no limit.
  const auto number = [](std::string_view text, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    return !text.empty() && read.ec == std::errc() && read.ptr == end;
  };
  if (!number(quotaText, quota) || !number(periodText, period) || quota <= 0 || period <= 0) return 0;
  // Rounded up so that a part of a CPU still counts: "150000 100000" gives 1 + 1 = 2, and "50000
  // 100000" gives 0 + 1 = 1. The bound in the next line keeps a huge quota within int.
  const int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
  return int(std::min<int64_t>(cpus, 1 << 20));
}

namespace {

// A file that cannot be opened gives an empty line, which CpusOfCpuMax reads as no limit; callers
// need not check that it exists.
std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The smallest CPU quota of the process's cgroup (v2) and the groups above
// it; 0 when none is set or the system has no such groups.
int CgroupCpuLimit() {
  std::ifstream self("/proc/self/cgroup");
  std::string line, group;
  // The v2 entry starts with "0::", so "0::/a/b" gives the group "/a/b". Lines of v1 controllers
  // have other numbers and are passed over.
  while (std::getline(self, line))
    if (line.rfind("0::", 0) == 0) group = line.substr(3);
  int limit = 0;
  if (!group.empty()) {
    // A quota on a parent binds its children too, so each level is read: "/a/b", then "/a", then
    // the empty path, which is the mount's root, where the loop ends.
    for (std::string dir = group;; dir = dir.substr(0, dir.rfind('/'))) {
      if (const int cpus = CpusOfCpuMax(FirstLineOf("/sys/fs/cgroup" + dir + "/cpu.max")); cpus > 0)
        limit = limit == 0 ? cpus : std::min(limit, cpus);
      if (dir.empty() || dir == "/") break;
      if (dir.rfind('/') == std::string::npos) break;
    }
  }
  // cgroup v1: the quota and period in files of their own.
  for (const char* base : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
    const std::string quota = FirstLineOf(std::string(base) + "/cpu.cfs_quota_us");
    const std::string period = FirstLineOf(std::string(base) + "/cpu.cfs_period_us");
    // Joined into the v2 form so that one parser serves both. An unlimited v1 quota is -1 and
    // gives 0; two missing files leave a lone blank, which also gives 0.
    std::string quotaAndPeriod = quota;
    quotaAndPeriod += ' ';
    quotaAndPeriod += period;
    if (const int cpus = CpusOfCpuMax(quotaAndPeriod); cpus > 0) limit = limit == 0 ? cpus : std::min(limit, cpus);
  }
  return limit;
}

}  // namespace

// With 8 CPUs in the affinity mask and a quota worth 2, the result is 2. If the mask cannot be
// read, the quota alone decides.
int UsableCpuCount() {
  int cpus = 0;
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (const int limit = CgroupCpuLimit(); limit > 0) cpus = cpus > 0 ? std::min(cpus, limit) : limit;
#else
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) cpus = int(online);
#endif
  return cpus;
}

double ProcessCpuSeconds() {
  rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string HostName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the zero at its end survives even a name that
  // fills the rest.
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}

std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void* AllocateAligned(size_t alignment, size_t size) { return std::aligned_alloc(alignment, size); }

void FreeAligned(void* memory) { std::free(memory); }

void AdviseLargePages([[maybe_unused]] void* memory, [[maybe_unused]] size_t size) {
#ifdef MADV_HUGEPAGE
  (void)::madvise(memory, size, MADV_HUGEPAGE);
#endif
}

namespace {
void (*stopCallback)() = nullptr;
extern "C" void OnStopSignal(int) { stopCallback(); }
}  // namespace

void CatchStopRequests(void (*onStop)()) {
  // Stored before any handler is installed: a signal may arrive right after sigaction, and the
  // handler calls the pointer without testing it.
  stopCallback = onStop;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A second Ctrl+C ends the program at once.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  // The reset to the default action applies to each signal by itself, so SIGINT followed by
  // SIGTERM calls `onStop` twice; it must bear being repeated.
  sigaction(SIGTERM, &action, nullptr);
  // The terminal closed: as SIGTERM; unless the program was started to
  // outlive it (nohup ignores SIGHUP for the programs it starts, and an
  // ignored signal stays ignored).
  struct sigaction hangUp = {};
  if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
  // A closed pipe on the output shows as a failed write (EPIPE) instead of
  // killing the program in the middle of its work.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qz::sys

// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_faults.h"

#include "platform.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace qz::test {

// Gives tests the file and process conditions that are hard to reach by plain calls: links, a cap
// on file size, a FIFO, signals, and children run from a fork. The link helpers go through the sys
// layer on every platform, while the rest use POSIX calls directly and become stubs on Windows.
// The two guard classes change state of the whole process and put it back in their destructors, so
// guards of one kind must be nested.
bool RemoveHeldFile(const std::string& path) { return sys::RemoveFile(path) == 0; }

bool MakeSymlinkWherePossible(const std::string& target, const std::string& link) {
  const int code = sys::MakeSymbolicLink(target, link);
  // A system that refuses or lacks symbolic links yields a quiet false, so the caller can skip;
  // other errors also fail the test.
  if (code == EPERM || code == ENOSYS) return false;
  EXPECT_EQ(code, 0) << "cannot link " << link;
  return code == 0;
}

bool IsSymlink(const std::string& path) {
  sys::FileInfo info;
  return sys::LinkInfoAt(path, info) == 0 && info.kind == sys::FileKind::kLink;
}

std::string SymlinkTarget(const std::string& path) {
  std::string target;
  return sys::ReadLinkTarget(path, target) == 0 ? target : std::string();
}

#ifndef _WIN32

DiskFullAfter::DiskFullAfter(std::uint64_t bytes) {
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  savedSoft_ = saved.rlim_cur;
  savedHard_ = saved.rlim_max;
  // Ignored before the limit drops, since the default action of SIGXFSZ ends the process; a write
  // past the limit then fails with EFBIG.
  savedHandler_ = reinterpret_cast<void*>(signal(SIGXFSZ, SIG_IGN));
  struct rlimit small = saved;
  // Only the soft limit moves: an unprivileged process could not raise a lowered hard limit again.
  small.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &small);
}

DiskFullAfter::~DiskFullAfter() {
  struct rlimit saved {};
  saved.rlim_cur = rlim_t(savedSoft_);
  saved.rlim_max = rlim_t(savedHard_);
  // The limit is lifted while the signal is still ignored, the reverse of the constructor's order.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, reinterpret_cast<sighandler_t>(savedHandler_));
}

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool SetMode(const std::string& path, unsigned mode) { return chmod(path.c_str(), mode_t(mode)) == 0; }

void SendSignal(std::int64_t id, int signal) { kill(pid_t(id), signal); }

std::int64_t StartAsNobody(const std::vector<std::string>& args, const std::string& dir, const std::string& outPath,
                           const std::string& errPath) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // The parent leaves here, with -1 if the fork failed; what follows runs in the child and must
  // end in exec or _exit.
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(127);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(err, 2);
  // The group goes first, because setgid is no longer permitted once root is given up.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

std::int64_t StartChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit skips the atexit handlers and stdio buffers inherited from the parent, so buffered
  // output of the body must be flushed by the body itself.
  if (pid == 0) _exit(body());
  return pid;
}

int WaitChild(std::int64_t id) {
  sys::ChildProcess child;
  child.id = id;
  bool done = false;
  int code = -1;
  sys::WaitProcess(child, -1, done, code);
  return code;
}

bool LeaveRoot() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

HangUpIgnored::HangUpIgnored() { saved_ = reinterpret_cast<void*>(signal(SIGHUP, SIG_IGN)); }

HangUpIgnored::~HangUpIgnored() { signal(SIGHUP, reinterpret_cast<sighandler_t>(saved_)); }

#else

// Windows has no file size limit: the tests that use one are skipped before.
DiskFullAfter::DiskFullAfter(std::uint64_t) {}
DiskFullAfter::~DiskFullAfter() {}

bool MakeFifo(const std::string&) { return false; }

bool SetMode(const std::string&, unsigned) { return false; }

void SendSignal(std::int64_t, int) {}

std::int64_t StartAsNobody(const std::vector<std::string>&, const std::string&, const std::string&,
                           const std::string&) {
  return -1;
}

std::int64_t StartChild(const std::function<int()>&) { return -1; }

int WaitChild(std::int64_t) { return -1; }

bool LeaveRoot() { return true; }

HangUpIgnored::HangUpIgnored() {}
HangUpIgnored::~HangUpIgnored() {}

#endif

}  // namespace qz::test

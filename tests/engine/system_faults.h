// SPDX-License-Identifier: GPL-3.0-or-later
// Faults that tests make with facilities of POSIX systems that Windows lacks
// (a file size limit standing for a full disk, FIFOs, modes that refuse root).
// A test that needs one starts with QZ_NEEDS_POSIX("what"): on Windows it is
// skipped, and says why, instead of passing for nothing.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"

#ifdef _WIN32
#define QZ_NEEDS_POSIX(what) GTEST_SKIP() << "needs " << (what) << ", which Windows does not have"
#else
#define QZ_NEEDS_POSIX(what) static_cast<void>(what)
#endif

// Makes `link` a symbolic link holding `target` as written, or skips the test
// where this user may not make one (Windows without its developer mode or the
// privilege) or the system makes none (Wine); any other failure fails the test.
#define QZ_MAKE_SYMLINK(target, link)                                                            \
  do {                                                                                           \
    const int code_ = ::qz::sys::MakeSymbolicLink((target), (link));                             \
    if (code_ == EPERM || code_ == ENOSYS) GTEST_SKIP() << "symbolic links cannot be made here"; \
    ASSERT_EQ(code_, 0) << "cannot link " << (link);                                             \
  } while (false)

namespace qz::test {

// Windows refuses to remove or rename a file while a run holds it (the
// placements of a run); the POSIX systems let the name go, and the run finds
// the file gone.
#ifdef _WIN32
inline constexpr bool kHeldFilesKeepTheirNames = true;
#else
inline constexpr bool kHeldFilesKeepTheirNames = false;
#endif
// Removes a file, perhaps one a run holds: whether it is gone.
bool RemoveHeldFile(const std::string& path);

// Makes a symbolic link where the system can, for a table of cases of which
// only some need one: false where it cannot (as QZ_MAKE_SYMLINK skips); any
// other failure fails the test.
bool MakeSymlinkWherePossible(const std::string& target, const std::string& link);

// Whether `path` is a symbolic link, and what it holds ("" for anything else).
bool IsSymlink(const std::string& path);
std::string SymlinkTarget(const std::string& path);

// A disk that fills up: writes past `bytes` in any file fail with EFBIG as
// they would with ENOSPC, for root too, in this process and in the processes
// it starts meanwhile. The limit goes with the object. POSIX only (RLIMIT_FSIZE).
class DiskFullAfter {
 public:
  explicit DiskFullAfter(std::uint64_t bytes);
  ~DiskFullAfter();
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;

 private:
  std::uint64_t savedSoft_ = 0, savedHard_ = 0;
  void* savedHandler_ = nullptr;
};

// A FIFO at `path`; false where the system has none.
bool MakeFifo(const std::string& path);
// Sets the file's permission bits (chmod); false where the system has none.
bool SetMode(const std::string& path, unsigned mode);

// Whether the system has the signals below (POSIX); Windows has stop
// requests only (BatchProcess::Interrupt).
#ifdef _WIN32
inline constexpr bool kPosixSignals = false;
#else
inline constexpr bool kPosixSignals = true;
#endif
// Signal numbers the tests send, the same on every POSIX system.
enum PosixSignal : int { kSigHup = 1, kSigInt = 2, kSigKill = 9, kSigTerm = 15 };
// Sends `signal` to the process `id`; nothing where there are no signals.
void SendSignal(std::int64_t id, int signal);

// Starts `args` in `dir` with its output and errors in the files, as the
// user nobody when root starts it. The process id, to wait on with
// sys::WaitProcess; -1 where the system has no other users to be.
std::int64_t StartAsNobody(const std::vector<std::string>& args, const std::string& dir, const std::string& outPath,
                           const std::string& errPath);

// Runs `body` in a child process, a copy of this one (fork), which ends with
// what `body` returns. The child's id, to wait on with sys::WaitProcess; -1
// where the system cannot copy a process.
std::int64_t StartChild(const std::function<int()>& body);
// Waits for the child and returns its exit status, 128 + the signal for one
// a signal ended.
int WaitChild(std::int64_t id);
// Gives up root for the user nobody (65534); true when the process is not
// root or no longer is.
bool LeaveRoot();

// While it lives, the hang-up signal is ignored, so that a program started
// meanwhile starts with it ignored (as under nohup).
class HangUpIgnored {
 public:
  HangUpIgnored();
  ~HangUpIgnored();
  HangUpIgnored(const HangUpIgnored&) = delete;
  HangUpIgnored& operator=(const HangUpIgnored&) = delete;

 private:
  void* saved_ = nullptr;
};

}  // namespace qz::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes on POSIX systems: posix_spawn with the streams sent to files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform.h"

// Starts a child with posix_spawn, waits for it and signals it, using the process id kept in
// ChildProcess. StartProcess lists the stream and directory changes that the child makes before
// its program runs. WaitProcess collects the exit status once; after that the system may give the
// id to another process, so StopProcess and PressCtrlC belong before it.
extern char** environ;

namespace qz::sys {

namespace {

// waitpid is called without asking for stopped children, so a child that did not exit was ended by
// a signal: SIGKILL (9) gives 137.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

int StartProcess(const ChildStart& start, ChildProcess& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (start.closedPipe != 0) {
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
    ::close(pipeEnds[0]);
    // The copy made by dup2 stays open in the child, while the original number closes on exec.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], start.closedPipe);
  }
  if (!start.outPath.empty() && start.closedPipe != 1)
    posix_spawn_file_actions_addopen(&actions, 1, start.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!start.errPath.empty() && start.closedPipe != 2)
    posix_spawn_file_actions_addopen(&actions, 2, start.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!start.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.dir.c_str());
  std::vector<std::string> args = start.args;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers lead into the strings of `args`, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int code = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  child.id = code == 0 ? pid : -1;
  return code;
}

int WaitProcess(ChildProcess& child, int milliseconds, bool& done, int& exitCode) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  for (;;) {
    // A negative time blocks here until the child ends, so the deadline below matters only to
    // polling calls; 0 checks once.
    const pid_t got = ::waitpid(pid_t(child.id), &status, milliseconds < 0 ? 0 : WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got > 0) {
      done = true;
      exitCode = ExitCodeOf(status);
      return 0;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      done = false;
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int StopProcess(const ChildProcess& child, bool hard) {
  return ::kill(pid_t(child.id), hard ? SIGKILL : SIGINT) != 0 ? errno : 0;
}

int PressCtrlC(const ChildProcess& child) { return StopProcess(child, false); }

}  // namespace qz::sys

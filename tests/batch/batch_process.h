// Runs the qzc-batch program in a directory and collects what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace qz::test {

struct Finished {
  int exitCode = -1;  // 128 + the signal for a process a signal ended
  bool hung = false;  // killed by WaitUpTo after its time
  std::string out;
  std::string err;
};

// A standard stream of the program that is a pipe nobody reads any more, as
// after "qzc-batch ... | head" once head is gone.
enum class ClosedPipe { kNone, kOut, kErr };

class BatchProcess {
 public:
  // Starts the program with `dir` as its working directory; with `asNobody`,
  // a program started by root runs as the user nobody (65534), whom file
  // permissions stop (exit status 126 when it cannot change user).
  BatchProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
               ClosedPipe closed = ClosedPipe::kNone, bool asNobody = false) {
    outPath_ = (streams_.path() / "out").string();
    errPath_ = (streams_.path() / "err").string();
    std::vector<std::string> all = {asNobody ? ProgramNobodyRuns() : std::string(QZ_BATCH_EXE)};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (closed != ClosedPipe::kNone) {
        int ends[2];
        if (pipe(ends) != 0) _exit(127);
        close(ends[0]);
        dup2(ends[1], closed == ClosedPipe::kOut ? 1 : 2);
        signal(SIGPIPE, SIG_DFL);  // as a shell leaves it
      }
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  // A copy of the program in a folder of its own that every user may enter:
  // the build folder may lie in one that only its owner may (a fresh clone
  // in a folder made by mktemp).
  std::string ProgramNobodyRuns() {
    namespace fs = std::filesystem;
    const fs::path copy = programCopy_.path() / "qzc-batch";
    std::error_code ec;
    fs::permissions(programCopy_.path(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    fs::copy_file(QZ_BATCH_EXE, copy, fs::copy_options::overwrite_existing, ec);
    fs::permissions(copy,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    return copy.string();
  }

  void Interrupt() const { kill(pid_, SIGINT); }
  void Signal(int signal) const { kill(pid_, signal); }
  pid_t pid() const { return pid_; }

  // A hang check: waits up to `limit`; a program still running then is
  // killed (SIGKILL) and marked as hung.
  Finished WaitUpTo(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        Finished f = Wait();
        f.hung = true;
        return f;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Collected(status);
  }

  void Kill() const { kill(pid_, SIGKILL); }

  Finished Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return Collected(status);
  }

 private:
  Finished Collected(int status) {
    Finished f;
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.out = ReadFile(outPath_);
    f.err = ReadFile(errPath_);
    return f;
  }

  TempDir streams_;  // beside the working directory, so that it stays clean
  TempDir programCopy_;
  std::string outPath_, errPath_;
  pid_t pid_ = -1;
};

inline Finished RunBatch(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return BatchProcess(dir, args).Wait();
}

// Names of the files in a directory.
inline std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qz::test

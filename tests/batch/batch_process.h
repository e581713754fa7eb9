// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the qzc-batch program in a directory and collects what it printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"
#include "system_faults.h"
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

// Started in a console of its own (on Windows), where PressCtrlC presses
// Ctrl+C as a user at that console does.
struct OwnConsole {};
// Started by root, run as the user nobody (65534), whom file permissions stop
// (exit status 126 when it cannot change user). Another user is made on
// POSIX systems only: elsewhere the program is not started and ends with
// status 126.
struct AsNobody {};

// Another program than qzc-batch (qzc, or a shell that starts qzc-batch in
// a way of its own), run as BatchProcess runs qzc-batch.
struct OtherProgram {
  std::string path;
};

class BatchProcess {
 public:
  // Starts the program with `dir` as its working directory.
  BatchProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
               ClosedPipe closed = ClosedPipe::kNone) {
    sys::ChildStart start = Streams(dir, {std::string(QZ_BATCH_EXE)}, args);
    start.closedPipe = closed == ClosedPipe::kOut ? 1 : closed == ClosedPipe::kErr ? 2 : 0;
    sys::StartProcess(start, child_);
  }

  BatchProcess(const std::filesystem::path& dir, const std::vector<std::string>& args, const OtherProgram& program) {
    sys::StartProcess(Streams(dir, {program.path}, args), child_);
  }

  BatchProcess(const std::filesystem::path& dir, const std::vector<std::string>& args, OwnConsole) {
    sys::ChildStart start = Streams(dir, {std::string(QZ_BATCH_EXE)}, args);
    start.ownConsole = true;
    sys::StartProcess(start, child_);
  }

  BatchProcess(const std::filesystem::path& dir, const std::vector<std::string>& args, AsNobody) {
    const sys::ChildStart start = Streams(dir, {ProgramNobodyRuns()}, args);
    child_.id = StartAsNobody(start.args, start.dir, start.outPath, start.errPath);
    if (child_.id < 0) notStarted_ = true;
  }

  // A stop request as Ctrl+C makes it (SIGINT; on Windows the program's stop
  // event, else Ctrl+Break).
  void Interrupt() const { (void)sys::StopProcess(child_, false); }
  // Ctrl+C pressed in the program's own console (OwnConsole); SIGINT on POSIX.
  bool PressCtrlC() const { return sys::PressCtrlC(child_) == 0; }
  // A signal of the POSIX systems (SendSignal).
  void Signal(int signal) const { SendSignal(child_.id, signal); }
  std::int64_t pid() const { return child_.id; }
  // What the program has written to standard error so far.
  std::string ErrSoFar() const { return AsText(ReadFile(errPath_)); }
  // Waits up to `limit` for the program to end; when it does, `finished`
  // tells how, and the program is not waited for again.
  bool EndsWithin(std::chrono::milliseconds limit, Finished& finished) {
    if (notStarted_) {
      finished = NotStarted();
      return true;
    }
    bool done = false;
    int code = -1;
    sys::WaitProcess(child_, int(limit.count()), done, code);
    if (done) finished = Collected(code);
    return done;
  }

  // A hang check: waits up to `limit`; a program still running then is
  // killed and marked as hung.
  Finished WaitUpTo(std::chrono::milliseconds limit) {
    if (notStarted_) return NotStarted();
    bool done = false;
    int code = -1;
    sys::WaitProcess(child_, int(limit.count()), done, code);
    if (done) return Collected(code);
    Kill();
    Finished f = Wait();
    f.hung = true;
    return f;
  }

  void Kill() const { (void)sys::StopProcess(child_, true); }

  Finished Wait() {
    if (notStarted_) return NotStarted();
    bool done = false;
    int code = -1;
    sys::WaitProcess(child_, -1, done, code);
    return Collected(code);
  }

 private:
  // The program and its arguments, with its output and errors in files of
  // their own.
  sys::ChildStart Streams(const std::filesystem::path& dir, std::vector<std::string> all,
                          const std::vector<std::string>& args) {
    outPath_ = (streams_.path() / "out").string();
    errPath_ = (streams_.path() / "err").string();
    all.insert(all.end(), args.begin(), args.end());
    return {all, dir.string(), outPath_, errPath_};
  }

  // A copy of the program in a folder of its own that every user may enter:
  // the build folder may lie in one that only its owner may (a fresh clone
  // in a folder made by mktemp).
  std::string ProgramNobodyRuns() {
    namespace fs = std::filesystem;
    const fs::path copy = programCopy_.path() / fs::path(QZ_BATCH_EXE).filename();
    std::error_code ec;
    const auto everyoneRuns = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(programCopy_.path(), everyoneRuns, ec);
    fs::copy_file(QZ_BATCH_EXE, copy, fs::copy_options::overwrite_existing, ec);
    fs::permissions(copy, everyoneRuns, ec);
    return copy.string();
  }

  Finished Collected(int code) {
    Finished f;
    f.exitCode = code;
    f.out = AsText(ReadFile(outPath_));
    f.err = AsText(ReadFile(errPath_));
    return f;
  }
  // The program's messages end their lines as the system's text streams do:
  // with CR LF on Windows. The tests read them with LF.
  static std::string AsText(std::string bytes) {
#ifdef _WIN32
    size_t to = 0;
    for (size_t from = 0; from < bytes.size(); ++from)
      if (bytes[from] != '\r' || from + 1 == bytes.size() || bytes[from + 1] != '\n') bytes[to++] = bytes[from];
    bytes.resize(to);
#endif
    return bytes;
  }
  static Finished NotStarted() {
    Finished f;
    f.exitCode = 126;
    f.err = "not started: the fault needs a POSIX system";
    return f;
  }

  TempDir streams_;  // beside the working directory, so that it stays clean
  TempDir programCopy_;
  std::string outPath_, errPath_;
  sys::ChildProcess child_;
  bool notStarted_ = false;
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

// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the systems the program runs on: files and their
// locks, identity and links, processes, memory, the host, the clock and the
// console's stop requests. One source for each system implements it
// (platform_posix.cpp, platform_win32.cpp); no other source includes a header
// of one system. Paths are UTF-8 everywhere; on Windows they are handed to the
// system as UTF-16. A failure returns the POSIX errno value for it on every
// system, so that a message reads the same everywhere; 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::sys {

// An open file: a descriptor, or a Windows handle held as a number.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// How OpenFile opens: any combination of these. Every file is binary.
enum OpenMode : unsigned {
  kRead = 1u << 0,
  kWrite = 1u << 1,
  kCreate = 1u << 2,     // a missing file is created
  kTruncate = 1u << 3,   // an existing file is emptied
  kAppend = 1u << 4,     // each write goes whole to the file's end, even with other writers
  kExclusive = 1u << 5,  // with kCreate: EEXIST when the name is taken
  // A pipe opens without waiting for its other end: ENXIO for one written
  // that no process reads. Reads and writes then wait as usual.
  kNoWait = 1u << 6,
  // While this handle is open, no process may remove or rename the file where
  // the system can refuse it (Windows); POSIX systems cannot, and ignore it.
  kKeepName = 1u << 7,
};

int OpenFile(const std::string& path, unsigned mode, FileHandle& file);
int CloseFile(FileHandle file);
// A second handle on the same open file (shares its locks and position).
int DuplicateFile(FileHandle file, FileHandle& copy);
// Reads up to `size` bytes; `got` is 0 at the end. Interrupted calls go on.
int ReadSome(FileHandle file, char* data, size_t size, size_t& got);
// Reads up to `size` bytes from `offset`. The position for ReadSome and
// WriteSome may move (Windows), so a handle read this way is read only so.
int ReadAt(FileHandle file, std::int64_t offset, char* data, size_t size, size_t& got);
// Writes up to `size` bytes; `put` says how many went.
int WriteSome(FileHandle file, const char* data, size_t size, size_t& put);
int SeekTo(FileHandle file, std::int64_t offset);
// Where the next write of an appending handle ends up: its position, or the
// file's end where appending keeps no position.
int WriteOffset(FileHandle file, std::int64_t& offset);
int TruncateFile(FileHandle file, std::int64_t size);
// The file's data and size on the disk (fsync).
int SyncFile(FileHandle file);
// The file's data on the disk, its times perhaps not (fdatasync).
int SyncFileData(FileHandle file);
// Waits up to `milliseconds` for a pipe to have data or be closed; `ready` is
// false when it stayed silent.
int WaitReadable(FileHandle file, int milliseconds, bool& ready);

enum class FileKind : std::uint8_t { kRegular, kDirectory, kPipe, kLink, kOther };
struct FileInfo {
  FileKind kind = FileKind::kOther;
  std::int64_t size = 0;
  // Together they name the file whatever its names: the device and inode, or
  // the volume serial and file index.
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};
inline bool SameFile(const FileInfo& a, const FileInfo& b) { return a.volume == b.volume && a.index == b.index; }

int InfoOf(FileHandle file, FileInfo& info);
// What `path` names, links followed; ENOENT when nothing.
int InfoAt(const std::string& path, FileInfo& info);
// What `path` names, a link itself not followed.
int LinkInfoAt(const std::string& path, FileInfo& info);
// The target a symbolic link holds, as written; EINVAL for anything else.
int ReadLinkTarget(const std::string& path, std::string& target);

// Gives `from` the name `to` in one step, replacing a file of that name: the
// name always stands for the old file or the new one, whole, never neither.
int MoveReplacing(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);
// Makes `link` a symbolic link holding `target` as written. Windows lets only
// privileged users or its developer mode make one: EPERM otherwise; ENOSYS
// where the system makes none (Wine).
int MakeSymbolicLink(const std::string& target, const std::string& link);
// The names in a directory, without "." and "..".
int ListDirectory(const std::string& dir, std::vector<std::string>& names);

// Locks an open file for this handle alone, without waiting: EWOULDBLOCK when
// another handle holds it (in this process or another). The lock ends with
// the handle, also when the process dies, and never hinders reading or
// writing the file's bytes.
int TryLockExclusive(FileHandle file);

// The writers that append to one file through this program take turns while
// one holds this (waiting for it), where the system does not put each
// appending write at the end in one piece on its own (Wine); elsewhere
// nothing is done. The turn ends with UnlockAppends or the handle.
int LockAppends(FileHandle file);
int UnlockAppends(FileHandle file);

// Whether `c` separates the parts of a path: '/' everywhere, '\' on Windows.
bool IsPathSeparator(char c);
// The position of the last separator in `path`, or npos.
size_t LastSeparator(std::string_view path);
// Whether `path` names its file from the root ("/a", "C:\a", "\\host\a").
bool IsAbsolutePath(std::string_view path);

// The program's arguments in UTF-8, the program's name first. On Windows they
// are taken from the UTF-16 command line: `argv` holds them in the ANSI code
// page, where a letter it lacks (a Cyrillic one, say) is already a '?'.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

std::int64_t ProcessId();
// Makes sure that standard input, output and error are open, before the
// program opens any file: a stream the program was started without ("2>&-")
// is opened on the null device, so that no file opened later takes its
// number and receives what is printed to that stream. Also has a file larger
// than the process may write (ulimit -f) fail the write (EFBIG) instead of
// killing the program (SIGXFSZ). Nothing to do on Windows.
void PrepareStandardStreams();
// Whether the standard stream `fd` (1 or 2) is a terminal or a console.
bool IsTerminal(int fd);
// The CPUs this process may run on: those of its affinity mask, fewer when
// a control group's CPU quota (Linux) allows less time than that; 0 when the
// system cannot say.
int UsableCpuCount();
#ifndef _WIN32
// The CPUs a Linux control group's "cpu.max" (cgroup v2: "QUOTA PERIOD" or
// "max PERIOD") allows, rounded up; 0 for no limit or an unreadable text.
int CpusOfCpuMax(std::string_view cpuMax);
#endif
// CPU seconds that every thread of this process has used so far.
double ProcessCpuSeconds();
std::string HostName();  // "unknown" when the system cannot say
// Now in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcNowText();

// Memory aligned to `alignment` (a power of two dividing `size`); nullptr
// when there is none. Freed with FreeAligned only.
void* AllocateAligned(size_t alignment, size_t size);
void FreeAligned(void* memory);
// Asks for large pages on the block; a hint that may do nothing.
void AdviseLargePages(void* memory, size_t size);

// Calls `onStop` when the user asks the program to stop: Ctrl+C, and SIGTERM
// or a closed terminal (SIGHUP, unless the program was started to ignore it)
// on POSIX; Ctrl+C, Ctrl+Break, closing the console, and StopProcess from
// another program (whether or not the two share a console) on Windows. A second
// Ctrl+C ends the program at once. A write to a closed pipe fails (EPIPE)
// instead of ending the program. `onStop` must only store to an atomic.
void CatchStopRequests(void (*onStop)());

// A child process with its standard output and error sent to files (or, with
// an empty name, kept as this process's).
struct ChildProcess {
  std::int64_t id = -1;
  std::intptr_t handle = -1;  // the process handle on Windows
};
struct ChildStart {
  std::vector<std::string> args;  // the program first
  std::string dir;                // working directory; empty: this one
  std::string outPath, errPath;
  // 1 or 2: that standard stream is a pipe whose reading end is already
  // closed, as after "program | head" once head is gone (the path is unused).
  int closedPipe = 0;
  // On Windows, a console of its own, in which PressCtrlC presses Ctrl+C
  // (without one, a child shares this program's console or has none).
  bool ownConsole = false;
};
int StartProcess(const ChildStart& start, ChildProcess& child);
// Waits up to `milliseconds` (negative: without end) for the child to end;
// `done` false when it still runs. `exitCode` is its status, 128 + the signal
// for one a signal ended.
int WaitProcess(ChildProcess& child, int milliseconds, bool& done, int& exitCode);
// Asks the child to stop as Ctrl+C would (SIGINT on POSIX; on Windows the
// stop request CatchStopRequests listens to, else Ctrl+Break); `hard` ends it
// at once.
int StopProcess(const ChildProcess& child, bool hard);
// Presses Ctrl+C in the console of a child started with `ownConsole`, as a
// user does: on Windows the child's console handler sees CTRL_C_EVENT (this
// program ignores Ctrl+C from then on, since it joins that console for the
// moment); on POSIX the child gets SIGINT, as from its terminal.
int PressCtrlC(const ChildProcess& child);

}  // namespace qz::sys

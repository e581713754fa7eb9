// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer on Windows: the Win32 API with UTF-16 paths, so that any
// name works whatever the ANSI code page; errors are given as the errno values
// the POSIX layer returns for the same cause.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The program has a ReplaceFile of its own; the system's is called by its
// wide name.
#undef ReplaceFile
#include <malloc.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>

#include "platform.h"
#include "platform_win32.h"

namespace qz::sys {

namespace {

HANDLE H(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

DWORD AccessFor(unsigned mode) {
  DWORD access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  if (mode & kRead) access |= GENERIC_READ;
  if (mode & kWrite) access |= GENERIC_WRITE;
  // Appending: the system puts each write at the end in one piece, as
  // O_APPEND does; without FILE_WRITE_DATA no write lands anywhere else.
  if (mode & kAppend) access |= FILE_APPEND_DATA;
  return access;
}

DWORD DispositionFor(unsigned mode) {
  if ((mode & kCreate) && (mode & kExclusive)) return CREATE_NEW;
  if ((mode & kCreate) && (mode & kTruncate)) return CREATE_ALWAYS;
  if (mode & kCreate) return OPEN_ALWAYS;
  if (mode & kTruncate) return TRUNCATE_EXISTING;
  return OPEN_EXISTING;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a folder on the way to `path` is a file: the POSIX systems then say
// ENOTDIR where Windows says only that the path was not found.
bool FileOnTheWay(const std::wstring& path) {
  std::wstring dir = path;
  for (;;) {
    const size_t slash = dir.find_last_of(L"/\\");
    if (slash == std::wstring::npos || slash == 0) return false;
    dir.resize(slash);
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
}

// The errno for the last failure at `path`, as the POSIX systems give it: a
// directory opened or removed as a file is EISDIR there, not "access denied",
// and a file taken for a folder on the way is ENOTDIR.
int FailureAt(const std::wstring& path) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED && IsDirectory(path)) return EISDIR;
  if (error == ERROR_PATH_NOT_FOUND && FileOnTheWay(path)) return ENOTDIR;
  return ErrnoFromWin32(error);
}

int LastFailure() { return ErrnoFromWin32(GetLastError()); }

// Opens `path` to read what it is, with or without following a link.
HANDLE OpenForInfo(const std::wstring& path, bool followLinks) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

std::uint64_t Join(DWORD high, DWORD low) { return (std::uint64_t(high) << 32) | low; }

}  // namespace

int OpenFile(const std::string& path, unsigned mode, FileHandle& file) {
  file = kNoFile;
  const std::wstring wide = Widen(path);
  const DWORD share = (mode & kKeepName) ? kShareAll & ~DWORD(FILE_SHARE_DELETE) : kShareAll;
  const HANDLE h =
      CreateFileW(wide.c_str(), AccessFor(mode), share, nullptr, DispositionFor(mode), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailureAt(wide);
  file = reinterpret_cast<FileHandle>(h);
  return 0;
}

int CloseFile(FileHandle file) { return CloseHandle(H(file)) ? 0 : LastFailure(); }

int DuplicateFile(FileHandle file, FileHandle& copy) {
  HANDLE h = nullptr;
  const HANDLE self = GetCurrentProcess();
  if (!DuplicateHandle(self, H(file), self, &h, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    copy = kNoFile;
    return LastFailure();
  }
  copy = reinterpret_cast<FileHandle>(h);
  return 0;
}

int ReadSome(FileHandle file, char* data, size_t size, size_t& got) {
  DWORD n = 0;
  const DWORD ask = size > 0x40000000 ? 0x40000000 : DWORD(size);
  got = 0;
  if (!ReadFile(H(file), data, ask, &n, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer is gone ends as a file does.
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : ErrnoFromWin32(error);
  }
  got = n;
  return 0;
}

int ReadAt(FileHandle file, std::int64_t offset, char* data, size_t size, size_t& got) {
  OVERLAPPED at = {};
  at.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
  DWORD n = 0;
  const DWORD ask = size > 0x40000000 ? 0x40000000 : DWORD(size);
  got = 0;
  if (!ReadFile(H(file), data, ask, &n, &at)) {
    const DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : ErrnoFromWin32(error);
  }
  got = n;
  return 0;
}

int WriteSome(FileHandle file, const char* data, size_t size, size_t& put) {
  DWORD n = 0;
  const DWORD ask = size > 0x40000000 ? 0x40000000 : DWORD(size);
  put = 0;
  if (!WriteFile(H(file), data, ask, &n, nullptr)) return LastFailure();
  put = n;
  return 0;
}

int SeekTo(FileHandle file, std::int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(H(file), to, nullptr, FILE_BEGIN) ? 0 : LastFailure();
}

int WriteOffset(FileHandle file, std::int64_t& offset) {
  // An appending handle writes at the end, whatever its position says.
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(file), &size)) return LastFailure();
  offset = size.QuadPart;
  return 0;
}

int TruncateFile(FileHandle file, std::int64_t size) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = size;
  if (SetFileInformationByHandle(H(file), FileEndOfFileInfo, &end, sizeof end)) return 0;
  if (GetLastError() != ERROR_ACCESS_DENIED) return LastFailure();
  // An appending handle may not cut the file: a writing one on the same file does.
  const HANDLE writer = ReOpenFile(H(file), GENERIC_WRITE, kShareAll, 0);
  if (writer == INVALID_HANDLE_VALUE) return LastFailure();
  const int code = SetFileInformationByHandle(writer, FileEndOfFileInfo, &end, sizeof end) ? 0 : LastFailure();
  CloseHandle(writer);
  return code;
}

int SyncFile(FileHandle file) { return FlushFileBuffers(H(file)) ? 0 : LastFailure(); }

int SyncFileData(FileHandle file) { return SyncFile(file); }

int WaitReadable(FileHandle file, int milliseconds, bool& ready) {
  ready = true;
  if (GetFileType(H(file)) != FILE_TYPE_PIPE) return 0;
  const ULONGLONG deadline = GetTickCount64() + ULONGLONG(milliseconds);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(H(file), nullptr, 0, nullptr, &available, nullptr) || available > 0) return 0;
    if (GetTickCount64() >= deadline) {
      ready = false;
      return 0;
    }
    Sleep(10);
  }
}

int InfoOf(FileHandle file, FileInfo& info) {
  const DWORD type = GetFileType(H(file));
  info = {};
  if (type == FILE_TYPE_PIPE) {
    info.kind = FileKind::kPipe;
    return 0;
  }
  if (type != FILE_TYPE_DISK) {
    info.kind = FileKind::kOther;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION data = {};
  if (!GetFileInformationByHandle(H(file), &data)) return LastFailure();
  const bool reparse = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  info.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::kDirectory
              : reparse                                          ? FileKind::kLink
                                                                 : FileKind::kRegular;
  info.size = std::int64_t(Join(data.nFileSizeHigh, data.nFileSizeLow));
  info.volume = data.dwVolumeSerialNumber;
  info.index = Join(data.nFileIndexHigh, data.nFileIndexLow);
  return 0;
}

namespace {

int InfoAtPath(const std::string& path, FileInfo& info, bool followLinks) {
  const std::wstring wide = Widen(path);
  const HANDLE h = OpenForInfo(wide, followLinks);
  if (h == INVALID_HANDLE_VALUE) return FailureAt(wide);
  const int code = InfoOf(reinterpret_cast<FileHandle>(h), info);
  CloseHandle(h);
  // A link followed is what it leads to.
  if (code == 0 && followLinks && info.kind == FileKind::kLink) info.kind = FileKind::kRegular;
  return code;
}

}  // namespace

int InfoAt(const std::string& path, FileInfo& info) { return InfoAtPath(path, info, true); }

int LinkInfoAt(const std::string& path, FileInfo& info) { return InfoAtPath(path, info, false); }

int ReadLinkTarget(const std::string& path, std::string& target) {
  FileInfo info;
  if (const int code = LinkInfoAt(path, info); code != 0) return code;
  if (info.kind != FileKind::kLink) return EINVAL;
  // The system names the file at the chain's end; the program takes that as
  // the link's target.
  const std::wstring wide = Widen(path);
  const HANDLE h = OpenForInfo(wide, true);
  if (h == INVALID_HANDLE_VALUE) return FailureAt(wide);
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(h, buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
  CloseHandle(h);
  if (length == 0 || length >= std::size(buffer)) return ENAMETOOLONG;
  std::wstring final(buffer, length);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  target = Narrow(final);
  return 0;
}

int MoveReplacing(const std::string& from, const std::string& to) {
  const std::wstring source = Widen(from), destination = Widen(to);
  // Windows refuses to replace a file while a handle is open on it (a reader,
  // a virus scanner, another writer's replace under way), as "access denied"
  // or a sharing violation. Such a handle is soon closed: the replace is
  // tried again for a while before it fails.
  DWORD pause = 1;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = GetLastError();
    const bool busy = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!busy || attempt == 60 || IsDirectory(destination)) break;
    Sleep(pause);
    pause = pause < 32 ? pause * 2 : 32;
    SetLastError(error);
  }
  return FailureAt(destination);
}

int RemoveFile(const std::string& path) {
  const std::wstring wide = Widen(path);
  return DeleteFileW(wide.c_str()) ? 0 : FailureAt(wide);
}

int MakeSymbolicLink(const std::string& target, const std::string& link) {
  std::wstring wideTarget = Widen(target);
  for (wchar_t& c : wideTarget)
    if (c == L'/') c = L'\\';
  const std::wstring wideLink = Widen(link);
  // A link to a folder is marked so; a relative target is taken from the
  // link's folder.
  const size_t slash = LastSeparator(link);
  const std::wstring from =
      IsAbsolutePath(target) || slash == std::string::npos ? L"" : Widen(link.substr(0, slash + 1));
  const DWORD flags = (IsDirectory(from + wideTarget) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), flags))
    return GetLastError() == ERROR_PRIVILEGE_NOT_HELD ? EPERM : FailureAt(wideLink);
  // Wine says it made the link and makes nothing.
  FileInfo made;
  return LinkInfoAt(link, made) == 0 && made.kind == FileKind::kLink ? 0 : ENOSYS;
}

int ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  const std::wstring pattern = Widen(dir) + L"\\*";
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastFailure();
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return 0;
}

int TryLockExclusive(FileHandle file) {
  // The lock covers one byte far past any end a file reaches, so it never
  // stops this handle or another from reading and writing the file's bytes.
  OVERLAPPED at = {};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  if (LockFileEx(H(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : ErrnoFromWin32(error);
}

namespace {

// The byte whose lock gives an appending writer its turn: past any end a file
// reaches, and not the one TryLockExclusive takes.
OVERLAPPED AppendTurnByte() {
  OVERLAPPED at = {};
  at.Offset = 0xFFFFFFFDu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

}  // namespace

// Windows puts a write through a handle with FILE_APPEND_DATA alone at the
// file's end in one piece; Wine seeks to the end and then writes, so two
// processes may write over each other. Taking turns costs a lock per write
// of many blocks.
int LockAppends(FileHandle file) {
  OVERLAPPED at = AppendTurnByte();
  return LockFileEx(H(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) ? 0 : LastFailure();
}

int UnlockAppends(FileHandle file) {
  OVERLAPPED at = AppendTurnByte();
  return UnlockFileEx(H(file), 0, 1, 0, &at) ? 0 : LastFailure();
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path[0])) return true;
  return path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2]);
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> args;
  for (int k = 0; k < count; ++k) args.push_back(Narrow(wide[k]));
  LocalFree(wide);
  return args;
}

std::int64_t ProcessId() { return std::int64_t(GetCurrentProcessId()); }

// Windows opens no file on a missing standard handle's number, and a file
// too large for the disk is an error already.
void PrepareStandardStreams() {}

bool IsTerminal(int fd) {
  const HANDLE handle = GetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

int UsableCpuCount() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  int cpus = 0;
  for (; process != 0; process &= process - 1) ++cpus;
  return cpus;
}

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  // In units of 100 ns.
  const auto ticks = [](const FILETIME& t) { return double(Join(t.dwHighDateTime, t.dwLowDateTime)); };
  return (ticks(kernel) + ticks(user)) * 1e-7;
}

std::string HostName() {
  wchar_t name[256];
  DWORD size = DWORD(std::size(name));
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "unknown";
  return Narrow(std::wstring(name, size));
}

std::string UtcNowText() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned(now.wYear), unsigned(now.wMonth),
                unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
  return text;
}

void* AllocateAligned(size_t alignment, size_t size) { return _aligned_malloc(size, alignment); }

void FreeAligned(void* memory) { _aligned_free(memory); }

void AdviseLargePages(void*, size_t) {}

}  // namespace qz::sys

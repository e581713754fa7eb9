// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes and the console's stop requests on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "platform.h"
#include "platform_win32.h"

namespace qz::sys {

namespace {

// One argument as the C runtime of the child splits its command line again:
// quoted when it holds a blank or a quote, backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// A file the child inherits as a standard stream.
HANDLE InheritedOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The writing end of a pipe whose reading end is closed, for the child to
// inherit.
HANDLE ClosedPipe() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherit, 0)) return INVALID_HANDLE_VALUE;
  CloseHandle(reading);
  return writing;
}

// The handle for standard stream `stream` (1 or 2) of the child.
HANDLE ChildStream(const ChildStart& start, int stream) {
  const std::string& path = stream == 1 ? start.outPath : start.errPath;
  if (start.closedPipe == stream) return ClosedPipe();
  return path.empty() ? GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE) : InheritedOutput(path);
}

void CloseIfOpen(HANDLE h) {
  if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
}

// The event through which another program asks this one to stop, as SIGTERM
// does on POSIX: console events reach only the processes of one console, and
// a program started without one (by a service or a test runner) has none.
std::wstring StopEventName(std::int64_t processId) { return L"Local\\qz-stop-" + std::to_wstring(processId); }

}  // namespace

int StartProcess(const ChildStart& start, ChildProcess& child) {
  std::wstring line;
  for (const std::string& arg : start.args) line += (line.empty() ? L"" : L" ") + Quoted(Widen(arg));
  STARTUPINFOW info = {};
  info.cb = sizeof info;
  info.dwFlags = STARTF_USESTDHANDLES;
  info.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = ChildStream(start, 1);
  const HANDLE err = ChildStream(start, 2);
  info.hStdOutput = out;
  info.hStdError = err;
  PROCESS_INFORMATION started = {};
  const std::wstring dir = Widen(start.dir);
  // A group of its own: Ctrl+Break can then be sent to the child alone. In
  // a console of its own it leads the only group there, which Ctrl+C reaches
  // (a new group ignores Ctrl+C).
  const DWORD flags = start.ownConsole ? CREATE_NEW_CONSOLE : CREATE_NEW_PROCESS_GROUP;
  const BOOL ok = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                  CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                 dir.empty() ? nullptr : dir.c_str(), &info, &started);
  const int code = ok ? 0 : ErrnoFromWin32(GetLastError());
  if (!start.outPath.empty() || start.closedPipe == 1) CloseIfOpen(out);
  if (!start.errPath.empty() || start.closedPipe == 2) CloseIfOpen(err);
  if (!ok) return code;
  CloseHandle(started.hThread);
  child.id = std::int64_t(started.dwProcessId);
  child.handle = reinterpret_cast<std::intptr_t>(started.hProcess);
  return 0;
}

int WaitProcess(ChildProcess& child, int milliseconds, bool& done, int& exitCode) {
  const HANDLE process = reinterpret_cast<HANDLE>(child.handle);
  const DWORD waited = WaitForSingleObject(process, milliseconds < 0 ? INFINITE : DWORD(milliseconds));
  if (waited == WAIT_TIMEOUT) {
    done = false;
    return 0;
  }
  if (waited != WAIT_OBJECT_0) return ErrnoFromWin32(GetLastError());
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return ErrnoFromWin32(GetLastError());
  done = true;
  exitCode = int(code);
  CloseHandle(process);
  child.handle = -1;
  return 0;
}

int StopProcess(const ChildProcess& child, bool hard) {
  // Ended at once, the child's status is the one a POSIX child killed by
  // SIGKILL gets.
  if (hard) return TerminateProcess(reinterpret_cast<HANDLE>(child.handle), 128 + 9) ? 0 : EPERM;
  // A program of this system listens on its stop event; another, or one not
  // yet listening, gets Ctrl+Break if it shares this console.
  if (const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, StopEventName(child.id).c_str())) {
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    if (set) return 0;
  }
  return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, DWORD(child.id)) ? 0 : ErrnoFromWin32(GetLastError());
}

namespace {

BOOL WINAPI IgnoreCtrlC(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

int PressCtrlC(const ChildProcess& child) {
  // Ctrl+C goes to every process of a console, so this program joins the
  // child's console to send it, ignoring it itself: for good, since the
  // event reaches this program at some later moment on a thread of its own.
  SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
  FreeConsole();
  const BOOL sent = AttachConsole(DWORD(child.id)) && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const DWORD error = GetLastError();
  FreeConsole();
  // Back to the console this program was started in, if it had one.
  (void)AttachConsole(ATTACH_PARENT_PROCESS);
  return sent ? 0 : ErrnoFromWin32(error);
}

namespace {

void (*stopCallback)() = nullptr;
std::atomic<int> interrupts{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second Ctrl+C ends the program at once (the system's own handler).
      if (interrupts.fetch_add(1) > 0) return FALSE;
      stopCallback();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process once this returns: the handler waits
      // while the program completes its files and leaves by itself (the
      // system allows it a few seconds).
      stopCallback();
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

void CALLBACK OnStopEvent(void*, BOOLEAN) { stopCallback(); }

}  // namespace

void CatchStopRequests(void (*onStop)()) {
  stopCallback = onStop;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // The event and its wait last as long as the process.
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, StopEventName(GetCurrentProcessId()).c_str());
  HANDLE wait = nullptr;
  if (event != nullptr)
    (void)RegisterWaitForSingleObject(&wait, event, OnStopEvent, nullptr, INFINITE, WT_EXECUTEONLYONCE);
}

}  // namespace qz::sys

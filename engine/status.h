// SPDX-License-Identifier: GPL-3.0-or-later
// Outcome of an operation that can fail: empty when it worked, else why. A
// file's failure names the file and the system's code; a refusal that is not
// about a file (a typed number, a task that cannot fit) carries its message
// alone.
#pragma once

#include <string>
#include <vector>

namespace qz {

struct Error {
  std::string path;     // empty when the error is not about a file
  int code = 0;         // errno, or -1 for a failure with no system code
  std::string message;  // the system's text for the code, or the program's own, in UTF-8
};

// An operation that can fail returns a Status, and its caller reports it:
// `if (!status) Report(status.error)`. The engine never reports and returns both.
struct Status {
  bool ok = true;
  Error error;

  explicit operator bool() const { return ok; }
  static Status Ok() { return {}; }
  static Status Fail(std::string path, int code);
  static Status FailMessage(std::string path, std::string message);
  // A refusal with no file to name.
  static Status Refuse(std::string message) { return FailMessage({}, std::move(message)); }
};

// The files that failed together in one operation (the logs a Run opens or
// closes, the variants file), in the order they failed; empty when all
// worked. Each is reported as its own Error.
using Failures = std::vector<Error>;

// "path: message (error N)"; an error that names no file is its message alone.
std::string Describe(const Error& error);

}  // namespace qz

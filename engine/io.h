// Outcome of a file operation: empty when it worked, else the system's message.
#pragma once

#include <string>

namespace qz {

struct IoError {
  std::string path;
  int code = 0;         // errno, or -1 for a failure with no system code
  std::string message;  // the system's text for the code, in UTF-8
};

// An operation that can fail returns IoStatus: `if (!status) Report(status.error)`.
struct IoStatus {
  bool ok = true;
  IoError error;

  explicit operator bool() const { return ok; }
  static IoStatus Ok() { return {}; }
  static IoStatus Fail(std::string path, int code);
  static IoStatus FailMessage(std::string path, std::string message);
};

}  // namespace qz

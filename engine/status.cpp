// SPDX-License-Identifier: GPL-3.0-or-later
#include "status.h"

#include <cstring>

namespace qz {

Status Status::Fail(std::string path, int code) {
  Status s;
  s.ok = false;
  s.error.path = std::move(path);
  s.error.code = code;
  // Only a positive code has a system text to look up. The text is copied into the message, so a
  // later strerror call cannot change it.
  s.error.message = code > 0 ? std::strerror(code) : "Input/output error";
  return s;
}

Status Status::FailMessage(std::string path, std::string message) {
  Status s;
  s.ok = false;
  s.error.path = std::move(path);
  // With -1 Describe adds no error number, as it does so only for codes above 0.
  s.error.code = -1;
  s.error.message = std::move(message);
  return s;
}

std::string Describe(const Error& error) {
  std::string text = error.path.empty() ? error.message : error.path + ": " + error.message;
  if (error.code > 0) text += " (error " + std::to_string(error.code) + ")";
  return text;
}

}  // namespace qz

/*
 * Builds failed IoStatus values, either from a system code or from the caller's own text.
 */
#include "io.h"

#include <cstring>

namespace qz {

IoStatus IoStatus::Fail(std::string path, int code) {
  IoStatus s;
  s.ok = false;
  s.error.path = std::move(path);
  s.error.code = code;
  // Only positive codes are looked up; 0 and -1 get the general text.
  s.error.message = code > 0 ? std::strerror(code) : "Input/output error";
  return s;
}

IoStatus IoStatus::FailMessage(std::string path, std::string message) {
  IoStatus s;
  s.ok = false;
  s.error.path = std::move(path);
  s.error.code = -1;
  s.error.message = std::move(message);
  return s;
}

}  // namespace qz

#include <cerrno>

#include "filter.h"

namespace qz {

LogFile::~LogFile() { (void)Close(); }

IoStatus LogFile::Open(const std::string& path) {
  Close();
  path_ = path;
  file_ = std::fopen(path.c_str(), "ab");
  if (!file_) return IoStatus::Fail(path, errno);
  return IoStatus::Ok();
}

namespace {
// One write per block, so a log never holds half a result from one call.
template <typename Line>
void JoinLines(std::string& buffer, const Line* lines, int count) {
  buffer.clear();
  for (int k = 0; k < count; ++k) {
    buffer += lines[k];
    buffer += "\r\n";
  }
}
}  // namespace

IoStatus LogFile::Append(const Text* lines, int count) {
  if (!file_) return IoStatus::Ok();
  JoinLines(buffer_, lines, count);
  return WriteBuffer();
}

IoStatus LogFile::Append(const std::string_view* lines, int count) {
  if (!file_) return IoStatus::Ok();
  JoinLines(buffer_, lines, count);
  return WriteBuffer();
}

IoStatus LogFile::WriteBuffer() {
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    const int code = errno ? errno : EIO;
    Close();
    return IoStatus::Fail(path_, code);
  }
  return IoStatus::Ok();
}

IoStatus LogFile::Flush() {
  if (!file_) return IoStatus::Ok();
  errno = 0;
  if (std::fflush(file_) != 0) {
    const int code = errno ? errno : EIO;
    Close();
    return IoStatus::Fail(path_, code);
  }
  return IoStatus::Ok();
}

IoStatus LogFile::Close() {
  if (!file_) return IoStatus::Ok();
  errno = 0;
  const int rc = std::fclose(file_);
  file_ = nullptr;
  if (rc != 0) return IoStatus::Fail(path_, errno ? errno : EIO);
  return IoStatus::Ok();
}

}  // namespace qz

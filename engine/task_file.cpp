// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_file.h"

#include <algorithm>
#include <cerrno>

#include "file_io.h"
#include "platform.h"

namespace qz {

namespace {

// A task line is a few hundred bytes; a longer first or second line is not a
// task, and reading it would only fill memory.
constexpr size_t kMaxTaskLine = 64 * 1024;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct Line {
  std::string_view text;  // without its line end
  bool complete = false;  // ended by LF; a missing line counts as complete
};

// Line `index` (0-based) of the content; a missing line reads as empty.
Line LineAt(std::string_view content, int index) {
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    const size_t lf = content.find('\n', from);
    if (lf == std::string_view::npos) return {{}, true};
    from = lf + 1;
  }
  size_t lf = content.find('\n', from);
  const bool ended = lf != std::string_view::npos;
  if (!ended) lf = content.size();
  std::string_view text = content.substr(from, lf - from);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return {text, ended};
}

// Whether line 2 replaces line 1: line 1 without its outer blanks is empty or
// ends at its first ".".
bool UsesSecondLine(std::string_view line1) {
  const size_t b = line1.find_first_not_of(' ');
  if (b == std::string_view::npos) return true;
  const size_t e = line1.find_last_not_of(' ');
  return line1.find('.', b) == e;
}

constexpr char kNotATaskFile[] = "Not a regular file: a task is read from a regular file";
constexpr char kNotATaskSource[] = "Neither a regular file nor a pipe: a task is read from one of those";
constexpr char kSilentPipe[] = "Nothing came through the pipe: no process writes to it";
constexpr char kNoPipeReader[] = "No process reads from the pipe";
constexpr char kOnlyBlockCut[] =
    "The file ends with a result block cut short, and holds no whole block before it to take the task from";

// Waits up to kPipeWaitSeconds for the pipe to have data or be closed; false
// when it stayed silent.
bool WaitForPipe(sys::FileHandle file) {
  bool ready = false;
  return sys::WaitReadable(file, kPipeWaitSeconds * 1000, ready) != 0 || ready;
}

}  // namespace

Text ChooseTaskLine(std::string_view content) {
  // A byte order mark says UTF-8; without it the line decides by itself:
  // windows-1251 task text with Cyrillic letters is never valid UTF-8. The
  // line ends, blanks and "." are the same bytes in both code pages.
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) content.remove_prefix(kUtf8Bom.size());
  const Line line1 = LineAt(content, 0);
  const std::string_view used = UsesSecondLine(line1.text) ? LineAt(content, 1).text : line1.text;
  return LooksLikeUtf8(used) ? Utf8ToCp1251(used) : Text(used);
}

Status ReadTaskFile(const std::string& path, Text& line, TaskSource source, CutTail* cut) {
  // Opening a FIFO never waits for a writer.
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kRead | sys::kNoWait, file); code != 0) return Status::Fail(path, code);
  sys::FileInfo info;
  if (sys::InfoOf(file, info) != 0) info.kind = sys::FileKind::kOther;
  const bool pipe = info.kind == sys::FileKind::kPipe;
  if (info.kind != sys::FileKind::kRegular && (!pipe || source != TaskSource::kFileOrPipe)) {
    (void)sys::CloseFile(file);
    if (info.kind == sys::FileKind::kDirectory) return Status::Fail(path, EISDIR);
    return Status::FailMessage(path, source == TaskSource::kFileOrPipe ? kNotATaskSource : kNotATaskFile);
  }
  // Read up to the end of line 2, never more than two task lines' worth.
  std::string content;
  const size_t cap = 2 * (kMaxTaskLine + 2);
  char buffer[8192];
  bool atEnd = false;
  int lineEnds = 0;
  while (lineEnds < 2 && content.size() < cap) {
    if (pipe && !WaitForPipe(file)) {
      (void)sys::CloseFile(file);
      return Status::FailMessage(path, kSilentPipe);
    }
    size_t got = 0;
    if (const int code = sys::ReadSome(file, buffer, std::min(sizeof buffer, cap - content.size()), got); code != 0) {
      (void)sys::CloseFile(file);
      return Status::Fail(path, code);
    }
    if (got == 0) {
      atEnd = true;
      break;
    }
    for (size_t i = 0; i < got && lineEnds < 2; ++i) lineEnds += buffer[i] == '\n';
    content.append(buffer, got);
  }
  CutTail found;
  if (cut && !pipe) found = FindFileCutTail(file, size_t(info.size));
  if (const int code = sys::CloseFile(file); code != 0) return Status::Fail(path, code);
  if (cut) *cut = found;
  // Its first block is the one cut short: its chain may be cut too.
  if (found && found.at == 0) return Status::FailMessage(path, kOnlyBlockCut);
  // The line used must have been read whole.
  std::string_view head = content;
  if (head.substr(0, kUtf8Bom.size()) == kUtf8Bom) head.remove_prefix(kUtf8Bom.size());
  const Line line1 = LineAt(head, 0);
  const bool second = UsesSecondLine(line1.text);
  const Line used = second ? LineAt(head, 1) : line1;
  if (!line1.complete && !atEnd) return Status::FailMessage(path, "The first line is too long for a task line");
  if (!used.complete && !atEnd) return Status::FailMessage(path, "The second line is too long for a task line");
  line = ChooseTaskLine(content);
  return Status::Ok();
}

Status WriteTaskFile(const std::string& path, const Text& task) {
  // A FIFO without a reader fails at once (ENXIO) instead of holding the
  // program; the line is far smaller than a pipe's buffer.
  sys::FileHandle file = sys::kNoFile;
  if (const int code = sys::OpenFile(path, sys::kWrite | sys::kCreate | sys::kTruncate | sys::kNoWait, file); code != 0)
    return code == ENXIO ? Status::FailMessage(path, kNoPipeReader) : Status::Fail(path, code);
  if (Status written = WriteAll(file, task + "\r\n"); !written) {
    (void)sys::CloseFile(file);
    written.error.path = path;
    return written;
  }
  if (const int code = sys::CloseFile(file); code != 0) return Status::Fail(path, code);
  return Status::Ok();
}

}  // namespace qz

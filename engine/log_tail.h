// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a log's whole result blocks, and a last block a kill cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.h"
#include "status.h"

namespace qz {

// A last block cut short: the log's whole blocks end at `at`, and the `size`
// bytes after it are the start of a block whose writing was stopped.
struct CutTail {
  size_t at = 0;
  size_t size = 0;
  explicit operator bool() const { return size > 0; }
};

// Where the last whole result block of a log text ends: just after the CR LF
// of the last weights and fold line, which closes every block; 0 when the text
// holds none.
size_t WholeBlocksEnd(std::string_view text);

// The cut tail of a log text: what follows its last whole block, when that is
// the beginning of a block (a head line, then lines that begin with blanks,
// the last one perhaps unfinished). A text that ends with a whole block, or
// whose tail is anything else (not a log, a line added by hand), has none.
// `text` is the whole log, or its last bytes from the start of a line.
CutTail FindCutTail(std::string_view text);

// The bytes a log may end with that are read to find a cut tail: many times a
// block, so that a log that ends in a cut block always shows a whole one
// before it.
inline constexpr size_t kLogTailWindow = size_t(64) << 10;

// The cut tail of the log file open as `file` (`size` bytes long), with `at`
// counted from the start of the file; none for a file that cannot be read.
CutTail FindFileCutTail(sys::FileHandle file, size_t size);

// What mending a cut log did: the cut bytes moved to `cutPath`, the log cut
// back to its last whole block.
struct LogMend {
  std::string path;
  std::string cutPath;
  size_t bytes = 0;
};
// The notice a caller shows for it, in UTF-8.
std::string DescribeLogMend(const LogMend& mend);
// The notice for a log or saved result read as a task with a cut tail.
std::string DescribeCutTail(const std::string& path, const CutTail& cut);

}  // namespace qz

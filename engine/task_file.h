// SPDX-License-Identifier: GPL-3.0-or-later
// Task files: one line of task text.
#pragma once

#include <string>
#include <string_view>

#include "log_tail.h"
#include "status.h"
#include "text.h"

namespace qz {

// The line a task opener uses from a file's content: line 1, or line 2 when
// line 1 trimmed is empty or ends at its first ".". LF or CR LF line ends;
// UTF-8 content is converted to windows-1251.
Text ChooseTaskLine(std::string_view content);
// Where a task may come from: a file chosen in a dialog must be a regular
// file; one named on a command line may also be a pipe ("<(...)", a FIFO).
enum class TaskSource { kRegularFile, kFileOrPipe };

// How long a pipe may stay silent before the read gives up: a FIFO that no
// process writes to is reported instead of waited on forever.
inline constexpr int kPipeWaitSeconds = 5;

// Reads the whole file and closes it before anything else is touched. Nothing
// here waits on a pipe without a partner: opening never blocks, and a pipe
// silent for kPipeWaitSeconds is reported. With `cut` given, a log or saved
// result whose last block was cut short is found (left empty for a pipe): its
// whole blocks are read, and one that holds no whole block is refused.
Status ReadTaskFile(const std::string& path, Text& line, TaskSource source = TaskSource::kRegularFile,
                    CutTail* cut = nullptr);
// Writes the task text as one CR LF line. A pipe that no process reads is
// reported, not waited on.
Status WriteTaskFile(const std::string& path, const Text& task);

}  // namespace qz

// Task files: one line of task text.
#pragma once

#include <string>
#include <string_view>

#include "io.h"
#include "text.h"

namespace qz {

// The line a task opener uses from a file's content: line 1, or line 2 when
// line 1 trimmed is empty or ends at its first ".". LF or CR LF line ends;
// UTF-8 content is converted to windows-1251.
Text ChooseTaskLine(std::string_view content);
// Reads the whole file and closes it before anything else is touched.
IoStatus ReadTaskFile(const std::string& path, Text& line);
// Writes the task text as one CR LF line.
IoStatus WriteTaskFile(const std::string& path, const Text& task);

}  // namespace qz

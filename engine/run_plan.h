// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of a Run's files, made in one place for the window and qzc-batch:
// which logs a Run writes, and every file it opens, checked before any is.
#pragma once

#include <string>
#include <vector>

#include "paths.h"
#include "run_files.h"

namespace qz {

struct Settings;

// The logs a Run writes, as the autosave switches say.
struct RunLogs {
  bool all = false;
  bool filtered = false;
};
RunLogs LogsOfRun(const Settings& settings);

// What one program calls each file of a Run in its messages, and what the
// Run does with the settings file.
struct RunFileRoles {
  std::string allLog;
  std::string filteredLog;
  std::string placements;
  std::string settings;
  // kWriteLog has each log's "<log>.cut" in the plan too; the window checks
  // the logs alone (kWrite).
  FileUse logUse = FileUse::kWriteLog;
  // kRead for a run that only reads its settings; the window writes them back.
  FileUse settingsUse = FileUse::kRead;
};

// The files of a Run with `settings` in `paths`, in this order: the logs
// LogsOfRun gives; the placements file paths.variants; the settings file
// paths.config when the Run writes it; the `outputs` asked for (a results database, a
// statistics file), in their order; the settings file when only read; the
// `inputs`.
RunFilePlan PlanRunFiles(const Settings& settings, const Paths& paths, const RunFileRoles& roles,
                         const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs = {});

}  // namespace qz

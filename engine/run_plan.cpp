// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_plan.h"

#include "settings.h"

namespace qz {

// Turns the settings and paths into an ordered list of a Run's files without opening them; the
// autosave switches decide which logs enter it, any nonzero value counting as on.
RunLogs LogsOfRun(const Settings& settings) {
  return RunLogs{settings.autosaveAll != 0, settings.autosaveFiltered != 0};
}

RunFilePlan PlanRunFiles(const Settings& settings, const Paths& paths, const RunFileRoles& roles,
                         const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs) {
  RunFilePlan plan;
  const RunLogs logs = LogsOfRun(settings);
  if (logs.all) plan.Add(roles.allLog, paths.allLog, roles.logUse);
  if (logs.filtered) plan.Add(roles.filteredLog, paths.filteredLog, roles.logUse);
  plan.Add(roles.placements, paths.variants, FileUse::kWrite);
  // Check names the earlier entry of a clashing pair first, so the order shapes its message: a
  // written settings file comes before the outputs, one only read after them.
  const bool settingsWritten = roles.settingsUse != FileUse::kRead;
  if (settingsWritten) plan.Add(roles.settings, paths.config, roles.settingsUse);
  for (const RunFile& file : outputs) plan.Add(file.role, file.path, file.use);
  if (!settingsWritten) plan.Add(roles.settings, paths.config, roles.settingsUse);
  for (const RunFile& file : inputs) plan.Add(file.role, file.path, file.use);
  return plan;
}

}  // namespace qz

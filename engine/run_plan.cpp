// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_plan.h"

#include "engine.h"

namespace qz {

RunLogs LogsOfRun(const Settings& settings) {
  return RunLogs{settings.autosaveAll != 0, settings.autosaveFiltered != 0};
}

RunFilePlan PlanRunFiles(const Engine& e, const RunFileRoles& roles, const std::vector<RunFile>& outputs,
                         const std::vector<RunFile>& inputs) {
  RunFilePlan plan;
  const RunLogs logs = LogsOfRun(e.settings);
  if (logs.all) plan.Add(roles.allLog, e.paths.allLog, roles.logUse);
  if (logs.filtered) plan.Add(roles.filteredLog, e.paths.filteredLog, roles.logUse);
  plan.Add(roles.placements, e.paths.variants, FileUse::kWrite);
  const bool settingsWritten = roles.settingsUse != FileUse::kRead;
  if (settingsWritten) plan.Add(roles.settings, e.paths.config, roles.settingsUse);
  for (const RunFile& file : outputs) plan.Add(file.role, file.path, file.use);
  if (!settingsWritten) plan.Add(roles.settings, e.paths.config, roles.settingsUse);
  for (const RunFile& file : inputs) plan.Add(file.role, file.path, file.use);
  return plan;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_up.h"

#include <cstdio>

#include "card_grid.h"
#include "engine.h"
#include "filter.h"
#include "filter_rules.h"
#include "pattern_search.h"
#include "platform.h"
#include "run_control.h"

namespace qz {

StartUpOutcome StartUp(Engine& e, StartLogs logs, std::string_view extraLines) {
  StartUpOutcome out;
  if (logs == StartLogs::kCreate) out.logFailures = CreateLogFiles(e);
  static_cast<ConfigOutcome&>(out) = e.ReadConfiguration(e.paths.config);
  if (out.io && !extraLines.empty()) out.extra = e.ReadConfigurationText(extraLines, "--set");
  CompactSmPattern(e);
  BuildCardGrid(e, true);
  NormalizeFilterSettings(e);
  return out;
}

IoStatus SaveSettings(const Engine& e, const std::string& keepAs) {
  return WriteConfiguration(e.settings, e.deck, e.paths.config, keepAs);
}

std::vector<Error> ShutDown(Engine& e) {
  std::vector<Error> failed = StopRun(e);
  // The lock goes before the file: on Windows a file still open is not gone,
  // or not deleted at all.
  e.variantsLock.Release();
  (void)sys::RemoveFile(e.paths.variants);
  FreeCardGrid(e);
  return failed;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's start-up in its working directory, saving its settings and
// shutting down.
#include <cstdio>

#include "card_grid.h"
#include "engine.h"
#include "filter.h"
#include "filter_rules.h"
#include "log_file.h"
#include "pattern_search.h"
#include "platform.h"
#include "start_up.h"

namespace qz {

StartUpOutcome Engine::StartUp(StartLogs logs, std::string_view extraLines) {
  StartUpOutcome out;
  if (logs == StartLogs::kCreate) out.logFailures = CreateLogFiles(paths);
  static_cast<ConfigOutcome&>(out) = ReadConfiguration(paths.config);
  if (out.io && !extraLines.empty()) out.extra = ReadConfigurationText(extraLines, "--set");
  smColumns = CompactSmPattern(settings, deck);
  BuildCardGrid(true);
  NormalizeFilterSettings(settings, deck);
  return out;
}

Status Engine::SaveSettings(const std::string& keepAs) const {
  return WriteConfiguration(settings, deck, paths.config, keepAs);
}

Failures Engine::ShutDown() {
  Failures failed = StopRun();
  // The lock goes before the file: on Windows a file still open is not gone,
  // or not deleted at all.
  variantsLock.Release();
  (void)sys::RemoveFile(paths.variants);
  FreeCardGrid();
  return failed;
}

}  // namespace qz

#include "start_up.h"

#include <cstdio>

#include "card_grid.h"
#include "engine.h"
#include "filter.h"
#include "filter_rules.h"
#include "pattern_search.h"
#include "run_control.h"

namespace qz {

ConfigOutcome StartUp(Engine& e, StartLogs logs, std::string_view extraLines) {
  if (logs == StartLogs::kCreate) CreateLogFiles(e);
  ConfigOutcome config = ReadConfiguration(e, e.paths.config);
  if (config.io && !extraLines.empty()) (void)ReadConfigurationText(e, extraLines, "--set");
  CompactSmPattern(e);
  BuildCardGrid(e, true);
  NormalizeFilterSettings(e);
  return config;
}

IoStatus SaveSettings(const Engine& e, const std::string& keepAs) {
  return WriteConfiguration(e, e.paths.config, keepAs);
}

void ShutDown(Engine& e) {
  StopRun(e);
  std::remove(e.paths.variants.c_str());
  FreeCardGrid(e);
}

}  // namespace qz

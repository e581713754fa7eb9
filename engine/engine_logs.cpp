// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's two logs around a Run or a step: opening, writing, flushing,
// closing, and what a failure does.
#include "engine.h"
#include "log_file.h"
#include "run_plan.h"

namespace qz {

namespace {

// A log that fails is kept among the run's failures once and stays closed;
// the other log and the lists are not affected, but the Run or step in hand
// ends (at the end of its tick; the pattern search at its next result), since
// it would go on saving nothing.
void LogFailed(RunState& run, const Status& s) {
  run.logFailed = true;
  if (run.Searching()) run.Request(StopScope::kSearch);
  run.failures.push_back(s.error);
}

void AppendToLog(RunState& run, LogFile& log, const std::string_view* lines, int count) {
  if (!log.isOpen()) return;
  if (Status s = log.Append(lines, count); !s) LogFailed(run, s);
}

void OpenLog(RunState& run, EngineView& view, LogFile& log, const std::string& path) {
  if (Status s = log.Open(path); !s) {
    LogFailed(run, s);
    return;
  }
  if (LogMend mend; log.TakeMend(mend)) view.LogMended(mend);
}

void CloseLog(RunState& run, LogFile& log) {
  if (Status s = log.Close(); !s) LogFailed(run, s);
}

void FlushLog(RunState& run, LogFile& log) {
  if (Status s = log.Flush(); !s) LogFailed(run, s);
}

}  // namespace

void Engine::OpenLogs() {
  run.logFailed = false;
  const RunLogs logs = LogsOfRun(settings);
  if (logs.all) OpenLog(run, *view, allLog, paths.allLog);
  if (logs.filtered) OpenLog(run, *view, filteredLog, paths.filteredLog);
  // Two names of one file (hard links, "x.log" and "./x.log") are found on the
  // files opened: every filtered result would be written to it twice.
  if (allLog.SameFileAs(filteredLog))
    LogFailed(run, Status::FailMessage(paths.filteredLog, "The same file as " + paths.allLog +
                                                              ": every result would be written to it twice"));
}

void Engine::LogResult(std::span<const std::string_view> lines, bool passed) {
  const int count = int(lines.size());
  if (passed && settings.autosaveFiltered != 0) AppendToLog(run, filteredLog, lines.data(), count);
  if (settings.autosaveAll != 0) AppendToLog(run, allLog, lines.data(), count);
}

void Engine::CloseLogs() {
  CloseLog(run, allLog);
  CloseLog(run, filteredLog);
}

void Engine::FlushLogs() {
  FlushLog(run, allLog);
  FlushLog(run, filteredLog);
}

}  // namespace qz

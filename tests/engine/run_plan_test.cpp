// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of a Run's files that the window and qzc-batch both check: the
// logs as the autosave switches say, the placements and settings files, and
// the outputs asked for, in an order that decides which clash is named.
#include "run_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

const RunFileRoles kRoles{"A", "F", "P", "S"};

std::vector<std::string> Roles(const RunFilePlan& plan) {
  std::vector<std::string> roles;
  for (const RunFile& file : plan.files()) roles.push_back(file.role);
  return roles;
}

TEST(RunPlanTest, TheFilesOfARunInOrder) {
  const RunFile db{"D", "r.db", FileUse::kWriteDatabase}, stats{"T", "s.json", FileUse::kWrite};
  const RunFile task{"K", "task.txt", FileUse::kRead};
  const std::vector<std::string> dbFiles = {"D", "the -wal file of D", "the -shm file of D", "the -journal file of D"};
  const struct {
    const char* what;
    uint8_t all, filtered;
    FileUse logUse, settingsUse;
    std::vector<RunFile> outputs, inputs;
    std::vector<std::string> roles;
  } cases[] = {
      {"both logs off", 0, 0, FileUse::kWriteLog, FileUse::kRead, {}, {}, {"P", "S"}},
      {"the all-results log, with its cut file",
       1,
       0,
       FileUse::kWriteLog,
       FileUse::kRead,
       {},
       {},
       {"A", "the .cut file of A", "P", "S"}},
      {"the filtered log alone", 0, 1, FileUse::kWrite, FileUse::kRead, {}, {}, {"F", "P", "S"}},
      {"settings read: after the outputs, before the inputs",
       1,
       1,
       FileUse::kWrite,
       FileUse::kRead,
       {stats, db},
       {task},
       {"A", "F", "P", "T", "D", "the -wal file of D", "the -shm file of D", "the -journal file of D", "S", "K"}},
      {"settings written: before the outputs",
       0,
       1,
       FileUse::kWrite,
       FileUse::kWrite,
       {db},
       {},
       {"F", "P", "S", "D", "the -wal file of D", "the -shm file of D", "the -journal file of D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    e.settings.autosaveAll = c.all;
    e.settings.autosaveFiltered = c.filtered;
    EXPECT_EQ(LogsOfRun(e.settings).all, c.all != 0);
    EXPECT_EQ(LogsOfRun(e.settings).filtered, c.filtered != 0);
    RunFileRoles roles = kRoles;
    roles.logUse = c.logUse;
    roles.settingsUse = c.settingsUse;
    const RunFilePlan plan = PlanRunFiles(e.settings, e.paths, roles, c.outputs, c.inputs);
    EXPECT_EQ(Roles(plan), c.roles);
    const auto named = [&plan](const std::string& role) {
      for (const RunFile& file : plan.files())
        if (file.role == role) return file;
      return RunFile{};
    };
    if (c.all != 0) {
      EXPECT_EQ(named("A").path, e.paths.allLog);
    }
    if (c.filtered != 0) {
      EXPECT_EQ(named("F").path, e.paths.filteredLog);
    }
    EXPECT_EQ(named("P").path, e.paths.variants);
    EXPECT_EQ(named("S").path, e.paths.config);
    EXPECT_EQ(named("S").use, c.settingsUse);
  }
}

// A database named as a log clashes only while that log is written, and the
// order of the plan decides the sentence.
TEST(RunPlanTest, AnOutputNamedAsALogClashesWhileTheLogIsWritten) {
  test::TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  const std::vector<RunFile> outputs = {{"D", e.paths.allLog, FileUse::kWriteDatabase}};
  e.settings.autosaveAll = 0;
  EXPECT_EQ(PlanRunFiles(e.settings, e.paths, kRoles, outputs).Check(), "");
  e.settings.autosaveAll = 1;
  EXPECT_EQ(PlanRunFiles(e.settings, e.paths, kRoles, outputs).Check(), "A and D name the same file " + e.paths.allLog);
  // Written settings come before the outputs; read ones clash with none read.
  const std::vector<RunFile> onSettings = {{"D", e.paths.config, FileUse::kWriteDatabase}};
  RunFileRoles written = kRoles;
  written.settingsUse = FileUse::kWrite;
  EXPECT_EQ(PlanRunFiles(e.settings, e.paths, written, onSettings).Check(),
            "S and D name the same file " + e.paths.config);
  EXPECT_EQ(PlanRunFiles(e.settings, e.paths, kRoles, onSettings).Check(),
            "D and S name the same file " + e.paths.config);
}

}  // namespace
}  // namespace qz

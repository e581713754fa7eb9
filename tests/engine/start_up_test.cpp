// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_up.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config.h"
#include "engine.h"
#include "run_control.h"
#include "test_util.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Start-up on every kind of configuration the working directory may hold:
// what is read, what the filter dialog's rules make of it, what the caller is
// given to report, and what the close writes and keeps.
TEST(StartUpTest, ConfigurationsReadNormalisedAndKeptAtClose) {
  const std::string refused("rq_mt = 1\r\n\x01\x02\x00\x7F", 15);
  const struct {
    const char* what;
    const char* config;  // nullptr: no file; "/": a directory under the name
    std::string content;
    bool read;
    bool keptAsBak;
    int64_t clearThreshold;
    int patternSearchOn;  // after the filter dialog's rules
    int smColumns;        // the SM pattern compacted
  } cases[] = {
      {"no file", nullptr, "", true, false, Engine().settings.clearThreshold, 0, 0},
      {"valid", "", "rn_t = 1234\r\nrq_sm = 1\r\nrq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\n", true, false, 1234, 1, 2},
      {"search without the SM test", "", "rq_sm = 0\r\nrq_sms = 1\r\nsm1 = 1\r\n", true, false,
       Engine().settings.clearThreshold, 0, 1},
      {"refused", "", refused, false, true, Engine().settings.clearThreshold, 0, 0},
      {"not a regular file", "/", "", false, false, Engine().settings.clearThreshold, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Engine e;
    e.paths = Paths::In(dir.path().string());
    if (c.config && std::string(c.config) == "/")
      fs::create_directory(e.paths.config);
    else if (c.config)
      WriteFile(e.paths.config, c.content);

    const ConfigOutcome outcome = e.StartUp();
    EXPECT_EQ(bool(outcome.io), c.read);
    if (!c.read) {
      EXPECT_EQ(outcome.io.error.path, e.paths.config);
    }
    EXPECT_EQ(outcome.backup, c.keptAsBak ? e.paths.config + ".bak" : "");
    EXPECT_TRUE(fs::exists(e.paths.allLog));
    EXPECT_TRUE(fs::exists(e.paths.filteredLog));
    EXPECT_EQ(e.settings.clearThreshold, c.clearThreshold);
    EXPECT_EQ(e.settings.patternSearchOn, c.patternSearchOn);
    EXPECT_EQ(e.smColumns.count, c.smColumns);
    EXPECT_TRUE(e.grid.created);
    EXPECT_EQ(e.grid.keys[size_t(e.grid.lastKey)].caption, "??") << "the card grid is built";

    if (fs::is_directory(e.paths.config)) {
      EXPECT_FALSE(e.SaveSettings(outcome.backup)) << "a directory is never replaced";
      continue;
    }
    ASSERT_TRUE(e.SaveSettings(outcome.backup));
    EXPECT_EQ(ReadFile(e.paths.config), ConfigurationText(e.settings, e.deck));
    if (c.keptAsBak) {
      EXPECT_TRUE(ReadFile(e.paths.config + ".bak") == c.content);
    }
    EXPECT_EQ(fs::exists(e.paths.config + ".bak"), c.keptAsBak);
    // What was written is read back to the same settings.
    Engine again;
    again.paths = e.paths;
    ASSERT_TRUE(again.StartUp().io);
    EXPECT_EQ(ConfigurationText(again.settings, again.deck), ConfigurationText(e.settings, e.deck));
  }
}

TEST(StartUpTest, ANumberThatStopsTheReadingIsReadAndReported) {
  TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  WriteFile(e.paths.config, "rq_mt = 1\r\nrn_t = 12a\r\nrq_ds = 1\r\n");
  const ConfigOutcome outcome = e.StartUp();
  EXPECT_TRUE(outcome.io);
  EXPECT_EQ(outcome.message, "'12A' is not a valid integer value");
  EXPECT_TRUE(outcome.backup.empty());
  EXPECT_EQ(e.settings.markTransits, 1);
  EXPECT_EQ(e.settings.deleteSpaces, 0) << "lines after the stop are not read";
}

TEST(StartUpTest, BatchStartUpCreatesNoLogs) {
  TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  EXPECT_TRUE(e.StartUp(StartLogs::kLeave).io);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The close stops a Run that is on (its logs closed, whole), lets go of the
// variants file's lock and then removes the file (a file still open is not
// deleted on Windows), and leaves the logs.
TEST(StartUpTest, ShutDownStopsTheRunAndRemovesTheVariants) {
  TempDir dir;
  Engine e;
  e.paths = Paths::In(dir.path().string());
  ASSERT_TRUE(e.StartUp().io);
  e.settings.autosaveAll = 1;
  e.task = "** ";
  e.SeedRun(3);
  e.StartRun();
  ASSERT_TRUE(e.run.RunOn());
  for (int k = 0; k < 20 && e.run.RN == 0; ++k) e.TimerTick();
  ASSERT_GT(e.run.RN, 0);
  ASSERT_TRUE(fs::exists(e.paths.variants));
  ASSERT_TRUE(e.variantsLock.held());
  e.ShutDown();
  EXPECT_FALSE(e.run.RunOn());
  EXPECT_FALSE(e.variantsLock.held());
  EXPECT_FALSE(fs::exists(e.paths.variants));
  const test::LogBlocks blocks = test::CountBlocks(ReadFile(e.paths.allLog));
  EXPECT_EQ(blocks.whole, e.run.RN);
  EXPECT_EQ(blocks.torn, 0) << blocks.firstTorn;
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// File faults met during start-up, a Run and shut-down: a working directory
// that cannot be written, a log on a full disk, the variants file lost under a
// Run, a configuration that cannot be replaced. Each is reported, the engine
// goes on, and nothing it already holds is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "config.h"
#include "engine.h"
#include "filter.h"
#include "results.h"
#include "run_control.h"
#include "system_faults.h"
#include "test_util.h"
#include "variants.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::R;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

bool IsHeadLine(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// Result blocks in a log: its head lines.
int64_t HeadLines(const std::string& text) {
  int64_t n = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find("\r\n", at), text.size());
    n += IsHeadLine(std::string_view(text).substr(at, end - at));
    at = end + 2;
  }
  return n;
}

std::vector<Text> Content(const ResultList& list) {
  std::vector<Text> lines;
  for (int64_t k = 0; k < list.size(); ++k) lines.emplace_back(list.line(k));
  return lines;
}

using test::DiskFullAfter;

// An engine in a directory of its own, its task "** " drawn fast. The
// failures its calls return are kept, as a window would report them.
struct Rig {
  Rig() {
    e.paths = Paths::In(dir.path().string());
    e.SeedRun(11);
    e.settings.shuffleDepth = 50;
    e.settings.clearAtThreshold = 0;
    SetTask("** ");
  }
  void SetTask(const char* task) {
    e.task = R(task);
    e.run.variantsReady = false;
  }
  void Keep(const Failures& failures) { errors.insert(errors.end(), failures.begin(), failures.end()); }
  void Start() { Keep(e.StartRun()); }
  void Tick() { Keep(e.TimerTick().failures); }
  void Stop() { Keep(e.StopRun()); }
  void StepOnce() { Keep(e.Step()); }
  // Ticks of a Run until `n` results are filed in all, or the Run stops.
  void RunUntil(int64_t n) {
    Start();
    for (int k = 0; k < 100000 && e.run.RN < n && e.run.RunOn(); ++k) Tick();
  }

  TempDir dir;
  Engine e;
  Failures errors;
};

// A working directory where no file can be made: the program starts with its
// defaults, a Run reports what it cannot open and stops where it cannot draw,
// and the results it already holds stay.
TEST(FileFaults, UnwritableWorkingDirectory) {
  TempDir places;
  const std::string blocker = places.file("not-a-directory");
  WriteFile(blocker, "x");
  const std::string readOnly = places.file("read-only");
  fs::create_directory(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  // The permissions stop no one running as root: that case is then left out.
  const bool readOnlyHolds = !std::ofstream(readOnly + "/probe");

  const struct {
    std::string where;
    int code;
  } cases[] = {{blocker, ENOTDIR}, {readOnly, EACCES}};
  for (const auto& c : cases) {
    if (c.code == EACCES && !readOnlyHolds) continue;
    SCOPED_TRACE(c.where);
    Rig rig;
    Engine& e = rig.e;
    rig.RunUntil(3);
    rig.Stop();
    const std::vector<Text> all = Content(e.allResults), filtered = Content(e.filteredResults);
    ASSERT_EQ(ResultCount(e.allResults), 3);
    ASSERT_TRUE(rig.errors.empty());

    const Settings before = e.settings;
    e.paths = Paths::In(c.where);
    rig.Keep(CreateLogFiles(e.paths));
    const ConfigOutcome read = e.ReadConfiguration(e.paths.config);
    if (c.code == ENOTDIR) {
      EXPECT_FALSE(read.io);
      EXPECT_EQ(read.io.error.code, ENOTDIR);
    }
    EXPECT_TRUE(e.settings == before);

    // A Run on a new task: both logs fail to open, and neither the Run nor a
    // step draws anything.
    e.settings.autosaveAll = e.settings.autosaveFiltered = 1;
    rig.SetTask("** 6п ** ");
    const int64_t cn = e.run.CN;
    rig.Start();
    rig.Tick();
    EXPECT_FALSE(e.run.RunOn());
    EXPECT_EQ(e.run.CN, cn);
    rig.StepOnce();
    EXPECT_FALSE(e.run.IsBusy());
    EXPECT_FALSE(e.run.InTick());
    const Status written = WriteConfiguration(e.settings, e.deck, e.paths.config);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error.code, c.code);

    // Two logs at start-up, in the Run and in the step.
    ASSERT_EQ(rig.errors.size(), 6u);
    for (const Error& error : rig.errors) {
      EXPECT_EQ(error.code, c.code) << error.path;
      EXPECT_FALSE(error.message.empty());
      EXPECT_EQ(fs::path(error.path).parent_path(), fs::path(c.where));
    }
    EXPECT_EQ(Content(e.allResults), all);
    EXPECT_EQ(Content(e.filteredResults), filtered);
    EXPECT_EQ(e.run.RN, 3);
  }
  fs::permissions(readOnly, fs::perms::owner_all);
}

// results.log on a full disk: one report, and the Run ends with the tick that
// met it, the search on or off; the lists and the other log keep what was
// filed, and the lines already in that log stay.
TEST(FileFaults, FullDiskUnderTheAllLogStopsTheRun) {
  QZ_NEEDS_POSIX("/dev/full");
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "search" : "no search");
    Rig rig;
    Engine& e = rig.e;
    e.paths.allLog = "/dev/full";
    e.settings.autosaveAll = e.settings.autosaveFiltered = 1;
    e.settings.patternSearchOn = search;
    e.settings.smFilterOn = 0;
    e.settings.smPattern[0][0] = 1;
    e.smColumns = CompactSmPattern(e.settings, e.deck);
    WriteFile(e.paths.filteredLog, "earlier\r\n");
    rig.RunUntil(200);
    EXPECT_FALSE(e.run.RunOn());
    EXPECT_TRUE(e.run.logFailed);
    EXPECT_FALSE(e.allLog.isOpen());
    EXPECT_FALSE(e.filteredLog.isOpen());
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].path, "/dev/full");
    EXPECT_EQ(rig.errors[0].code, ENOSPC);
    // It stopped at the first tick that filed a result.
    EXPECT_GT(e.run.RN, 0);
    if (!search) {
      EXPECT_EQ(e.run.RN, 1);
    }
    const std::string log = ReadFile(e.paths.filteredLog);
    EXPECT_EQ(log.rfind("earlier\r\n", 0), 0u);
    EXPECT_EQ(HeadLines(log), ResultCount(e.filteredResults));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // A step meets it the same way, once.
    rig.errors.clear();
    rig.StepOnce();
    EXPECT_EQ(rig.errors.size(), 1u);
    EXPECT_FALSE(e.run.IsBusy());
  }
}

// A disk that fills up under a Run, the search on or off: the logs are cut
// back to their last whole block, and the Run stops with one report.
TEST(FileFaults, FullDiskLeavesTheLogsEndingInAWholeBlock) {
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "search" : "no search");
    Rig rig;
    Engine& e = rig.e;
    e.settings.autosaveAll = e.settings.autosaveFiltered = 1;
    e.settings.patternSearchOn = search;
    e.settings.smPattern[0][0] = 1;
    e.smColumns = CompactSmPattern(e.settings, e.deck);
    {
      QZ_NEEDS_POSIX("a file size limit");
      const DiskFullAfter limit(30000);
      rig.RunUntil(100000);
    }
    EXPECT_FALSE(e.run.RunOn());
    ASSERT_GE(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].code, EFBIG);
    for (const std::string& path : {e.paths.allLog, e.paths.filteredLog}) {
      const test::LogBlocks blocks = test::CountBlocks(ReadFile(path));
      EXPECT_EQ(blocks.torn, 0) << path << ": " << blocks.firstTorn;
    }
    EXPECT_GT(fs::file_size(e.paths.allLog), 20000u);
  }
}

// The variants file lost or changed between two ticks of a Run with "Many":
// the tick that meets it reports it, draws nothing and stops the Run; what was
// filed stays; a new Run builds the file again.
TEST(FileFaults, VariantsChangedUnderARunStopIt) {
  // "** 6п ** 7п ** ": 630 lines of 38 bytes, segments 1 and 2 one card each.
  const std::string overlapping = "00 00 00 01 05 01 02 05 01 03 00 00 \r\n";
  const struct {
    const char* what;
    std::function<bool(const std::string&)> damage;  // false: the system kept the file
  } cases[] = {
      {"removed", [](const std::string& p) { return test::RemoveHeldFile(p); }},
      {"emptied",
       [](const std::string& p) {
         fs::resize_file(p, 0);
         return true;
       }},
      {"cut inside a line",
       [](const std::string& p) {
         fs::resize_file(p, 50);
         return true;
       }},
      {"cut to its first line",
       [](const std::string& p) {
         fs::resize_file(p, 38);
         return true;
       }},
      {"made a directory",
       [](const std::string& p) {
         if (!test::RemoveHeldFile(p)) return false;
         fs::create_directory(p);
         return true;
       }},
      {"overlapping segments",
       [&](const std::string& p) {
         std::string text;
         for (int k = 0; k < 630; ++k) text += overlapping;
         WriteFile(p, text);
         return true;
       }},
      {"lines out of step",
       [](const std::string& p) {
         WriteFile(p, "\r\n" + ReadFile(p));
         return true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Engine& e = rig.e;
    e.settings.variantMode = VariantMode::kMany;
    e.settings.autosaveAll = 1;
    rig.SetTask("** 6п ** 7п ** ");
    rig.RunUntil(5);
    ASSERT_TRUE(e.run.RunOn());
    ASSERT_EQ(e.variants.lineLength, 38);
    ASSERT_EQ(e.variants.variantCount, 630);
    if (!c.damage(e.paths.variants)) {
      // Windows refuses to remove the file the Run holds: the Run goes on.
      EXPECT_TRUE(test::kHeldFilesKeepTheirNames);
      rig.Tick();
      EXPECT_TRUE(e.run.RunOn());
      EXPECT_TRUE(rig.errors.empty());
      continue;
    }
    int64_t cn = e.run.CN;
    for (int ticks = 0; ticks < 200 && e.run.RunOn(); ++ticks) {
      cn = e.run.CN;
      rig.Tick();
    }
    EXPECT_FALSE(e.run.RunOn());
    EXPECT_EQ(e.run.CN, cn) << "the failing tick drew nothing";
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].path, e.paths.variants);
    EXPECT_FALSE(rig.errors[0].message.empty());
    EXPECT_FALSE(e.allLog.isOpen());
    EXPECT_FALSE(e.run.IsBusy());

    // Run again: the placements are built anew and the Run goes on.
    if (fs::is_directory(e.paths.variants)) fs::remove(e.paths.variants);
    const int64_t rn = e.run.RN;
    rig.RunUntil(rn + 3);
    EXPECT_TRUE(e.run.RunOn());
    EXPECT_EQ(fs::file_size(e.paths.variants), 630u * 38u);
    rig.Stop();
    EXPECT_EQ(rig.errors.size(), 1u);
    // Every result filed is in the list and the log, once.
    EXPECT_EQ(e.run.RN, rn + 3);
    EXPECT_EQ(ResultCount(e.allResults), e.run.RN);
    EXPECT_EQ(HeadLines(ReadFile(e.paths.allLog)), e.run.RN);
  }
}

// A configuration that cannot be written: reported, and the file it would
// have replaced is as it was.
TEST(FileFaults, ConfigurationThatCannotBeWrittenKeepsTheOldOne) {
  QZ_NEEDS_POSIX("/dev/full and /dev/null");
  Rig rig;
  Engine& e = rig.e;
  // A device under the name is written through, not replaced. Reached by a
  // link, so that a faulty write could only replace the link, never the device.
  const std::string full = rig.dir.file("full"), null = rig.dir.file("null");
  fs::create_symlink("/dev/full", full);
  fs::create_symlink("/dev/null", null);
  const Status onFull = WriteConfiguration(e.settings, e.deck, full);
  EXPECT_FALSE(onFull);
  EXPECT_EQ(onFull.error.code, ENOSPC);
  EXPECT_EQ(onFull.error.path, full);
  EXPECT_TRUE(WriteConfiguration(e.settings, e.deck, null));
  for (const std::string& link : {full, null}) {
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_TRUE(fs::is_character_file(link)) << link;
    fs::remove(link);
  }
  EXPECT_FALSE(fs::exists("/dev/full.new"));

  // A disk that fills up while the new file is written.
  const std::string old = "rq_mt = 1\r\n";
  WriteFile(e.paths.config, old);
  e.settings.deleteSpaces = 1;
  Status filled;
  {
    QZ_NEEDS_POSIX("a file size limit");
    const DiskFullAfter limit(100);
    filled = WriteConfiguration(e.settings, e.deck, e.paths.config);
  }
  EXPECT_FALSE(filled);
  EXPECT_EQ(filled.error.code, EFBIG);
  EXPECT_EQ(filled.error.path, e.paths.config);
  EXPECT_EQ(ReadFile(e.paths.config), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(rig.dir.path()), fs::directory_iterator()), 1)
      << "no new file left beside it";

  // Once there is room it is written whole.
  ASSERT_TRUE(WriteConfiguration(e.settings, e.deck, e.paths.config));
  EXPECT_EQ(ReadFile(e.paths.config), ConfigurationText(e.settings, e.deck));

  // qzc.cfg a directory: read, it changes no setting; written, it is refused
  // and what the directory holds stays.
  fs::remove(e.paths.config);
  fs::create_directory(e.paths.config);
  WriteFile(e.paths.config + "/kept", "x");
  const Settings before = e.settings;
  const ConfigOutcome read = e.ReadConfiguration(e.paths.config);
  EXPECT_FALSE(read.io);
  EXPECT_EQ(read.io.error.code, EISDIR);
  EXPECT_TRUE(e.settings == before);
  const Status onDirectory = WriteConfiguration(e.settings, e.deck, e.paths.config);
  EXPECT_EQ(onDirectory.error.code, EISDIR);
  EXPECT_EQ(ReadFile(e.paths.config + "/kept"), "x");
}

// A disk that fills up while the variants are built: the Run stops before it
// draws; with room again, the next Run builds them.
TEST(FileFaults, FullDiskUnderTheVariantsStopsTheRun) {
  Rig rig;
  Engine& e = rig.e;
  rig.RunUntil(2);
  const std::vector<Text> all = Content(e.allResults);
  rig.SetTask("** 6п ** 7п ** ");
  const int64_t cn = e.run.CN;
  {
    QZ_NEEDS_POSIX("a file size limit");
    const DiskFullAfter limit(1000);  // 26 of the 630 lines
    rig.Tick();
  }
  EXPECT_FALSE(e.run.RunOn());
  EXPECT_FALSE(e.run.variantsReady);
  EXPECT_EQ(e.run.CN, cn);
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0].path, e.paths.variants);
  EXPECT_EQ(rig.errors[0].code, EFBIG);
  EXPECT_EQ(Content(e.allResults), all);

  rig.RunUntil(4);
  EXPECT_TRUE(e.run.RunOn());
  EXPECT_EQ(e.variants.variantCount, 630);
  EXPECT_EQ(rig.errors.size(), 1u);
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// A whole job on one command line: settings given with --set, read as the
// configuration file's lines are, and --db-filtered storing only the results
// that pass the filter.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "batch_process.h"
#include "config.h"
#include "results_db.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::FilesIn;
using test::QueryInt;
using test::QueryRows;
using test::ReadFile;
using test::Rows;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// The settings --set gives are read after the file, with its rules: keys in
// any case, blanks around the value, the letters of the terminal's UTF-8.
TEST(JobOptions, SetReadsItsSettingsAfterTheFile) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), "rq_lf = 0\r\nlf_t = 9\r\nrn_t = 777\r\n");
  const auto done = RunBatch(dir.path(), {"--set", "RQ_LF=1", "--set", "lf_t = 3 ", "--set", "Valencies=789XВДКТ",
                                          "--set", "lf_t=4", "--write-config", "out.cfg"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  Engine expected;
  ASSERT_TRUE(
      expected.ReadConfigurationText("rq_lf = 1\r\nlf_t = 4\r\nrn_t = 777\r\nValencies = 789X\xC2\xC4\xCA\xD2\r\n").io);
  expected.settings.smFilterOn = 0;  // the filter dialog's rule: no SM pattern, no SM test
  EXPECT_EQ(ReadFile(dir.file("out.cfg")), ConfigurationText(expected.settings, expected.deck));
  EXPECT_EQ(expected.deck.deckSize, 32);
  EXPECT_EQ(ReadFile(dir.file("qzc.cfg")), "rq_lf = 0\r\nlf_t = 9\r\nrn_t = 777\r\n");
}

// An unknown key or a value the file would not take whole stops the program
// before anything is written, with exit status 2 and the reason.
TEST(JobOptions, SetRefusesUnknownKeysAndBadValues) {
  const struct {
    const char* setting;
    const char* message;
  } cases[] = {
      {"rq_lf=yes", "--set rq_lf=yes: rq_lf takes 0 or 1, not 'yes'"},
      {"lf_t=3a", "--set lf_t=3a: lf_t: '3A' is not a valid integer value"},
      {"sd_t=99999999999", "sd_t: '99999999999' is not a valid integer value"},
      {"lf=3", "--set lf=3: the configuration file has no key 'lf'; its keys are Valencies Defs V2L"},
      {"rq_lf", "--set rq_lf: a setting is given as KEY=VALUE, such as rq_lf=1"},
      {"=1", "a setting is given as KEY=VALUE"},
      {"rq_lf= ", "--set rq_lf= : rq_lf is given no value"},
      {"Defs=FR", "Defs takes RU or EN, not 'FR'"},
      {"rq_ms=3", "rq_ms takes 0, 1 or 2, not '3'"},
      {"RV=Some", "RV takes One or Many, not 'Some'"},
      {"GM=Guided", "GM takes Random or Directed, not 'Guided'"},
      {"sm1=0130", "sm1 takes a cell (0, 1 or 2) for each rank, not '0130'"},
      {"hb=1111111", "hb takes six lines, each 0 or 1, not '1111111'"},
      {"V2L=7", "V2L takes a line (1 to 6, A to F, or -) for each rank, not '7'"},
      {"Valencies=6789XJQKAВ", "Valencies mixes the face letters of both notations"},
      {"Valencies=6789Z", "Valencies takes rank letters only, not '6789Z'"},
      {"lf_t=260", "--set lf_t=260: lf_t: '260' is not a whole number from 0 to 255"},
      {"lf_t=-1", "--set lf_t=-1: lf_t: '-1' is not a whole number from 0 to 255"},
      {"GM=\x01", "GM takes no control characters"},
      {"GM=x\nsm1 = 1\nrq_sms = 1", "GM takes no control characters"},
      {"rn_t=7\r", "rn_t takes no control characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    TempDir dir;
    const auto done = RunBatch(dir.path(), {"--task", "** ", "--ticks", "1", "--set", "rq_asa=1", "--set", c.setting});
    EXPECT_EQ(done.exitCode, 2);
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    EXPECT_TRUE(FilesIn(dir.path()).empty());
  }
}

// Each setting stands alone: a generation mode given with the others leaves
// them as they are given.
TEST(JobOptions, GmCancelsNothing) {
  TempDir dir;
  const auto done = RunBatch(dir.path(), {"--set", "GM=Directed", "--set", "rq_lf=1", "--set", "rq_asf=0", "--set",
                                          "lf_t=255", "--write-config", "out.cfg"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::string written = ReadFile(dir.file("out.cfg"));
  for (const char* line : {"GM = Directed\r\n", "rq_lf = 1\r\n", "rq_asf = 0\r\n", "lf_t = 255\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}

// A task that holds a card twice is refused before anything is written,
// naming the card: its chains would fit another task than the one given.
TEST(JobOptions, ATaskHoldingACardTwiceIsRefused) {
  for (const char* task : {"6п ** 6п 7п ", "6s ** 7s 6s "}) {
    SCOPED_TRACE(task);
    TempDir dir;
    const auto done = RunBatch(dir.path(), {"--task", task, "--ticks", "3", "--set", "rq_asa=1"});
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find("the task holds the card 6п twice"), std::string::npos) << done.err;
    EXPECT_TRUE(FilesIn(dir.path()).empty());
  }
}

// The results a log holds: its head lines.
int64_t Results(const std::string& log) {
  int64_t n = 0;
  for (const std::string_view line : test::BlockLines(log)) n += !line.empty() && std::isdigit(uint8_t(line[0]));
  return n;
}

// A whole job in one line: the filter set with --set, and only the results
// that pass it in the database, exactly the blocks of resultsf.log, while the
// runs row counts every result of the run.
TEST(JobOptions, DbFilteredStoresOnlyWhatPassesAndCountsEverything) {
  TempDir dir;
  const auto done =
      RunBatch(dir.path(), {"--task", "** ",      "--threads", "2",       "--seed",        "3",     "--results",
                            "3000",   "--set",    "rq_lf=1",   "--set",   "lf_t=7",        "--set", "rq_asa=1",
                            "--set",  "rq_asf=1", "--db",      "hits.db", "--db-filtered", "-q"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const std::string db = dir.file("hits.db");
  const std::string all = ReadFile(dir.file("results.log"));
  const std::string filtered = ReadFile(dir.file("resultsf.log"));
  std::string stored;
  for (const auto& row : QueryRows(db, "SELECT block FROM results ORDER BY id", 1)) stored += row[0];
  EXPECT_EQ(stored, filtered);
  const int64_t passed = QueryInt(db, "SELECT count(*) FROM results");
  EXPECT_GT(passed, 0);
  EXPECT_LT(passed * 20, 3000);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results WHERE filtered = 0 OR lf > 7"), 0);
  EXPECT_EQ(QueryRows(db, "SELECT results, filtered FROM runs", 2),
            (Rows{{std::to_string(Results(all)), std::to_string(passed)}}));
  EXPECT_GE(Results(all), 3000);
}

// --db-filtered belongs to a run's --db: without it, or with an import or a
// merge, the command line is refused.
TEST(JobOptions, DbFilteredNeedsARunWithADatabase) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--task", "** ", "--ticks", "1", "--db-filtered"}, "--db-filtered requires --db"},
      {{"--import", "results.log", "--db", "r.db", "--db-filtered"}, "--db-filtered excludes --import"},
      {{"--merge", "a.db", "--db", "r.db", "--db-filtered"}, "--db-filtered excludes --merge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    const auto done = RunBatch(dir.path(), c.args);
    EXPECT_EQ(done.exitCode, 2);
    EXPECT_NE(done.err.find(c.message), std::string::npos) << done.err;
    EXPECT_TRUE(FilesIn(dir.path()).empty());
  }
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch with the results database: every result stored as the logs hold
// it, with the fields its analysis gives; a log imported back; parts merged;
// the GNU parallel recipe of the user guide; a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "batch_process.h"
#include "config.h"
#include "results_db.h"
#include "results_store.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The pattern search: results with the longer head line.
constexpr char kSearchConfig[] = "rq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\nrq_asa = 0\r\nrq_asf = 0\r\n";

// Marks in the chain line, and no blanks between its cards.
constexpr char kMarksConfig[] = "rq_asa = 0\r\nrq_asf = 0\r\nrq_mt = 1\r\nrq_ms = 2\r\nrq_ds = 1\r\n";

// The blocks of `sql` (a query of blobs) one after the other, as a log holds them.
std::string Blocks(const std::string& db, const std::string& sql) {
  std::string all;
  for (const auto& row : QueryRows(db, sql, 1)) all += row[0];
  return all;
}

// An engine with the settings of the run in `dir`.
void ReadSettings(Engine& e, const TempDir& dir) { ASSERT_TRUE(e.ReadConfiguration(dir.file("qzc.cfg")).io); }

std::string Utf8Cards(const std::string& chainLine) {
  std::string cards;
  for (const char c : chainLine)
    if (std::string_view(" <>[]!").find(c) == std::string_view::npos) cards += c;
  std::string spaced;
  for (size_t k = 0; k + 1 < cards.size(); k += 2) spaced += (k ? " " : "") + cards.substr(k, 2);
  return Cp1251ToUtf8(spaced);
}

// The columns of each stored result against what its block shows.
void ExpectFieldsShowInTheBlock(const std::string& db, Engine& e) {
  const auto rows = QueryRows(db,
                              "SELECT number, search_count, permutation, search_number, chain, lf, transits, f, "
                              "h_1, h_2, h_3, h_4, lines_1, lines_2, lines_3, lines_4, h2_1, h2_2, h2_3, h2_4, "
                              "lines2_1, lines2_2, lines2_3, lines2_4, hb, hb2, p_1, p_2, p_3, p_4, block "
                              "FROM results ORDER BY id",
                              31);
  ASSERT_FALSE(rows.empty());
  const std::regex head(R"(^(\d+)(?: \((\d+)-(\d+)-(\d+)\))?\.$)");
  const std::regex hexagram(R"(H(2?)\(.\)=#(\d+)  \(([01]{6})\))");
  const std::regex balance(R"(HB(2?):\(([^)]*)\))");
  const std::regex weights(
      R"(P2?\(.,.,.,.\) = \{([0-9.]+), ([0-9.]+), ([0-9.]+), ([0-9.]+)\};   F\((\d+)\)=([0-9:]*))");
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    const auto& row = rows[r];
    const std::string& block = row[30];
    ASSERT_TRUE(test::ReanalysesToItself(e, block));
    const auto lines = test::BlockLines(block);
    std::smatch m;
    const std::string first(lines[0]);
    ASSERT_TRUE(std::regex_match(first, m, head));
    EXPECT_EQ(row[0], m[1].str());
    EXPECT_EQ(row[1], m[2].matched ? m[2].str() : "NULL");
    EXPECT_EQ(row[2], m[3].matched ? m[3].str() : "NULL");
    EXPECT_EQ(row[3], m[4].matched ? m[4].str() : "NULL");
    EXPECT_EQ(row[4], Utf8Cards(std::string(lines[1])));
    std::string numbers[2][4], pictures[2][4], marks[2];
    for (auto& n : numbers) std::fill(std::begin(n), std::end(n), "NULL");
    for (auto& p : pictures) std::fill(std::begin(p), std::end(p), "NULL");
    marks[0] = marks[1] = "NULL";
    for (size_t k = 2; k < lines.size(); ++k) {
      const std::string line(lines[k]);
      int suit = 0;
      for (auto it = std::sregex_iterator(line.begin(), line.end(), hexagram); it != std::sregex_iterator(); ++it) {
        const int set = (*it)[1].length() ? 1 : 0;
        numbers[set][suit] = (*it)[2].str();
        pictures[set][suit++] = (*it)[3].str();
      }
      if (std::regex_search(line, m, balance)) marks[m[1].length() ? 1 : 0] = m[2].str();
      if (std::regex_search(line, m, weights)) {
        for (int s = 0; s < 4; ++s)
          EXPECT_LE(std::abs(std::stod(row[26 + size_t(s)]) * 100 - std::stod(m[1 + s].str()) * 100), 0.5 + 1e-9);
        EXPECT_EQ(row[5], m[5].str());
        EXPECT_EQ(row[6], m[5].str());
        EXPECT_EQ(row[7], m[6].str());
      }
    }
    for (size_t s = 0; s < 4; ++s) {
      EXPECT_EQ(row[8 + s], numbers[0][s]);
      EXPECT_EQ(row[12 + s], pictures[0][s]);
      EXPECT_EQ(row[16 + s], numbers[1][s]);
      EXPECT_EQ(row[20 + s], pictures[1][s]);
    }
    EXPECT_EQ(row[24], marks[0]);
    EXPECT_EQ(row[25], marks[1]);
  }
}

struct StoreCase {
  const char* name;
  const char* config;
  const char* threads;
  const char* results;
};

// Every result of a run, as results.log and resultsf.log hold them, with the
// run's row and the fields of each result.
TEST(ResultsDatabase, StoresEveryResultAsTheLogsHoldIt) {
  for (const StoreCase& c : {StoreCase{"plain, one engine", kPlainConfig, "1", "3000"},
                             StoreCase{"plain, two engines", kPlainConfig, "2", "3000"},
                             StoreCase{"pattern search", kSearchConfig, "2", "20000"},
                             StoreCase{"marks, no blanks", kMarksConfig, "1", "2000"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), c.config);
    const auto done =
        test::RunBatch(dir.path(), {"--task", "** ", "--threads", c.threads, "--results", c.results, "--seed", "41",
                                    "--all", "all.log", "--filtered", "f.log", "--db", "r.db", "-q"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    const std::string db = dir.file("r.db");
    EXPECT_EQ(Blocks(db, "SELECT block FROM results ORDER BY id"), ReadFile(dir.file("all.log")));
    EXPECT_EQ(Blocks(db, "SELECT block FROM results WHERE filtered = 1 ORDER BY id"), ReadFile(dir.file("f.log")));
    EXPECT_GE(QueryInt(db, "SELECT count(*) FROM results"), std::atoll(c.results));
    if (c.config == kPlainConfig) {
      EXPECT_GT(QueryInt(db, "SELECT count(*) FROM results WHERE filtered = 0"), 0);
    }
    EXPECT_EQ(QueryInt(db, "PRAGMA user_version"), store::kSchemaVersion);
    EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (std::vector<std::vector<std::string>>{{"ok"}}));
    const auto run = QueryRows(db,
                               "SELECT count(*), seed, threads, task, results = (SELECT count(*) FROM results), "
                               "filtered = (SELECT count(*) FROM results WHERE filtered = 1), ended IS NOT NULL, "
                               "ticks > 0, tries > 0, program, settings FROM runs",
                               11);
    ASSERT_EQ(run.size(), 1U);
    const std::vector<std::string> expected = {"1", "41", c.threads, "**", "1", "1", "1", "1", "1"};
    EXPECT_EQ(std::vector<std::string>(run[0].begin(), run[0].begin() + 9), expected);
    EXPECT_EQ(run[0][9].rfind("qzc-batch ", 0), 0U) << run[0][9];
    // The settings as qzc.cfg would hold them: 23 lines, the run's own switches.
    const std::string& settings = run[0][10];
    EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'), 23);
    EXPECT_NE(settings.find("rq_asa = 1\r\n"), std::string::npos);
    Engine e;
    ReadSettings(e, dir);
    ExpectFieldsShowInTheBlock(db, e);
    if (c.config == kSearchConfig) {
      EXPECT_GT(QueryInt(db, "SELECT count(*) FROM results WHERE permutation > 0"), 0);
    }
  }
}

// The hexagrams view answers the user guide's question by suit letter.
TEST(ResultsDatabase, HexagramsViewNamesTheSuits) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "500", "--db", "r.db", "-q"})
                .exitCode,
            0);
  const std::string db = dir.file("r.db");
  const int64_t total = QueryInt(db, "SELECT count(*) FROM results");
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM hexagrams"), 4 * total);
  // The first suit in use (spades, "п" in the default letters) is column 1.
  EXPECT_EQ(QueryInt(db,
                     "SELECT count(*) FROM hexagrams x JOIN results r ON r.id = x.result_id "
                     "WHERE x.suit = 'п' AND x.h = r.h_1 AND x.position = 1"),
            total);
}

// A log read back: the same rows as the run stored; blocks that are not what
// their chain gives are named by their place and skipped.
TEST(ResultsDatabase, ImportReadsALogBackAndSkipsBlocksThatDoNotMatch) {
  for (const char* config : {kPlainConfig, kSearchConfig}) {
    SCOPED_TRACE(config);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), config);
    ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "400", "--all", "all.log",
                                          "--db", "run.db", "-q"})
                  .exitCode,
              0);
    const auto imported = test::RunBatch(dir.path(), {"--import", "all.log", "--db", "in.db"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const std::string columns =
        "SELECT number, search_count, permutation, search_number, chain, lf, transits, f, h_1, h_2, h_3, h_4, "
        "lines_1, lines2_4, hb, hb2, p_1, p_4, filtered, rejected_by, block FROM results ORDER BY id";
    EXPECT_EQ(QueryRows(dir.file("in.db"), columns, 21), QueryRows(dir.file("run.db"), columns, 21));
    const int64_t blocks = QueryInt(dir.file("in.db"), "SELECT count(*) FROM results");
    EXPECT_NE(imported.out.find("imported " + std::to_string(blocks) + " of " + std::to_string(blocks)),
              std::string::npos)
        << imported.out;
    EXPECT_EQ(QueryInt(dir.file("in.db"), "SELECT results FROM runs"), blocks);

    // Block 2 with another hexagram number, block 4 with a card twice, LF line ends.
    std::string log = ReadFile(dir.file("all.log"));
    std::vector<size_t> heads;
    for (size_t at = 0; at < log.size(); at = log.find("\r\n", at) + 2)
      if (std::isdigit(uint8_t(log[at]))) heads.push_back(at);
    ASSERT_GT(heads.size(), 5U);
    const size_t hash = log.find("=#", heads[1]);
    ASSERT_LT(hash, heads[2]);
    log.insert(hash + 2, "6");
    const size_t chainLine = log.find("\r\n", heads[3]) + 2 + 3;
    log[chainLine + 3] = log[chainLine];
    log[chainLine + 4] = log[chainLine + 1];
    log = std::regex_replace(log, std::regex("\r\n"), "\n");
    WriteFile(dir.file("edited.log"), log);
    const auto edited = test::RunBatch(dir.path(), {"--import", "edited.log", "--db", "edited.db"});
    EXPECT_EQ(edited.exitCode, 1);
    EXPECT_NE(edited.err.find("block 2 ("), std::string::npos) << edited.err;
    EXPECT_NE(edited.err.find("block 4 ("), std::string::npos) << edited.err;
    EXPECT_NE(edited.err.find("2 blocks were skipped, not imported"), std::string::npos) << edited.err;
    auto kept = QueryRows(dir.file("in.db"), "SELECT block FROM results ORDER BY id", 1);
    kept.erase(kept.begin() + 3);
    kept.erase(kept.begin() + 1);
    EXPECT_EQ(QueryRows(dir.file("edited.db"), "SELECT block FROM results ORDER BY id", 1), kept);
  }
}

// A crafted log cannot drive the terminal: the head line of a block that is
// skipped is shown with its control characters escaped.
TEST(ResultsDatabase, ImportShowsSkippedHeadLinesEscaped) {
  TempDir dir;
  WriteFile(dir.file("crafted.log"), "1\x1b]0;owned\x07\x1b[2J.\r\n   6п 7п\r\n");
  const auto imported = test::RunBatch(dir.path(), {"--import", "crafted.log", "--db", "in.db"});
  EXPECT_EQ(imported.exitCode, 1);
  EXPECT_NE(imported.err.find("block 1 (1\\x1B]0;owned\\x07\\x1B[2J.) skipped"), std::string::npos) << imported.err;
  EXPECT_EQ(imported.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(imported.err.find('\x07'), std::string::npos);
}

// Two parts merged keep their runs apart: seeds, settings, numbering.
TEST(ResultsDatabase, MergeCopiesRunsUnderNewIds) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  for (const char* seed : {"1", "2"})
    ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "300", "--seed", seed, "--db",
                                          std::string("p") + seed + ".db", "-q"})
                  .exitCode,
              0);
  const auto merged = test::RunBatch(dir.path(), {"--merge", "p1.db", "p2.db", "--db", "all.db"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  const std::string all = dir.file("all.db");
  EXPECT_EQ(QueryRows(all, "SELECT id, seed FROM runs ORDER BY id", 2),
            (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "2"}}));
  const std::string part2 = "SELECT number, chain, block FROM results ORDER BY id";
  EXPECT_EQ(QueryRows(all, "SELECT number, chain, block FROM results WHERE run_id = 2 ORDER BY id", 3),
            QueryRows(dir.file("p2.db"), part2, 3));
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM results"),
            QueryInt(dir.file("p1.db"), "SELECT count(*) FROM results") +
                QueryInt(dir.file("p2.db"), "SELECT count(*) FROM results"));
  EXPECT_EQ(
      QueryInt(all, "SELECT count(*) FROM runs r WHERE results <> (SELECT count(*) FROM results WHERE run_id = r.id)"),
      0);

  // Refused: into itself (under another name too) before anything is
  // merged (exit status 2), a file that is no database (exit status 1);
  // nothing is copied by a refused merge, not even the part before.
  ASSERT_EQ(test::RunBatch(dir.path(),
                           {"--task", "** ", "--threads", "1", "--results", "30", "--seed", "3", "--db", "p3.db", "-q"})
                .exitCode,
            0);
  const bool linked = test::MakeSymlinkWherePossible(all, dir.file("link.db"));
  WriteFile(dir.file("text.db"), "no database\n");
  const struct {
    const char* part;
    int exitCode;
    const char* message;
  } refusals[] = {
      {"all.db", 2, "--db and --merge name the same file all.db"},
      {"link.db", 2, "--db and --merge name the same file: all.db and link.db"},
      {"text.db", 1, "cannot merge text.db"},
      {"missing.db", 1, "cannot merge missing.db"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.part);
    if (!linked && std::string(r.part) == "link.db") continue;  // no symbolic links here (Wine)
    const auto refused = test::RunBatch(dir.path(), {"--merge", "p3.db", r.part, "--db", "all.db"});
    EXPECT_EQ(refused.exitCode, r.exitCode);
    EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
  }
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM runs"), 2);
}

// The user guide's recipe on one machine: GNU parallel runs one qzc-batch per
// seed, each into its own database; the parts are merged; a seed run alone
// again gives the results of its part.
TEST(ResultsDatabase, GnuParallelRecipeRunsMergesAndRepeats) {
  if (std::system("command -v parallel > /dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), kPlainConfig);
  const std::string command = "cd '" + dir.path().string() + "' && parallel --will-cite --halt now,fail=1 -j2 '" +
                              QZ_BATCH_EXE +
                              "' --task \"'** '\" --threads 1 --results 400 --seed {} --db part-{}.db -q ::: 11 12";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto merged = test::RunBatch(dir.path(), {"--merge", "part-11.db", "part-12.db", "--db", "all.db"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  const std::string all = dir.file("all.db");
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM runs"), 2);
  EXPECT_EQ(QueryInt(all, "SELECT count(*) FROM results"),
            QueryInt(dir.file("part-11.db"), "SELECT count(*) FROM results") +
                QueryInt(dir.file("part-12.db"), "SELECT count(*) FROM results"));
  EXPECT_GE(QueryInt(all, "SELECT min(results) FROM runs"), 400);

  ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "400", "--seed", "12", "--db",
                                        "again.db", "-q"})
                .exitCode,
            0);
  const auto again = QueryRows(dir.file("again.db"), "SELECT block FROM results ORDER BY id", 1);
  EXPECT_EQ(
      QueryRows(all, "SELECT block FROM results WHERE run_id = (SELECT id FROM runs WHERE seed = '12') ORDER BY id", 1),
      again);
  EXPECT_NE(
      QueryRows(all, "SELECT block FROM results WHERE run_id = (SELECT id FROM runs WHERE seed = '11') ORDER BY id", 1),
      again);
}

// A disk that fills up under the database: one message naming it, the run
// ends with a failure, and the file opens with every committed batch whole.
TEST(ResultsDatabase, FullDiskEndsTheRunWithOneMessage) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    std::unique_ptr<test::BatchProcess> run;
    {
      // Far more results than 24 MB hold: the disk fills whatever the pace,
      // and after one batch at least (16384 results at most, some 8 MB).
      QZ_NEEDS_POSIX("a file size limit");
      const test::DiskFullAfter limit(24000000);
      run = std::make_unique<test::BatchProcess>(
          dir.path(), std::vector<std::string>{"--task", "** ", "--threads", threads, "--results", "100000000", "--db",
                                               "r.db", "-q"});
    }
    const auto done = run->WaitUpTo(std::chrono::minutes(10));
    EXPECT_FALSE(done.hung);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_EQ(done.err.rfind("qzc-batch: results database r.db: ", 0), 0U) << done.err;
    EXPECT_NE(done.err.find("disk"), std::string::npos) << done.err;
    EXPECT_EQ(std::count(done.err.begin(), done.err.end(), '\n'), 1) << done.err;
    const std::string db = dir.file("r.db");
    EXPECT_EQ(test::QueryRows(db, "PRAGMA integrity_check", 1), (std::vector<std::vector<std::string>>{{"ok"}}));
    const int64_t stored = QueryInt(db, "SELECT count(*) FROM results");
    EXPECT_GT(stored, 0);
    EXPECT_EQ(QueryInt(db, "SELECT results FROM runs"), stored);
    Engine e;
    ReadSettings(e, dir);
    for (const auto& row : QueryRows(db, "SELECT block FROM results", 1))
      ASSERT_TRUE(test::ReanalysesToItself(e, row[0]));
  }
}

// Checkpoints keep up with a run: the database file grows while the run goes
// on, long before the log would reach the 10000 pages (160 MB) at which
// SQLite makes one by itself. The run, stopped, ends whole.
TEST(ResultsDatabase, CheckpointsFollowTheRunAndBoundTheLog) {
  TempDir dir;
  WriteFile(dir.file("qzc.cfg"), "rq_asa = 0\r\nrq_asf = 0\r\nsd_t = 10\r\n");
  // A run far longer than it takes to store 48 MB; it is stopped once it has.
  test::BatchProcess run(dir.path(),
                         {"--task", "** ", "--threads", "1", "--results", "100000000", "--db", "r.db", "-q"});
  auto size = [](const std::string& file) {
    std::error_code error;
    const uintmax_t bytes = fs::file_size(file, error);
    return error ? uintmax_t(0) : bytes;
  };
  constexpr uintmax_t kMegabyte = 1 << 20;
  uintmax_t database = 0, largestLog = 0;
  // A limit far beyond what storing 48 MB takes on a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
  while (database < 48 * kMegabyte && std::chrono::steady_clock::now() < deadline) {
    largestLog = std::max(largestLog, size(dir.file("r.db-wal")));
    database = size(dir.file("r.db"));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.Interrupt();
  const auto done = run.WaitUpTo(std::chrono::minutes(10));
  // Stopped before its --results: interrupted.
  ASSERT_EQ(done.exitCode, 3) << done.err;
  EXPECT_GE(database, 48 * kMegabyte);
  EXPECT_LT(largestLog, 160 * kMegabyte);
  EXPECT_FALSE(fs::exists(dir.file("r.db-wal")));  // the last connection to close checks the log in whole
  const std::string db = dir.file("r.db");
  EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check", 1), (std::vector<std::vector<std::string>>{{"ok"}}));
  EXPECT_EQ(QueryInt(db, "SELECT results FROM runs"), QueryInt(db, "SELECT count(*) FROM results"));
}

// The store refuses what is not its own database, and takes names literally.
TEST(ResultsDatabase, OpenRefusesOtherFilesAndReadsNoUri) {
  TempDir dir;
  {
    store::Database other;
    ASSERT_TRUE(other.Open(dir.file("other.db"), true));
    ASSERT_TRUE(other.Exec("CREATE TABLE t (x); PRAGMA user_version = 7"));
  }
  WriteFile(dir.file("text.db"), std::string(5000, 'x'));
  for (const char* name : {"other.db", "text.db", "."}) {
    SCOPED_TRACE(name);
    store::ResultsStore s;
    const Status opened = s.Open(dir.file(name));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(s.isOpen());
  }
  EXPECT_EQ(ReadFile(dir.file("text.db")), std::string(5000, 'x'));
  // "file:x.db?mode=memory" is a file of that very name in the working
  // directory. Windows allows neither ':' nor '?' in a name: there the open
  // fails, and no database in memory stands in for the file.
  const auto previous = fs::current_path();
  fs::current_path(dir.path());
  bool opened = false;
  {
    store::ResultsStore s;
    opened = bool(s.Open("file:x.db?mode=memory"));
  }
  fs::current_path(previous);
#ifdef _WIN32
  EXPECT_FALSE(opened);
#else
  EXPECT_TRUE(opened);
  EXPECT_TRUE(fs::exists(dir.file("file:x.db?mode=memory")));
#endif
}

}  // namespace
}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Every query the user guide gives for the sqlite3 shell runs as written
// against a database the batch runner made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "batch_process.h"
#include "results_db.h"

namespace qz {
namespace {

using test::TempDir;

struct Query {
  std::string database;
  std::string sql;
};

// Each `sqlite3 FILE "SQL"` of the guide.
std::vector<Query> GuideQueries() {
  const std::string guide = test::ReadFile(std::string(QZ_SOURCE_DIR) + "/docs/user-guide.md");
  const std::regex command(R"re(sqlite3 (\S+) "([^"]*)")re");
  std::vector<Query> queries;
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), command); it != std::sregex_iterator(); ++it)
    queries.push_back({(*it)[1].str(), (*it)[2].str()});
  return queries;
}

TEST(GuideQueries, EveryQueryOfTheUserGuideRuns) {
  if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "the sqlite3 shell is not installed";
  const std::vector<Query> queries = GuideQueries();
  ASSERT_GE(queries.size(), 12U);
  TempDir dir;
  test::WriteFile(dir.file("qzc.cfg"), "rq_asa = 0\r\nrq_asf = 0\r\nrq_lf = 1\r\nlf_t = 12\r\nrq_hb = 1\r\n");
  // Two runs, so that a query by run or by seed has more than one to tell apart.
  for (const char* seed : {"2024", "7"}) {
    const auto done = test::RunBatch(dir.path(), {"--task", "6п 7п ** ", "--threads", "1", "--seed", seed,
                                                  "--first-tick", "0", "--ticks", "300", "--db", "results.db", "-q"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
  }
  ASSERT_GT(test::QueryInt(dir.file("results.db"), "SELECT count(*) FROM results WHERE filtered = 0"), 0);
  std::set<std::string> databases;
  for (const Query& q : queries) databases.insert(q.database);
  for (const std::string& name : databases)
    if (name != "results.db") std::filesystem::copy_file(dir.file("results.db"), dir.file(name));
  for (const Query& q : queries) {
    SCOPED_TRACE(q.sql);
    const std::string out = dir.file("out.txt");
    const std::string command =
        "cd '" + dir.path().string() + "' && sqlite3 -bail " + q.database + " \"" + q.sql + "\" > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadFile(out);
    EXPECT_EQ(test::ReadFile(out).find("Error"), std::string::npos) << test::ReadFile(out);
  }
}

}  // namespace
}  // namespace qz

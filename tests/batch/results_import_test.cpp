// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a log that can be trusted: every block that is not imported is
// counted and named (a cut tail with its place and size), the same log is
// imported once, and an import stopped half-way keeps whole batches.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <regex>

#include "batch_process.h"
#include "config.h"
#include "log_import.h"
#include "results_db.h"
#include "run_identity.h"

namespace qz {
namespace {

using test::kPlainConfig;
using test::QueryInt;
using test::QueryRows;
using test::ReadFile;
using test::Rows;
using test::TempDir;
using test::WriteFile;

// A directory holding all.log, the 200 results of a run.
class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.file("qzc.cfg"), kPlainConfig);
    ASSERT_EQ(test::RunBatch(dir.path(), {"--task", "** ", "--threads", "1", "--results", "200", "--seed", "5", "--all",
                                          "all.log", "-q"})
                  .exitCode,
              0);
    log = ReadFile(dir.file("all.log"));
    for (size_t at = 0; at < log.size(); at = log.find("\r\n", at) + 2)
      if (std::isdigit(uint8_t(log[at]))) heads.push_back(at);
    ASSERT_GE(heads.size(), 200U);
  }
  test::Finished Run(const std::string& content, const std::string& db = "in.db") {
    WriteFile(dir.file("edited.log"), content);
    return test::RunBatch(dir.path(), {"--import", "edited.log", "--db", db});
  }

  TempDir dir;
  std::string log;
  std::vector<size_t> heads;  // where each block begins
};

struct Damage {
  const char* name;
  std::function<std::string(const std::string& log, const std::vector<size_t>& heads)> make;
  int64_t place;    // the block named
  const char* why;  // a part of the reason given
  int64_t stored;   // of the whole blocks of the log
};

// Each block that is not imported is counted, and named with its place.
TEST_F(Import, EveryBlockNotImportedIsCountedAndNamed) {
  const auto blocks = int64_t(heads.size());
  const Damage cases[] = {
      {"a byte order mark before block 1", [](const std::string& l, auto&) { return "\xEF\xBB\xBF" + l; }, 1,
       "byte order mark", blocks - 1},
      {"a head line \"-5.\"",
       [](const std::string& l, const std::vector<size_t>& h) {
         return l.substr(0, h[2]) + "-5." + l.substr(l.find("\r\n", h[2]));
       },
       3, "no head line", blocks - 1},
      {"a head line \"N3.\" of a block more",
       [](const std::string& l, const std::vector<size_t>& h) {
         return l.substr(0, h[1]) + "N3." + l.substr(l.find("\r\n", h[1]), h[2] - l.find("\r\n", h[1])) +
                l.substr(h[1]);
       },
       2, "no head line", blocks},
      {"indented lines without a head line",
       [](const std::string& l, const std::vector<size_t>& h) { return l.substr(l.find("\r\n", h[0]) + 2); }, 1,
       "no head line", blocks - 1},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string db = std::string("d") + std::to_string(&c - cases) + ".db";
    const auto done = Run(c.make(log, heads), db);
    EXPECT_EQ(done.exitCode, 1);
    EXPECT_NE(done.err.find("block " + std::to_string(c.place) + " ("), std::string::npos) << done.err;
    EXPECT_NE(done.err.find(c.why), std::string::npos) << done.err;
    EXPECT_NE(done.err.find("1 block was skipped, not imported"), std::string::npos) << done.err;
    EXPECT_EQ(QueryInt(dir.file(db), "SELECT count(*) FROM results"), c.stored);
    const int64_t read = c.stored + 1;
    EXPECT_NE(done.out.find("imported " + std::to_string(c.stored) + " of " + std::to_string(read) + " results"),
              std::string::npos)
        << done.out;
  }
}

// A log whose last block was cut (a run killed while writing it): its whole
// blocks are imported, and the cut is named with its place and size.
TEST_F(Import, ACutTailIsNamedAndTheWholeBlocksImported) {
  for (const size_t cut : {size_t(1), size_t(30), log.size() - heads.back() - 1}) {
    SCOPED_TRACE(cut);
    const std::string content = log.substr(0, log.size() - cut);
    const auto done = Run(content, "cut" + std::to_string(cut) + ".db");
    EXPECT_EQ(done.exitCode, 1);
    const std::string named = "block " + std::to_string(heads.size()) + " (";
    EXPECT_NE(done.err.find(named), std::string::npos) << done.err;
    const std::string size = std::to_string(content.size() - heads.back()) + " bytes from offset " +
                             std::to_string(heads.back()) + " are not a whole block";
    EXPECT_NE(done.err.find(size), std::string::npos) << done.err;
    EXPECT_EQ(QueryInt(dir.file("cut" + std::to_string(cut) + ".db"), "SELECT count(*) FROM results"),
              int64_t(heads.size()) - 1);
  }
}

// The same log imported again under the same settings is the same run: it is
// not stored twice. An import that did not end is replaced by the next one.
TEST_F(Import, TheSameLogIsImportedOnce) {
  const auto first = Run(log);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string db = dir.file("in.db");
  const auto stored = QueryRows(db, "SELECT uid, results, outcome FROM runs", 3);
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0][1], std::to_string(heads.size()));
  EXPECT_EQ(stored[0][2], "done");

  const auto again = Run(log);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("edited.log is imported already"), std::string::npos) << again.out;
  EXPECT_EQ(QueryRows(db, "SELECT uid, results, outcome FROM runs", 3), stored);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results"), int64_t(heads.size()));

  {
    store::Database d;
    ASSERT_TRUE(d.Open(db, false));
    ASSERT_TRUE(d.Exec("UPDATE runs SET outcome = 'interrupted'; DELETE FROM result_rows WHERE number > 50"));
  }
  const auto completed = Run(log);
  EXPECT_EQ(completed.exitCode, 0) << completed.err;
  EXPECT_NE(completed.err.find("an import of this log that did not end, is replaced"), std::string::npos)
      << completed.err;
  EXPECT_EQ(QueryRows(db, "SELECT uid, results, outcome FROM runs", 3), stored);
  EXPECT_EQ(QueryInt(db, "SELECT count(*) FROM results"), int64_t(heads.size()));

  // Other settings read the log as another run.
  WriteFile(dir.file("qzc.cfg"), "rq_asa = 0\r\nrq_asf = 0\r\nrq_lf = 1\r\nlf_t = 3\r\n");
  EXPECT_EQ(Run(log).exitCode, 0);
  EXPECT_EQ(QueryInt(db, "SELECT count(DISTINCT uid) FROM runs"), 2);
}

// An interrupt stops the import before the next block: what was stored is
// committed whole, and the run says it was interrupted.
TEST_F(Import, AnInterruptStopsBeforeTheNextBlock) {
  // Block 4 is made unreadable; its report sets the interrupt.
  std::string content = log;
  content[heads[3]] = 'x';
  Engine e;
  ASSERT_TRUE(e.ReadConfiguration(dir.file("qzc.cfg")).io);
  store::ResultsStore s;
  ASSERT_TRUE(s.Open(dir.file("r.db")));
  ASSERT_TRUE(s.BeginRun(e, store::RunRecord{"test", std::nullopt, 1, "", std::nullopt}));
  std::atomic<bool> interrupt{false};
  store::ImportReport report;
  const Status imported = store::ImportLog(
      e, s, content, report, [&](int64_t, const std::string&, const std::string&) { interrupt = true; }, &interrupt);
  ASSERT_TRUE(imported);
  EXPECT_TRUE(report.interrupted);
  EXPECT_EQ(report.blocks, 4);
  EXPECT_EQ(report.stored, 3);
  ASSERT_TRUE(s.Close(store::RunTotals{std::nullopt, std::nullopt, "interrupted"}));
  EXPECT_EQ(QueryRows(dir.file("r.db"), "SELECT results, outcome FROM runs", 2), (Rows{{"3", "interrupted"}}));
  EXPECT_EQ(QueryInt(dir.file("r.db"), "SELECT count(*) FROM results"), 3);
}

// The identities derived from content rest on SHA-256.
TEST(RunIdentity, Sha256OfKnownMessages) {
  auto hex = [](const std::string& digest) {
    std::string text;
    for (const char c : digest) text += "0123456789abcdef"[uint8_t(c) >> 4], text += "0123456789abcdef"[c & 15];
    return text;
  };
  EXPECT_EQ(hex(store::Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(store::Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(store::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex(store::Sha256(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_NE(store::NewRunUid(), store::NewRunUid());
  EXPECT_TRUE(std::regex_match(store::NewRunUid(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(store::DerivedRunUid("x"), store::DerivedRunUid("x"));
  EXPECT_NE(store::DerivedRunUid("x"), store::DerivedRunUid("y"));
}

}  // namespace
}  // namespace qz

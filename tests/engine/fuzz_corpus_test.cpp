// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the fuzz corpus, kept in fuzz/corpus/<target>/, through the fuzz
// targets' checks with the normal build.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../../fuzz/fuzz_checks.h"
#include "test_util.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// The source tree is named by the build: __FILE__ is relative when the
// compiler is given a relative path (as a compiler cache does).
fs::path CorpusDir(const std::string& target) { return fs::path(QZ_SOURCE_DIR) / "fuzz" / "corpus" / target; }

void Replay(const std::string& target, const std::function<std::string(std::string_view)>& check) {
  const fs::path dir = CorpusDir(target);
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string input = test::ReadFile(entry.path().string());
    EXPECT_EQ(check(input), "") << entry.path().filename();
  }
  EXPECT_GT(files, 0);
}

TEST(FuzzCorpus, Config) { Replay("fuzz_config", fuzz::CheckConfig); }
TEST(FuzzCorpus, TaskText) { Replay("fuzz_task_text", fuzz::CheckTaskText); }
TEST(FuzzCorpus, TaskLine) { Replay("fuzz_task_line", fuzz::CheckTaskLine); }
TEST(FuzzCorpus, Fold) { Replay("fuzz_fold", fuzz::CheckFold); }
TEST(FuzzCorpus, Variants) {
  test::TempDir dir;
  const std::string file = dir.file("variants");
  Replay("fuzz_variants", [&](std::string_view input) { return fuzz::CheckVariants(input, file); });
}

// The checks catch what they are meant to: a broken invariant is reported.
TEST(FuzzCorpus, ChecksReportFailures) {
  Engine e;
  e.deck.deckSize = 40;
  EXPECT_NE(fuzz::CheckSettingsConsistent(e), "");
  Engine g;
  g.BuildCardGrid(true);
  g.task = "6";
  EXPECT_NE(fuzz::CheckGrid(g), "");
  // Placements: overlapping segments, a segment past the deck, a line of the
  // wrong shape.
  Engine v;
  ParseTaskTemplate(test::R("** 6п 7п ** 8п "), v.taskTemplate);
  EXPECT_EQ(fuzz::CheckPlacement(v, {0, 3, 35}), "");
  EXPECT_NE(fuzz::CheckPlacement(v, {0, 34, 35}), "");
  EXPECT_NE(fuzz::CheckPlacement(v, {0, 3, 36}), "");
  EXPECT_EQ(fuzz::LineStarts(v, "00 00 00 01 03 02 02 35 01 \r\n", 3), (std::vector<int>{0, 3, 35}));
  EXPECT_TRUE(fuzz::LineStarts(v, "00 00 00 01 03 01 02 35 01 \r\n", 3).empty());
  EXPECT_TRUE(fuzz::LineStarts(v, "00 00 00 01 03 02 02 35 01\r\n", 3).empty());
}

}  // namespace
}  // namespace qz

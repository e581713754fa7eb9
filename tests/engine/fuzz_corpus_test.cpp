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

fs::path CorpusDir(const std::string& target) {
  return (fs::path(__FILE__).parent_path() / ".." / ".." / "fuzz" / "corpus" / target).lexically_normal();
}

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

// The checks catch what they are meant to: a broken invariant is reported.
TEST(FuzzCorpus, ChecksReportFailures) {
  Engine e;
  e.deck.DeckSize = 40;
  EXPECT_NE(fuzz::CheckSettingsConsistent(e), "");
  Engine g;
  BuildCardGrid(g, true);
  g.task = "6";
  EXPECT_NE(fuzz::CheckGrid(g), "");
}

}  // namespace
}  // namespace qz

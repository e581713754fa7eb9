// The output of seeded runs, pinned: any change of what a seed writes (the
// random stream, the try loop, the analysis, the text of a result) shows up
// here and must be a decision, made by updating the figures below.
#include <gtest/gtest.h>

#include <cstdio>

#include "batch_process.h"

namespace qz {
namespace {

using test::ReadFile;
using test::RunBatch;
using test::TempDir;
using test::WriteFile;

// FNV-1a, 64 bits: small, stable across compilers and libraries.
std::string Fingerprint(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= uint8_t(c);
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

struct Pinned {
  const char* name;
  const char* config;  // qzc.cfg, windows-1251
  const char* task;    // UTF-8
  int ticks;
  size_t allSize;
  const char* allHash;
  size_t filteredSize;
  const char* filteredHash;
};

// Seed 1234, one thread, the default shuffling depth of 1000 unless set.
const Pinned kPinned[] = {
    {"Ru, 36 cards, One", "rq_asa = 1\r\nrq_asf = 1\r\nrq_lf = 1\r\nlf_t = 7\r\n", "** ", 40, 14562, "ec4cb2f016a85b6b",
     702, "7e87081c77a83790"},
    {"Ru, 36 cards, pattern search", "rq_asa = 1\r\nrq_asf = 1\r\nrq_sms = 1\r\nsm1 = 1\r\nsm3 = 0020\r\n", "** ", 6,
     1009232, "bcff2110068b5c4e", 1009232, "bcff2110068b5c4e"},
    {"Ru, 36 cards, Many, marks", "rq_asa = 1\r\nrq_asf = 1\r\nRV = Many\r\nrq_mt = 1\r\nrq_ms = 2\r\nrq_ds = 1\r\n",
     "6п ** ?ч 7? ** Тк ", 40, 15229, "73f94f7a2d4909f7", 15229, "73f94f7a2d4909f7"},
    {"En, 48 cards, Many, pattern search",
     "Valencies = 3456789XJQKA\r\nDefs = En\r\nV2L = 123456ABCDEF\r\nrq_asa = 1\r\nrq_asf = 1\r\nRV = Many\r\n"
     "rq_sms = 1\r\nsm2 = 000000000001\r\nrq_hb = 1\r\nhb = 100000\r\n",
     "As ** 7? ?h ** ", 30, 9008, "96225205c2b016fa", 3939, "c705a113d4bdc78a"},
    {"En, 20 cards, One, depth 10", "Valencies = XJQKA\r\nDefs = En\r\nrq_asa = 1\r\nrq_asf = 1\r\nsd_t = 10\r\n",
     "** Kh ", 40, 5655, "46a648e46d5dda24", 5655, "46a648e46d5dda24"},
};

TEST(SeededRunTest, LogsOfPinnedRuns) {
  for (const Pinned& p : kPinned) {
    TempDir dir;
    WriteFile(dir.file("qzc.cfg"), p.config);
    const auto done = RunBatch(dir.path(), {"--task", p.task, "--seed", "1234", "--threads", "1", "--ticks",
                                            std::to_string(p.ticks), "--quiet"});
    ASSERT_EQ(done.exitCode, 0) << p.name << ": " << done.err;
    const std::string all = ReadFile(dir.file("results.log"));
    const std::string filtered = ReadFile(dir.file("resultsf.log"));
    ASSERT_FALSE(all.empty()) << p.name;
    EXPECT_EQ(all.size(), p.allSize) << p.name;
    EXPECT_EQ(Fingerprint(all), p.allHash) << p.name;
    EXPECT_EQ(filtered.size(), p.filteredSize) << p.name;
    EXPECT_EQ(Fingerprint(filtered), p.filteredHash) << p.name;
  }
}

}  // namespace
}  // namespace qz

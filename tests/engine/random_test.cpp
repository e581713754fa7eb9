// SPDX-License-Identifier: GPL-3.0-or-later
// The random stream: its words, the rule of the bounded draws, and the bulk
// path of the shuffle's positions against the draws made one by one.
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "random_bulk.h"

namespace qz {
namespace {

// Philox4x64-10's known answers, from the kat_vectors file of the Random123
// distribution (counter, key, result; four and two words, first word first).
struct PhiloxKnownAnswer {
  uint64_t counter[4], key[2], result[4];
};
constexpr PhiloxKnownAnswer kPhiloxKnownAnswers[] = {
    {{0, 0, 0, 0},
     {0, 0},
     {0x16554d9eca36314cULL, 0xdb20fe9d672d0fdcULL, 0xd7e772cee186176bULL, 0x7e68b68aec7ba23bULL}},
    {{~0ULL, ~0ULL, ~0ULL, ~0ULL},
     {~0ULL, ~0ULL},
     {0x87b092c3013fe90bULL, 0x438c3c67be8d0224ULL, 0x9cc7d7c69cd777b6ULL, 0xa09caebf594f0ba0ULL}},
    {{0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL, 0x082efa98ec4e6c89ULL},
     {0x452821e638d01377ULL, 0xbe5466cf34e90c6cULL},
     {0xa528f45403e61d95ULL, 0x38c72dbd566e9788ULL, 0xa5a1610e72fd18b5ULL, 0x57bd43b5e52b7fe6ULL}},
};

// The generator as compiled here gives the published answers, and a stream's
// words are its blocks at counters (block, tick, 0, 0) in order: the plain
// stream of seed 0 is the all-zero vector. A word's units are its four 16-bit
// quarters, low first.
TEST(Random, WordsArePhiloxBlocksAndUnitsTheirQuarters) {
  for (const PhiloxKnownAnswer& answer : kPhiloxKnownAnswers) {
    const r123::Philox4x64::ctr_type counter = {
        {answer.counter[0], answer.counter[1], answer.counter[2], answer.counter[3]}};
    const r123::Philox4x64::key_type key = {{answer.key[0], answer.key[1]}};
    const r123::Philox4x64::ctr_type result = r123::Philox4x64()(counter, key);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(result.v[j], answer.result[j]) << "word " << j;
  }
  Random zero(0);
  for (const uint64_t word : kPhiloxKnownAnswers[0].result) EXPECT_EQ(zero.Word(), word);

  const StreamKey key{0x452821e638d01377ULL, 0xbe5466cf34e90c6cULL};
  for (const uint64_t tick : {uint64_t(0), uint64_t(7), ~uint64_t(0)}) {
    Random stream(key, tick);
    for (uint64_t block = 0; block < 3; ++block) {
      const r123::Philox4x64::ctr_type words = r123::Philox4x64()({{block, tick, 0, 0}}, {{key.seed, key.kind}});
      for (int j = 0; j < 4; ++j) EXPECT_EQ(stream.Word(), words.v[j]) << tick << " " << block << " " << j;
    }
  }

  Random a(77), b(77);
  for (int k = 0; k < 3; ++k) {
    const uint64_t word = a.Word();
    for (int l = 0; l < 4; ++l) EXPECT_EQ(b.Unit(), uint32_t(word >> (16 * l)) & 0xFFFFu);
  }
  // Word() takes the next whole word; Unit() goes on with the word begun.
  const uint64_t begun = a.Word(), next = a.Word();
  EXPECT_EQ(b.Unit(), begun & 0xFFFFu);
  EXPECT_EQ(b.Word(), next);
  EXPECT_EQ(b.Unit(), (begun >> 16) & 0xFFFFu);
}

// Every draw in [0, n) keeps exactly floor(65536 / n) of the 65536 units: the
// rule has no bias at all, for every deck size and far beyond.
TEST(Random, EveryDrawKeepsTheSameNumberOfUnits) {
  std::vector<uint32_t> n = {65535, 65536, 40000, 32769, 1000};
  for (uint32_t k = 1; k <= 256; ++k) n.push_back(k);
  for (const uint32_t size : n) {
    std::vector<uint32_t> units(size, 0);
    const uint32_t threshold = Random::UnitThreshold(size);
    for (uint32_t u = 0; u < 0x10000u; ++u) {
      const uint32_t product = u * size;
      if (Random::UnitKept(product, threshold)) ++units[product >> 16];
    }
    for (uint32_t draw = 0; draw < size; ++draw) ASSERT_EQ(units[draw], 0x10000u / size) << size << ": " << draw;
  }
}

// The obvious form of the draws: units in order, a rejected one skipped.
struct PlainDraws {
  Random random;
  int rejected = 0;

  uint32_t Next(uint32_t n) {
    for (;;) {
      const uint32_t product = random.Unit() * n;
      if ((product & 0xFFFFu) >= 0x10000u % n) return product >> 16;
      ++rejected;
    }
  }
};

// Positions in bulk are the draws made one by one, and leave the stream where
// they leave it, whatever the count (whole and partial chunks and words) and
// however much of a word was taken before. n = 230 rejects one unit in 300.
TEST(Random, PositionsInBulkAreTheDrawsMadeOneByOne) {
  for (const uint32_t n : {1u, 2u, 20u, 36u, 48u, 230u, 256u}) {
    int rejected = 0;
    for (const int count : {0, 1, 3, 4, 5, 63, 64, 65, 129, 1000, 2000, 40000}) {
      for (const int begun : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "n " << n << ", count " << count << ", begun " << begun);
        const uint64_t seed = 1000 * n + uint64_t(count) + uint64_t(begun);
        Random bulk(seed);
        PlainDraws plain{Random(seed)};
        for (int k = 0; k < begun; ++k) ASSERT_EQ(bulk.Unit(), plain.random.Unit());
        std::vector<uint8_t> out(size_t(count) + 1, 0xEE);
        bulk.Positions(n, out.data(), count);
        for (int k = 0; k < count; ++k) ASSERT_EQ(out[size_t(k)], plain.Next(n)) << "draw " << k;
        EXPECT_EQ(out[size_t(count)], 0xEE) << "written past the count";
        for (int k = 0; k < 5; ++k) ASSERT_EQ(bulk.Unit(), plain.random.Unit());
        ASSERT_EQ(bulk.Word(), plain.random.Word());
        rejected += plain.rejected;
      }
    }
    // The counts of 40000 reach rejected units inside bulk chunks.
    if (n == 36 || n == 48 || n == 230) {
      EXPECT_GT(rejected, 10) << n;
    }
  }
}

// Each chunk kernel this processor runs (the portable one runs everywhere)
// bounds each chunk's units by the rule and stops after the first chunk that
// holds a rejected unit; the test names the kernels it ran and skipped.
TEST(Random, EveryChunkKernelFollowsTheWordsAndTheRule) {
  std::vector<BoundChunksKernel> kernels;
  std::string ran, skipped;
  for (const BoundChunksKernel& kernel : BoundChunksKernels()) {
    if (kernel.runs) kernels.push_back(kernel);
    (kernel.runs ? ran : skipped) += std::string(" ") + kernel.name;
  }
  std::printf("chunk kernels run:%s; skipped, the processor lacks them:%s\n", ran.c_str(),
              skipped.empty() ? " none" : skipped.c_str());
  ASSERT_FALSE(kernels.empty());
  EXPECT_STREQ(kernels.front().name, "portable");
  bool selectedRun = false;
  for (const BoundChunksKernel& kernel : kernels) selectedRun |= kernel.fn == SelectBoundChunks();
  EXPECT_TRUE(selectedRun);
  constexpr int kChunks = 8;
  for (const BoundChunksKernel& kernel : kernels) {
    for (const uint32_t n : {1u, 36u, 48u, 230u, 256u}) {
      int stopped = 0;
      for (uint64_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(testing::Message() << kernel.name << ", n " << n << ", seed " << seed);
        const StreamKey key{seed * 0x5851f42d4c957f2dULL, seed % 3};
        const uint64_t tick = seed * 1000003, block = seed * 12;
        Random words(key, tick);
        for (uint64_t b = 0; b < block; ++b)
          for (int j = 0; j < 4; ++j) words.Word();
        std::vector<uint8_t> expected;
        int clean = kChunks;
        for (int c = 0; c < kChunks && clean == kChunks; ++c) {
          for (int j = 0; j < kChunkWords; ++j) {
            const uint64_t word = words.Word();
            for (int l = 0; l < 4; ++l) {
              const uint32_t product = uint32_t((word >> (16 * l)) & 0xFFFFu) * n;
              expected.push_back(uint8_t(product >> 16));
              if ((product & 0xFFFFu) < 0x10000u % n) clean = c;
            }
          }
        }
        std::vector<uint8_t> out(size_t(kChunks * kChunkDraws), 0);
        ASSERT_EQ(kernel.fn(key, tick, block, n, Random::UnitThreshold(n), out.data(), kChunks), clean);
        for (size_t k = 0; k < size_t(clean * kChunkDraws); ++k) ASSERT_EQ(out[k], expected[k]) << "draw " << k;
        stopped += clean < kChunks;
      }
      if (n == 230) {
        EXPECT_GT(stopped, 10) << kernel.name;
      }
      if (n == 1) {
        EXPECT_EQ(stopped, 0) << kernel.name;
      }
    }
  }
}

// The bulk draws are uniform: chi-square of the counts over a deck's positions
// stays near its degrees of freedom (fixed seed).
TEST(Random, PositionsInBulkAreUniform) {
  for (const uint32_t n : {20u, 36u, 48u}) {
    Random random(4242);
    std::vector<double> counts(n, 0);
    std::vector<uint8_t> out(2000);
    const int rounds = 500 * int(n);
    for (int r = 0; r < rounds; ++r) {
      random.Positions(n, out.data(), int(out.size()));
      for (const uint8_t p : out) {
        ASSERT_LT(p, n);
        ++counts[p];
      }
    }
    const double expected = double(rounds) * double(out.size()) / double(n);
    double chi2 = 0;
    for (const double c : counts) chi2 += (c - expected) * (c - expected) / expected;
    const double dof = double(n) - 1;
    EXPECT_LT(chi2, dof + 6 * std::sqrt(2 * dof) + 1) << "n = " << n;
  }
}

// The streams of a run are keyed by the seed and counted by the tick: a
// tick's stream is its plain blocks in order, far ahead (2^64 blocks) as near,
// and the streams of ticks, seeds and the set-up differ from the first word.
TEST(Random, StreamsOfTicksSeedsAndTheSetupAreApart) {
  for (const uint64_t seed : {uint64_t(0), uint64_t(42), ~uint64_t(0)}) {
    for (const uint64_t tick : {uint64_t(0), uint64_t(1), uint64_t(1) << 32, ~uint64_t(0)}) {
      Random stream = TickStream(seed, tick);
      uint64_t block[4];
      StreamBlock({seed, Random::kTickStream}, tick, 0, block);
      for (const uint64_t word : block) EXPECT_EQ(stream.Word(), word);
    }
    std::vector<uint64_t> firsts;
    for (Random r :
         {TickStream(seed, 0), TickStream(seed, 1), TickStream(seed, uint64_t(1) << 32), TickStream(seed + 1, 0),
          TickStream(seed + 1, 1), SetupStream(seed), SetupStream(seed + 1), Random(seed)}) {
      uint64_t first[2] = {r.Word(), r.Word()};
      firsts.push_back(first[0] ^ (first[1] << 1));
    }
    for (size_t i = 0; i < firsts.size(); ++i)
      for (size_t j = i + 1; j < firsts.size(); ++j) EXPECT_NE(firsts[i], firsts[j]) << seed << ": " << i << " " << j;
  }
  // A tick's last block is its own: the counter does not carry into the tick.
  uint64_t last[4], next[4];
  StreamBlock({5, Random::kTickStream}, 3, ~uint64_t(0), last);
  StreamBlock({5, Random::kTickStream}, 4, 0, next);
  EXPECT_NE(last[0], next[0]);
}

}  // namespace
}  // namespace qz

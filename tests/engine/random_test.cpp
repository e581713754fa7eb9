// The random stream: its words, the rule of the bounded draws, and the bulk
// path of the shuffle's positions against the draws made one by one.
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "random_bulk.h"

namespace qz {
namespace {

// The words are SplitMix64's, as first published (state 0), and a word's
// units are its four 16-bit quarters, low first.
TEST(Random, WordsAreSplitMix64AndUnitsTheirQuarters) {
  Random words(0);
  EXPECT_EQ(words.Word(), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(words.Word(), 0x6e789e6aa1b965f4ULL);
  EXPECT_EQ(words.Word(), 0x06c45d188009454fULL);
  EXPECT_EQ(words.Word(), 0xf88bb8a8724c81ecULL);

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
// holds a rejected unit.
TEST(Random, EveryChunkKernelFollowsTheWordsAndTheRule) {
  const std::vector<BoundChunksKernel> kernels = RunnableBoundChunks();
  ASSERT_FALSE(kernels.empty());
  EXPECT_STREQ(kernels.front().name, "portable");
  constexpr int kChunks = 8;
  for (const BoundChunksKernel& kernel : kernels) {
    for (const uint32_t n : {1u, 36u, 48u, 230u, 256u}) {
      int stopped = 0;
      for (uint64_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(testing::Message() << kernel.name << ", n " << n << ", seed " << seed);
        const uint64_t state = seed * 0x5851f42d4c957f2dULL;
        Random words(state);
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
        ASSERT_EQ(kernel.fn(state, n, Random::UnitThreshold(n), out.data(), kChunks), clean);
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

// How many words of the SplitMix64 sequence lie from state a to state b.
uint64_t WordsBetween(uint64_t a, uint64_t b) {
  // The inverse of gamma modulo 2^64, by Newton's iteration.
  uint64_t inverse = Random::kGamma;
  for (int k = 0; k < 5; ++k) inverse *= 2 - Random::kGamma * inverse;
  EXPECT_EQ(inverse * Random::kGamma, 1u);
  return (b - a) * inverse;
}

// The ticks of a seed are stretches of one sequence, 2^32 words apart, so no
// two of them share a word unless one draws 2^32 words; the next 2^32 ticks
// start elsewhere rather than repeat them; nearby seeds lie far apart.
TEST(Random, TickStreamsAreDisjointStretches) {
  constexpr uint64_t kStretch = uint64_t(1) << 32;
  for (const uint64_t seed : {uint64_t(0), uint64_t(1), uint64_t(4321), ~uint64_t(0)}) {
    for (const uint64_t k : {uint64_t(0), uint64_t(1), uint64_t(999), kStretch - 2}) {
      EXPECT_EQ(WordsBetween(TickStreamState(seed, k), TickStreamState(seed, k + 1)), kStretch) << seed << " " << k;
    }
    const uint64_t epoch = WordsBetween(TickStreamState(seed, 5), TickStreamState(seed, kStretch + 5));
    EXPECT_NE(epoch % kStretch, 0u) << "tick 2^32 + 5 does not repeat tick 5";
    const uint64_t setup = WordsBetween(TickStreamState(seed, 0), SetupStreamState(seed));
    EXPECT_NE(setup % kStretch, 0u) << "the setup stream is no tick's";
    const uint64_t next = WordsBetween(TickStreamState(seed, 0), TickStreamState(seed + 1, 0));
    EXPECT_GT(next, kStretch * 1024) << "seeds " << seed << " and " << seed + 1 << " lie apart";
    EXPECT_LT(next, 0 - kStretch * 1024) << "seeds " << seed << " and " << seed + 1 << " lie apart";
  }
  // A tick's stream is the words that follow its state.
  Random tick(TickStreamState(9, 3));
  EXPECT_EQ(tick.Word(), Random::Mix(TickStreamState(9, 3) + Random::kGamma));
}

}  // namespace
}  // namespace qz

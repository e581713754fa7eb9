// SPDX-License-Identifier: GPL-3.0-or-later
// The reference point for the speed of the try loop: a straightforward port of
// the rules, kept beside BM_Tries so that one run shows both. It draws with
// std::mt19937 and std::uniform_int_distribution (two draws per
// transposition), keeps one record per card and swaps the index arrays with
// the cards, and its fold restarts from the left after every removal. The
// task is "** ": there is nothing to fill. It is not the engine's code and is
// not meant to be tuned.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

namespace {

namespace naive {

struct Entry {
  unsigned char rank, suit, slot, fixedMask;
};

struct Chain {
  int last;
  Entry cards[60];
  unsigned char foldCount[48], transit[48], rankIndex[48], suitIndex[48];
  unsigned char transitCount;
};

struct Port {
  std::mt19937 gen{12345};
  Chain tried{};
  Chain foldCopy{};

  int Random(int n) {
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(gen);
  }

  void Shuffle(Chain& c, int depth) {
    for (int k = 0; k < depth; ++k) {
      const int p = Random(c.last + 1), q = Random(c.last + 1);
      std::swap(c.cards[p].rank, c.cards[q].rank);
      std::swap(c.cards[p].suit, c.cards[q].suit);
      std::swap(c.rankIndex[p], c.rankIndex[q]);
      std::swap(c.suitIndex[p], c.suitIndex[q]);
    }
    for (int i = 0; i <= c.last; ++i) {
      c.foldCount[i] = 0;
      c.transit[i] = 0;
      c.cards[i].fixedMask = 0;
    }
  }

  // True when the chain folds to two cards.
  bool FoldTest() {
    foldCopy = tried;
    Chain& c = foldCopy;
  restart:
    if (c.last < 2) return c.last == 1;
    for (int i = 1; i <= c.last - 1; ++i) {
      if (c.cards[i - 1].suit == c.cards[i + 1].suit || c.cards[i - 1].rank == c.cards[i + 1].rank) {
        std::memmove(&c.cards[i - 1], &c.cards[i], sizeof(Entry) * size_t(c.last - i + 1));
        c.last--;
        goto restart;
      }
    }
    return c.last == 1;
  }

  // The 36-card deck in order, in the same letters as the engine's own.
  Port() {
    const char* ranks = "6789XJQKA";
    const char* suits = "sdch";
    int k = 0;
    for (int s = 0; s < 4; ++s)
      for (int r = 0; r < 9; ++r) {
        tried.cards[k] = {static_cast<unsigned char>(ranks[r]), static_cast<unsigned char>(suits[s]),
                          static_cast<unsigned char>(k), 0};
        tried.rankIndex[k] = static_cast<unsigned char>(r + 1);
        tried.suitIndex[k] = static_cast<unsigned char>(s + 1);
        ++k;
      }
    tried.last = 35;
  }
};

}  // namespace naive

// Tries as BM_Tries counts them: up to 1000 per iteration, a converged chain
// ending the batch.
void BM_NaivePort(benchmark::State& state) {
  naive::Port port;
  const int depth = int(state.range(0));
  int64_t tries = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      ++tries;
      port.Shuffle(port.tried, depth);
      if (port.FoldTest()) break;
    }
    benchmark::DoNotOptimize(port.foldCopy.last);
  }
  state.counters["tries/s"] = benchmark::Counter(double(tries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NaivePort)->Arg(1000)->Arg(100)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "directed_sampler.h"

#include <algorithm>
#include <utility>

#include "random.h"

namespace qz {

uint32_t DirectedDraws::Below(uint32_t n) { return random_(n); }

Cut LayInTask(const DirectedTask& task, const PrefixFilter& f, FoldState& s, uint8_t card) {
  const int p = s.laid;
  if (task.needRank[p] != 0 && (card & 0x0F) != task.needRank[p]) return Cut::kTask;
  if (task.needSuit[p] != 0 && (card >> 4) != task.needSuit[p]) return Cut::kTask;
  return Lay(s, card, f);
}

namespace {

struct EndingSearch {
  const DirectedTask& task;
  const PrefixFilter& f;
  HitSink& sink;
  int64_t hits = 0;

  void From(const FoldState& s, uint8_t* pool, int count) {
    if (s.finished()) {
      ++hits;
      sink.Hit(s);
      return;
    }
    const uint8_t fixed = task.fixedCard[s.laid];
    if (fixed != 0) {
      FoldState next = s;
      if (Lay(next, fixed, f) == Cut::kNone) From(next, pool, count);
      return;
    }
    // Each free card in turn at this position, the others after it.
    for (int j = 0; j < count; ++j) {
      std::swap(pool[j], pool[count - 1]);
      FoldState next = s;
      if (LayInTask(task, f, next, pool[count - 1]) == Cut::kNone) From(next, pool, count - 1);
      std::swap(pool[j], pool[count - 1]);
    }
  }
};

}  // namespace

int64_t SearchEndings(const DirectedTask& task, const PrefixFilter& f, const FoldState& s, uint8_t* pool, int count,
                      HitSink& sink) {
  EndingSearch search{task, f, sink};
  search.From(s, pool, count);
  return search.hits;
}

TrialOutcome DirectedTrial(const DirectedTask& task, const PrefixFilter& f, int d, DirectedDraws& draws,
                           HitSink& sink) {
  TrialOutcome out;
  uint8_t pool[kMaxCards];
  std::copy(task.freeCards, task.freeCards + task.freeCount, pool);
  int remaining = task.freeCount;
  int toDraw = task.freeCount - std::clamp(d, 0, task.freeCount);
  FoldState s(task.n);
  // The first free cards drawn one by one, each from those not drawn yet.
  while (toDraw > 0) {
    uint8_t card = task.fixedCard[s.laid];
    if (card == 0) {
      const auto j = int(draws.Below(uint32_t(remaining)));
      card = pool[j];
      pool[j] = pool[--remaining];
      --toDraw;
    }
    out.cut = LayInTask(task, f, s, card);
    if (out.cut != Cut::kNone) {
      out.laid = s.laid;
      return out;
    }
  }
  out.laid = s.laid;
  out.hits = SearchEndings(task, f, s, pool, remaining, sink);
  return out;
}

int EndingSize(const PrefixFilter& f, int freeCount) {
  // Measured on the 36-card deck (the directed benchmark): clusters per
  // CPU-second peak at d = 8 for L(F) <= 3 and at d = 6 for L(F) <= 5 and
  // for the SM pattern alone.
  int d = 6;
  if (f.transitLimit <= 3)
    d = 8;
  else if (f.transitLimit == 4)
    d = 7;
  return std::clamp(d, 0, freeCount);
}

}  // namespace qz

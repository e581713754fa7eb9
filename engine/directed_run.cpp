// SPDX-License-Identifier: GPL-3.0-or-later
#include "directed_run.h"

#include <algorithm>

#include "engine.h"
#include "filter.h"
#include "hexagram.h"

namespace qz {

bool DirectedChosen(const Engine& e) { return e.settings.generatorMethod == GeneratorMethod::kDirected; }

bool DirectedHasConditions(const Engine& e) {
  const Settings& s = e.settings;
  if (s.transitFilterOn != 0 && s.transitLimit < 255) return true;
  if (s.hexBalanceFilterOn != 0 &&
      std::any_of(s.hexBalanceLines, s.hexBalanceLines + 6, [](uint8_t b) { return b == 1; }))
    return true;
  if (s.smFilterOn != 0)
    for (int k = 0; k < std::min(e.deck.suitCount, 4); ++k)
      for (int j = 0; j < std::min(e.deck.rankCount, 12); ++j)
        if (s.smPattern[k][j] != 0) return true;
  return false;
}

bool DrawsDirected(const Engine& e) { return DirectedChosen(e) && DirectedHasConditions(e); }

HexBalanceCondition::HexBalanceCondition(const Engine& e, const uint8_t (&rankLetter)[kCardIds],
                                         const uint8_t (&suitLetter)[kCardIds])
    : e_(e), rankLetter_(rankLetter), suitLetter_(suitLetter) {}

bool HexBalanceCondition::Passes(const FoldState& s) const {
  Chain c;
  c.last = s.n - 1;
  for (int p = 0; p < s.n; ++p) {
    c.cards[p].rank = rankLetter_[s.card[p]];
    c.cards[p].suit = suitLetter_[s.card[p]];
    c.cards[p].slot = uint8_t(p);
    c.foldCount[p] = s.foldCount[p];
  }
  const HexagramSet first = ComputeHexagramSet(e_.settings.lineAssignment, e_.deck, c);
  const std::optional<HexagramSet> second = RebalanceHexagramSet(first);
  return TestHexBalance(e_.settings.hexBalanceLines, BalancedLines(second ? *second : first));
}

namespace {

bool LoadDeck(const Engine& e, DirectedPlan& plan) {
  const Chain& c = e.preparedChain;
  const int n = c.last + 1;
  if (n < 1 || n > kMaxCards || n != e.deck.deckSize || e.deck.rankCount > 12 || e.deck.suitCount > 4) return false;
  bool seen[kCardIds] = {};
  plan.task = DirectedTask{};
  plan.task.n = n;
  for (int i = 0; i < n; ++i) {
    const int r = c.rankIndex[i], s = c.suitIndex[i];
    if (r < 1 || r > e.deck.rankCount || s < 1 || s > e.deck.suitCount) return false;
    const int id = s << 4 | r;
    if (seen[id]) return false;
    seen[id] = true;
    plan.rankLetter[id] = c.cards[i].rank;
    plan.suitLetter[id] = c.cards[i].suit;
    plan.rankOf[id] = uint8_t(r);
    plan.suitOf[id] = uint8_t(s);
  }
  return true;
}

// The task's tokens as the fill serves them: a card token puts its card at
// its position (a card named twice only once); a rank or a suit token asks
// for a card of its rank or suit there; "??" asks nothing.
void LoadTokens(const Engine& e, DirectedPlan& plan) {
  DirectedTask& t = plan.task;
  std::fill(plan.mark, plan.mark + kMaxCards, 0);
  bool placed[kCardIds] = {};
  const TaskTemplate& tt = e.taskTemplate;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 1; k <= tt.tokenCount; ++k) {
      const char* tok = tt.tokens[k];
      const int p = tt.tokenPosition[k];
      if (p < 0 || p >= t.n || plan.mark[p] != 0) continue;
      const bool isCard = tok[0] != '?' && tok[1] != '?';
      if (isCard != (pass == 0)) continue;
      const int r = tok[0] != '?' ? LetterPosition(tok[0], e.settings.rankLetters) : 0;
      const int s = tok[1] != '?' ? LetterPosition(tok[1], e.deck.suitsInUse) : 0;
      if (isCard) {
        const int id = s << 4 | r;
        if (r == 0 || s == 0 || placed[id]) continue;
        placed[id] = true;
        t.fixedCard[p] = uint8_t(id);
        plan.mark[p] = kCardFixed;
      } else if (r != 0) {
        t.needRank[p] = uint8_t(r);
        plan.mark[p] = kRankFixed;
      } else if (s != 0) {
        t.needSuit[p] = uint8_t(s);
        plan.mark[p] = kSuitFixed;
      }
    }
  t.freeCount = 0;
  for (int id = 0; id < kCardIds; ++id)
    if (plan.rankOf[id] != 0 && !placed[id]) t.freeCards[t.freeCount++] = uint8_t(id);
}

void LoadFilter(const Engine& e, DirectedPlan& plan) {
  const Settings& s = e.settings;
  PrefixFilter& f = plan.filter;
  f = PrefixFilter{};
  if (s.transitFilterOn != 0) f.transitLimit = s.transitLimit;
  if (s.smFilterOn != 0)
    for (int k = 0; k < std::min(e.deck.suitCount, 4); ++k)
      for (int j = 0; j < std::min(e.deck.rankCount, 12); ++j) f.want[(k + 1) << 4 | (j + 1)] = s.smPattern[k][j];
  plan.hexBalance.reset();
  if (s.hexBalanceFilterOn != 0) {
    plan.hexBalance = std::make_unique<HexBalanceCondition>(e, plan.rankLetter, plan.suitLetter);
    f.end = plan.hexBalance.get();
  }
}

class KeepHits : public HitSink {
 public:
  KeepHits(const DirectedPlan& plan, std::vector<Chain>& hits) : plan_(plan), hits_(hits) {}
  void Hit(const FoldState& s) override { ChainOfHit(plan_, s, hits_.emplace_back()); }

 private:
  const DirectedPlan& plan_;
  std::vector<Chain>& hits_;
};

}  // namespace

bool PlanDirected(const Engine& e, DirectedPlan& plan) {
  if (!LoadDeck(e, plan)) return false;
  LoadTokens(e, plan);
  LoadFilter(e, plan);
  plan.ending = EndingSize(plan.filter, plan.task.freeCount);
  return true;
}

void ChainOfHit(const DirectedPlan& plan, const FoldState& s, Chain& chain) {
  chain = Chain{};
  chain.last = s.n - 1;
  for (int p = 0; p < s.n; ++p) {
    const uint8_t id = s.card[p];
    chain.cards[p] = Entry{plan.rankLetter[id], plan.suitLetter[id], uint8_t(p), plan.mark[p]};
    chain.rankIndex[p] = plan.rankOf[id];
    chain.suitIndex[p] = plan.suitOf[id];
  }
}

DirectedTickDraw DrawDirectedTrials(Engine& w, const DirectedPlan& plan, int trials) {
  DirectedTickDraw out;
  DirectedDraws draws(w.random);
  KeepHits sink(plan, out.hits);
  for (int k = 0; k < trials; ++k) {
    const TrialOutcome t = DirectedTrial(plan.task, plan.filter, plan.ending, draws, sink);
    out.clusters += t.hits > 0;
  }
  out.trials = trials;
  return out;
}

}  // namespace qz

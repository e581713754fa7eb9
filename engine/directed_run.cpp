// SPDX-License-Identifier: GPL-3.0-or-later
#include "directed_run.h"

#include <algorithm>

#include "filter.h"
#include "hexagram.h"

namespace qz {

// Turns the settings, the deck and a prepared chain into a plan, then draws trials against it.
// PlanDirected fills tables keyed by card byte in a fixed order: the deck first, since the token
// step lists its free cards from those tables, then the filter, whose hex condition refers to the
// letter tables. DrawDirectedTrials passes the plan to the sampler, and a sink turns each finished
// fold back into a chain through the same tables.
bool DirectedChosen(const Settings& s) { return s.generatorMethod == GeneratorMethod::kDirected; }

bool DirectedHasConditions(const Settings& s, const DeckInfo& deck) {
  // A limit of 255 counts as no condition, as in PrefixFilter::anyCondition.
  if (s.transitFilterOn != 0 && s.transitLimit < 255) return true;
  if (s.hexBalanceFilterOn != 0 &&
      std::any_of(s.hexBalanceLines, s.hexBalanceLines + 6, [](uint8_t b) { return b == 1; }))
    return true;
  // Cells beyond the deck's own ranks and suits are not looked at, so a mark left there does not
  // count as a condition.
  if (s.smFilterOn != 0)
    for (int k = 0; k < std::min(deck.suitCount, 4); ++k)
      for (int j = 0; j < std::min(deck.rankCount, 12); ++j)
        if (s.smPattern[k][j] != 0) return true;
  return false;
}

bool DrawsDirected(const Settings& s, const DeckInfo& deck) {
  return DirectedChosen(s) && DirectedHasConditions(s, deck);
}

HexBalanceCondition::HexBalanceCondition(const Settings& settings, const DeckInfo& deck,
                                         const uint8_t (&rankLetter)[kCardIds], const uint8_t (&suitLetter)[kCardIds])
    : settings_(settings), deck_(deck), rankLetter_(rankLetter), suitLetter_(suitLetter) {}

// Rebuilds the chain with the fold counts already found instead of folding again. AtTheEnd has set
// the last card's count to 1 before this runs.
bool HexBalanceCondition::Passes(const FoldState& s) const {
  Chain c;
  c.last = s.n - 1;
  for (int p = 0; p < s.n; ++p) {
    c.cards[p].rank = rankLetter_[s.card[p]];
    c.cards[p].suit = suitLetter_[s.card[p]];
    c.cards[p].slot = uint8_t(p);
    c.foldCount[p] = s.foldCount[p];
  }
  const HexagramSet first = ComputeHexagramSet(settings_.lineAssignment, deck_, c);
  const std::optional<HexagramSet> second = RebalanceHexagramSet(first);
  return TestHexBalance(settings_.hexBalanceLines, BalancedLines(second ? *second : first));
}

namespace {

bool LoadDeck(const DeckInfo& deck, const Chain& c, DirectedPlan& plan) {
  const int n = c.last + 1;
  if (n < 1 || n > kMaxCards || n != deck.deckSize || deck.rankCount > 12 || deck.suitCount > 4) return false;
  bool seen[kCardIds] = {};
  plan.task = DirectedTask{};
  plan.task.n = n;
  for (int i = 0; i < n; ++i) {
    const int r = c.rankIndex[i], s = c.suitIndex[i];
    if (r < 1 || r > deck.rankCount || s < 1 || s > deck.suitCount) return false;
    // Suit 2, rank 5 gives 2 << 4 | 5 = 37; the highest, suit 4, rank 12, gives 76, below kCardIds
    // (80).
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
void LoadTokens(const Settings& settings, const DeckInfo& deck, const TaskTemplate& tt, DirectedPlan& plan) {
  DirectedTask& t = plan.task;
  std::fill(plan.mark, plan.mark + kMaxCards, 0);
  bool placed[kCardIds] = {};
  // Card tokens go first, so a rank or suit token for a position that already holds a card is
  // skipped by its mark.
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 1; k <= tt.tokenCount; ++k) {
      const char* tok = tt.tokens[k];
      const int p = tt.tokenPosition[k];
      if (p < 0 || p >= t.n || plan.mark[p] != 0) continue;
      const bool isCard = tok[0] != '?' && tok[1] != '?';
      if (isCard != (pass == 0)) continue;
      const int r = tok[0] != '?' ? LetterPosition(tok[0], settings.rankLetters) : 0;
      const int s = tok[1] != '?' ? LetterPosition(tok[1], deck.suitsInUse) : 0;
      if (isCard) {
        const int id = s << 4 | r;
        // A card token with an unknown letter, or naming a card already placed, leaves its
        // position unmarked, so a rank or suit token can still claim it.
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
  // Free cards are listed in rising card byte, suit by suit. Cards that could serve a rank or suit
  // token stay among them; only placed cards are left out.
  t.freeCount = 0;
  for (int id = 0; id < kCardIds; ++id)
    if (plan.rankOf[id] != 0 && !placed[id]) t.freeCards[t.freeCount++] = uint8_t(id);
}

void LoadFilter(const Settings& s, const DeckInfo& deck, DirectedPlan& plan) {
  PrefixFilter& f = plan.filter;
  // Resetting the filter also clears `end`, so it does not point at the old condition once that is
  // destroyed below.
  f = PrefixFilter{};
  if (s.transitFilterOn != 0) f.transitLimit = s.transitLimit;
  if (s.smFilterOn != 0)
    for (int k = 0; k < std::min(deck.suitCount, 4); ++k)
      for (int j = 0; j < std::min(deck.rankCount, 12); ++j) f.want[(k + 1) << 4 | (j + 1)] = s.smPattern[k][j];
  plan.hexBalance.reset();
  if (s.hexBalanceFilterOn != 0) {
    // The condition refers to this plan's own letter tables, so the plan must stay where it is
    // while the filter is used.
    plan.hexBalance = std::make_unique<HexBalanceCondition>(s, deck, plan.rankLetter, plan.suitLetter);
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

// After false the plan may be partly filled and must not be drawn from.
bool PlanDirected(const Settings& settings, const DeckInfo& deck, const Chain& prepared, const TaskTemplate& placed,
                  DirectedPlan& plan) {
  if (!LoadDeck(deck, prepared, plan)) return false;
  LoadTokens(settings, deck, placed, plan);
  LoadFilter(settings, deck, plan);
  // Comes last because it needs both the filter and the count of free cards.
  plan.ending = EndingSize(plan.filter, plan.task.freeCount);
  return true;
}

void ChainOfHit(const DirectedPlan& plan, const FoldState& s, Chain& chain) {
  // The fold counts in `s` are not carried over.
  chain = Chain{};
  chain.last = s.n - 1;
  for (int p = 0; p < s.n; ++p) {
    const uint8_t id = s.card[p];
    chain.cards[p] = Entry{plan.rankLetter[id], plan.suitLetter[id], uint8_t(p), plan.mark[p]};
    chain.rankIndex[p] = plan.rankOf[id];
    chain.suitIndex[p] = plan.suitOf[id];
  }
}

DirectedTickDraw DrawDirectedTrials(Random& random, const DirectedPlan& plan, int trials) {
  DirectedTickDraw out;
  DirectedDraws draws(random);
  KeepHits sink(plan, out.hits);
  for (int k = 0; k < trials; ++k) {
    const TrialOutcome t = DirectedTrial(plan.task, plan.filter, plan.ending, draws, sink);
    // Adds at most one per trial: trials with 0, 3 and 1 hits make 2 clusters.
    out.clusters += t.hits > 0;
  }
  out.trials = trials;
  return out;
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_tries.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine.h"
#include "generator.h"
#include "shuffle_depth.h"
#include "tries.h"

namespace qz::test {

namespace {

// Makes tries the plain way on an Engine: each one shuffles triedChain, places the task's tokens
// and folds into foldCopy, until a fold converges, the tick ends or maxTries is reached. SwapCards
// moves a card's rank, suit and indices but not its mark or trace, which belong to the position,
// so Shuffle clears them and FillTask marks a position after the swap. The draws come from
// e.random, so their order decides the result. TriesOnEngine runs RunTries from the same state for
// comparison.
void SwapCards(Chain& c, int p, int q) {
  std::swap(c.cards[p].rank, c.cards[q].rank);
  std::swap(c.cards[p].suit, c.cards[q].suit);
  std::swap(c.rankIndex[p], c.rankIndex[q]);
  std::swap(c.suitIndex[p], c.suitIndex[q]);
}

enum class TokenKind { kCard, kRank, kSuit, kAny };

TokenKind KindOf(const char* token) {
  if (token[0] == '?') return token[1] == '?' ? TokenKind::kAny : TokenKind::kSuit;
  return token[1] == '?' ? TokenKind::kRank : TokenKind::kCard;
}

// Positions outside the deck are never touched, whatever a template holds.
bool InDeck(const Engine& e, int t) { return t >= 0 && t < e.deck.deckSize && t <= e.triedChain.last; }

}  // namespace

void Shuffle(Engine& e, Chain& chain, bool literal) {
  const auto n = uint32_t(chain.last + 1);
  const int32_t depth = e.settings.shuffleDepth;
  if (n > 0 && n <= uint32_t(kMaxCards) && !literal && DrawsOrderingDirectly(int(n), depth)) {
    // Position 0 needs no draw, so n cards take n - 1 of them. The n > 0 test keeps n - 1 from
    // wrapping.
    for (uint32_t i = n - 1; i >= 1; --i) SwapCards(chain, int(i), int(e.random.Position(i + 1)));
  } else if (n > 0)
    for (int32_t done = 0; done < depth;) {
      const int32_t slice = std::min(kShuffleSlice, depth - done);
      for (int32_t k = 0; k < slice; ++k) {
        // Two statements fix the order of the draws; as arguments of one call their order would be
        // unspecified.
        const uint32_t p = e.random.Position(n);
        const uint32_t q = e.random.Position(n);
        SwapCards(chain, int(p), int(q));
      }
      done += slice;
      // Leaving before the stop check means a finished shuffle always gets its marks and trace
      // cleared below.
      if (done == depth) break;
      e.view->WorkProgressed();
      if (e.run.TickEnded()) return;
    }
  for (int i = 0; i <= chain.last && i < kMaxCards; ++i) {
    chain.foldCount[i] = 0;
    chain.transit[i] = 0;
    chain.cards[i].fixedMask = 0;
  }
}

int32_t TakenOf(const Engine& e, uint8_t rank, uint8_t suit) {
  const Chain& c = e.triedChain;
  for (int p = 0; p < e.deck.deckSize && p <= c.last; ++p)
    if (c.cards[p].rank == rank && c.cards[p].suit == suit) return c.cards[p].fixedMask != 0 ? 1 : 0;
  return -1;
}

void FillTask(Engine& e) {
  Chain& c = e.triedChain;
  const TaskTemplate& tt = e.taskTemplate;
  const int deck = std::min(e.deck.deckSize, c.last + 1);
  for (int p = 0; p < deck; ++p) c.cards[p].fixedMask = 0;
  auto place = [&](int p, int t, uint8_t mask) {
    SwapCards(c, p, t);
    c.cards[t].fixedMask = mask;
  };
  // Card tokens go first, so that no rank or suit token can take a card named outright.
  for (int k = 1; k <= tt.tokenCount; ++k) {
    const char* tok = tt.tokens[k];
    const int t = tt.tokenPosition[k];
    if (KindOf(tok) != TokenKind::kCard || !InDeck(e, t)) continue;
    for (int p = 0; p < deck; ++p)
      if (c.cards[p].rank == uint8_t(tok[0]) && c.cards[p].suit == uint8_t(tok[1])) {
        if (TakenOf(e, uint8_t(tok[0]), uint8_t(tok[1])) == 0) place(p, t, kCardFixed);
        break;
      }
  }
  int candidates[kMaxCards];
  for (int k = 1; k <= tt.tokenCount; ++k) {
    const char* tok = tt.tokens[k];
    const int t = tt.tokenPosition[k];
    const TokenKind kind = KindOf(tok);
    if ((kind != TokenKind::kRank && kind != TokenKind::kSuit) || !InDeck(e, t)) continue;
    int n = 0;
    for (int p = 0; p < deck; ++p) {
      const bool fits =
          kind == TokenKind::kRank ? c.cards[p].rank == uint8_t(tok[0]) : c.cards[p].suit == uint8_t(tok[1]);
      if (fits && c.cards[p].fixedMask == 0) candidates[n++] = p;
    }
    // No free card left for the token: its position keeps its card.
    if (n == 0) continue;
    // With free fits at positions 2, 9 and 30, a draw of 1 takes position 9.
    const int chosen = candidates[e.random(uint32_t(n))];
    place(chosen, t, kind == TokenKind::kRank ? kRankFixed : kSuitFixed);
  }
}

int ReferenceTries(Engine& e, int maxTries, bool literal) {
  const bool deep = e.settings.shuffleDepth > kShuffleSlice;
  int tries = 0;
  Chain before;
  while (tries < maxTries) {
    if (deep) before = e.triedChain;
    Shuffle(e, e.triedChain, literal);
    // A half-done shuffle must not be folded as a try: the chain goes back to its state before it,
    // and neither tries nor CN counts it.
    if (deep && e.run.TickEnded()) {
      e.triedChain = before;
      FoldTest(e.triedChain, e.foldCopy);
      break;
    }
    ++tries;
    ++e.run.CN;
    FillTask(e);
    FoldTest(e.triedChain, e.foldCopy);
    if (Converged(e.foldCopy)) break;
  }
  return tries;
}

int TriesOnEngine(Engine& e, int maxTries, bool literal) {
  Generator g(e.drawInput, e.run, e.view);
  g.literalShuffle = literal;
  g.random = e.random;
  g.tried = e.triedChain;
  g.fold = e.foldCopy;
  const int tries = RunTries(g, maxTries);
  e.triedChain = g.tried;
  e.foldCopy = g.fold;
  // Without the stream handed back, the engine's next draws would repeat those just made.
  e.random = g.random;
  e.run.CN += tries;
  return tries;
}

}  // namespace qz::test

// The try loop on card numbers: one byte per card moves in the shuffle, and
// the fold compares 16-bit masks (one bit per rank, one per suit). It draws
// the same random numbers and makes the same chains as Shuffle, FillTask and
// FoldTest on the full record, which it falls back to for a chain whose
// indices do not describe the deck.
#include <algorithm>
#include <cstring>

#include "engine.h"
#include "fold_kernel.h"
#include "generator.h"

namespace qz {

namespace {

enum : uint8_t { kTokCard, kTokRank, kTokSuit };

struct FillToken {
  uint8_t kind;
  uint8_t value;  // card number, rank index or suit index
  uint8_t target;
};

struct TryFrame {
  int n = 0;
  int ranks = 0;
  uint8_t card[kMaxCards];       // card number at each position
  uint8_t mark[kMaxCards];       // fixedMask at each position
  uint8_t rankOf[kMaxCards];     // by card number, 1-based
  uint8_t suitOf[kMaxCards];
  uint16_t mask[kMaxCards];
  uint8_t rankLetter[kMaxCards];
  uint8_t suitLetter[kMaxCards];
  FillToken tokens[kMaxTokens];
  int tokenCount = 0;
  int cardTokens = 0;  // tokens[0..cardTokens) are card tokens
};

// Card number = (suit index - 1) * ranks + rank index - 1.
bool Load(const Engine& e, TryFrame& f) {
  const Chain& c = e.triedChain;
  f.n = c.last + 1;
  f.ranks = e.deck.RankCount;
  if (f.n < 1 || f.n > kMaxCards || f.n != e.deck.DeckSize || f.ranks < 1 || f.ranks > 12) return false;
  bool seen[kMaxCards] = {};
  for (int i = 0; i < f.n; ++i) {
    const int r = c.rankIndex[i], s = c.suitIndex[i];
    if (r < 1 || r > f.ranks || s < 1 || s > e.deck.SuitCount) return false;
    const int id = (s - 1) * f.ranks + (r - 1);
    if (seen[id]) return false;
    seen[id] = true;
    // Letters must be those the indices name, or the masks would fold differently.
    if (c.cards[i].rank != uint8_t(e.settings.Valencies[size_t(r - 1)]) ||
        c.cards[i].suit != uint8_t(e.deck.SuitsInUse[size_t(s - 1)]))
      return false;
    f.card[i] = uint8_t(id);
    f.rankOf[id] = uint8_t(r);
    f.suitOf[id] = uint8_t(s);
    f.mask[id] = uint16_t((1u << (r - 1)) | (1u << (11 + s)));
    f.rankLetter[id] = c.cards[i].rank;
    f.suitLetter[id] = c.cards[i].suit;
  }
  // Tokens in the order the fill serves them: card tokens first.
  const TaskTemplate& tt = e.taskTemplate;
  f.tokenCount = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) f.cardTokens = f.tokenCount;
    for (int k = 1; k <= tt.tokenCount; ++k) {
      const char* tok = tt.tokens[k];
      const int t = tt.tokenPosition[k];
      if (t < 0 || t >= f.n) continue;
      const bool isCard = tok[0] != '?' && tok[1] != '?';
      if (isCard != (pass == 0)) continue;
      FillToken ft{0, 0, uint8_t(t)};
      if (isCard) {
        const int r = LetterPosition(tok[0], e.settings.Valencies);
        const int s = LetterPosition(tok[1], e.deck.SuitsInUse);
        if (r == 0 || s == 0) continue;  // no such card: the token places nothing
        ft = {kTokCard, uint8_t((s - 1) * f.ranks + r - 1), uint8_t(t)};
      } else if (tok[0] != '?') {
        ft = {kTokRank, uint8_t(LetterPosition(tok[0], e.settings.Valencies)), uint8_t(t)};
        if (ft.value == 0) continue;
      } else if (tok[1] != '?') {
        ft = {kTokSuit, uint8_t(LetterPosition(tok[1], e.deck.SuitsInUse)), uint8_t(t)};
        if (ft.value == 0) continue;
      } else {
        continue;  // "??" places nothing
      }
      f.tokens[f.tokenCount++] = ft;
    }
  }
  return true;
}

void Fill(TryFrame& f, Random& random) {
  std::memset(f.mark, 0, size_t(f.n));
  if (f.tokenCount == 0) return;
  uint8_t pos[kMaxCards];
  bool taken[kMaxCards] = {};  // by card number
  for (int i = 0; i < f.n; ++i) pos[f.card[i]] = uint8_t(i);
  auto place = [&](int p, int t, uint8_t markValue) {
    const uint8_t a = f.card[p], b = f.card[t];
    f.card[p] = b;
    f.card[t] = a;
    pos[b] = uint8_t(p);
    pos[a] = uint8_t(t);
    f.mark[t] = markValue;
    taken[a] = true;
  };
  for (int k = 0; k < f.cardTokens; ++k) {
    const FillToken& tok = f.tokens[k];
    if (!taken[tok.value]) place(pos[tok.value], tok.target, kCardFixed);
  }
  uint8_t candidates[kMaxCards];
  for (int k = f.cardTokens; k < f.tokenCount; ++k) {
    const FillToken& tok = f.tokens[k];
    const uint8_t* attr = tok.kind == kTokRank ? f.rankOf : f.suitOf;
    int n = 0;
    for (int p = 0; p < f.n; ++p) {
      const uint8_t id = f.card[p];
      if (attr[id] == tok.value && !taken[id]) candidates[n++] = uint8_t(p);
    }
    if (n == 0) continue;
    place(candidates[random(uint32_t(n))], tok.target, tok.kind == kTokRank ? kRankFixed : kSuitFixed);
  }
}

void Store(Engine& e, const TryFrame& f) {
  Chain& c = e.triedChain;
  std::fill(e.taken, e.taken + kMaxCards, 0);
  for (int i = 0; i < f.n; ++i) {
    const uint8_t id = f.card[i];
    c.cards[i].rank = f.rankLetter[id];
    c.cards[i].suit = f.suitLetter[id];
    c.cards[i].fixedMask = f.mark[i];
    c.rankIndex[i] = f.rankOf[id];
    c.suitIndex[i] = f.suitOf[id];
    c.foldCount[i] = 0;
    c.transit[i] = 0;
    e.taken[i] = f.mark[i] != 0 ? 1 : 0;
  }
}

int RunTriesPlain(Engine& e, int maxTries) {
  int tries = 0;
  while (tries < maxTries) {
    ++tries;
    ++e.run.CN;
    Shuffle(e, e.triedChain);
    FillTask(e);
    FoldTest(e);
    if (Converged(e)) break;
  }
  return tries;
}

}  // namespace

int RunTries(Engine& e, int maxTries) {
  if (maxTries <= 0) return 0;
  TryFrame f;
  if (!Load(e, f)) return RunTriesPlain(e, maxTries);
  const auto n = uint32_t(f.n);
  const int32_t depth = e.settings.sd_t;
  int tries = 0;
  uint16_t work[kMaxCards];
  while (tries < maxTries) {
    ++tries;
    ++e.run.CN;
    for (int32_t k = 0; k < depth; ++k) {
      const uint32_t p = e.random(n);
      const uint32_t q = e.random(n);
      std::swap(f.card[p], f.card[q]);
    }
    Fill(f, e.random);
    for (int i = 0; i < f.n; ++i) work[i] = f.mask[f.card[i]];
    if (FoldMasks(work, f.n)) break;
  }
  Store(e, f);
  FoldTest(e);  // foldCopy as the plain loop leaves it
  return tries;
}

}  // namespace qz

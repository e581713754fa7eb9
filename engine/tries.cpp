// SPDX-License-Identifier: GPL-3.0-or-later
// The try loop on compact cards: one byte per card moves in the shuffle, and
// the fold works on those bytes. It draws the same random numbers and makes
// the same chains as the plain loop on the full record would (the tests hold
// that reference and compare the two).
#include "tries.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>

#include "engine.h"
#include "fold_kernel.h"
#include "random_bulk.h"
#include "shuffle_depth.h"

namespace qz {

namespace {

enum : uint8_t { kTokCard, kTokRank, kTokSuit };

struct FillToken {
  uint8_t kind;
  uint8_t value;  // card byte, rank index or suit index
  uint8_t target;
};

constexpr int kCardBytes = 0x50;  // suit index <= 4 in the high nibble
constexpr int kBatch = 8;
constexpr int32_t kDrawBlock = 1024;  // transpositions drawn at a time

// Cards are bytes, suit index << 4 | rank index, as the fold kernels take them.
struct TryFrame {
  int n = 0;
  alignas(64) uint8_t card[64] = {};  // card byte at each position; 0 past the deck
  uint8_t mark[kMaxCards] = {};       // fixedMask at each position
  uint8_t rankOf[kCardBytes] = {};
  uint8_t suitOf[kCardBytes] = {};
  uint8_t rankLetter[kCardBytes] = {};
  uint8_t suitLetter[kCardBytes] = {};
  FillToken tokens[kMaxTokens] = {};
  int tokenCount = 0;
  int cardTokens = 0;  // tokens[0..cardTokens) are card tokens
};

bool Load(const Engine& e, TryFrame& f) {
  const Chain& c = e.triedChain;
  f.n = c.last + 1;
  if (f.n < 1 || f.n > kMaxCards || f.n != e.deck.deckSize || e.deck.rankCount > 12 || e.deck.suitCount > 4)
    return false;
  bool seen[kCardBytes] = {};
  for (int i = 0; i < f.n; ++i) {
    const int r = c.rankIndex[i], s = c.suitIndex[i];
    if (r < 1 || r > e.deck.rankCount || s < 1 || s > e.deck.suitCount) return false;
    const int id = s << 4 | r;
    if (seen[id]) return false;
    seen[id] = true;
    // Letters must be those the indices name, or the bytes would fold differently.
    if (c.cards[i].rank != uint8_t(e.settings.rankLetters[size_t(r - 1)]) ||
        c.cards[i].suit != uint8_t(e.deck.suitsInUse[size_t(s - 1)]))
      return false;
    f.card[i] = uint8_t(id);
    f.rankOf[id] = uint8_t(r);
    f.suitOf[id] = uint8_t(s);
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
        const int r = LetterPosition(tok[0], e.settings.rankLetters);
        const int s = LetterPosition(tok[1], e.deck.suitsInUse);
        if (r == 0 || s == 0) continue;  // no such card: the token places nothing
        ft = {kTokCard, uint8_t(s << 4 | r), uint8_t(t)};
      } else if (tok[0] != '?') {
        ft = {kTokRank, uint8_t(LetterPosition(tok[0], e.settings.rankLetters)), uint8_t(t)};
        if (ft.value == 0) continue;
      } else if (tok[1] != '?') {
        ft = {kTokSuit, uint8_t(LetterPosition(tok[1], e.deck.suitsInUse)), uint8_t(t)};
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
  uint8_t pos[kCardBytes];
  bool taken[kCardBytes] = {};  // by card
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

// Transpositions in blocks, their positions drawn ahead in bulk.
__attribute__((noinline)) void ShuffleBytesInBlocks(Random& random, uint8_t* card, uint32_t n, int32_t count) {
  alignas(64) uint8_t positions[2 * kDrawBlock];
  for (int32_t done = 0; done < count;) {
    const int32_t block = std::min(kDrawBlock, count - done);
    random.Positions(n, positions, 2 * block);
    for (int32_t k = 0; k < block; ++k) std::swap(card[positions[2 * k]], card[positions[2 * k + 1]]);
    done += block;
  }
}

// `count` transpositions of card bytes, as Shuffle makes them. Deep enough,
// the positions are drawn ahead a block at a time, and only the swaps, each
// depending on the one before, go one by one. Too few for a chunk of draws,
// they are drawn one by one, from a copy of the stream (a store of a
// byte could alias the original and force it to be reloaded after each).
void ShuffleBytes(Random& random, uint8_t* card, uint32_t n, int32_t count) {
  if (2 * count >= kChunkDraws) return ShuffleBytesInBlocks(random, card, n, count);
  Random draws = random;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t p = draws.Position(n);
    const uint32_t q = draws.Position(n);
    std::swap(card[p], card[q]);
  }
  random = draws;
}

// The uniform ordering itself: Fisher-Yates, position i (from the last down)
// taking the card at a position drawn from [0, i]. The draws are made from a
// copy of the stream, as in ShuffleBytes.
void ShuffleDirect(Random& random, uint8_t* card, uint32_t n) {
  Random draws = random;
  for (uint32_t i = n; i-- > 1;) std::swap(card[i], card[draws.Position(i + 1)]);
  random = draws;
}

// A shuffle of many slices, the tick's end looked for between them (see
// kShuffleSlice); false when the tick was ended meanwhile.
bool DeepShuffle(Engine& e, uint8_t* card, uint32_t n, int32_t depth) {
  for (int32_t done = 0; done < depth;) {
    const int32_t slice = std::min(kShuffleSlice, depth - done);
    ShuffleBytes(e.random, card, n, slice);
    done += slice;
    if (done == depth) break;
    e.view->WorkProgressed();
    if (e.run.TickEnded()) return false;
  }
  return true;
}

const FoldBatchFn kFoldBatch = SelectFoldBatch();

}  // namespace

// Tries are made in batches: the shuffles and fills of a batch run one after
// the other as the rules say, each try's chain and random state kept, and the
// batch is then folded at once. The first converged chain in order ends the
// loop; the chain and the random state go back to what they were right after
// that try, so the outcome is that of tries made one by one. Deep shuffles
// go one to a batch: a try made past the converged one would cost seconds. A
// deep shuffle that the tick's end cuts off is undone and ends the loop.
int RunTries(Engine& e, int maxTries) {
  if (maxTries <= 0) return 0;
  TryFrame f;
  // Every deck the settings allow has 1 to 48 cards of at most 12 ranks and 4
  // suits, and the chains the program makes describe it: a chain that does
  // not is a fault of its maker, and no try is made on it.
  if (!Load(e, f)) {
    assert(false && "triedChain does not describe the deck");
    return 0;
  }
  const auto n = uint32_t(f.n);
  const int32_t depth = e.settings.shuffleDepth;
  // From the depth where d exchanges are uniform to within 1e-15, the ordering
  // is drawn directly (shuffle_depth.h).
  static_assert(kDirectShuffleMaxDepth == kShuffleSlice, "a deep shuffle keeps its exchanges");
  const bool direct = !e.literalShuffle && DrawsOrderingDirectly(f.n, depth);
  const bool deep = !direct && depth > kShuffleSlice;
  // Shallow shuffles (drawn one by one within a try) of a task whose fill
  // draws nothing: the positions of the tries are one stretch of the stream.
  // They are drawn in bulk for a group of tries whose draws fill whole chunks
  // (groupTries, a multiple of the batch), exactly as the tries would draw
  // them, so the stream is known again at each group's end.
  const bool groupDraws = !direct && !deep && depth > 0 && 2 * depth < kChunkDraws && f.cardTokens == f.tokenCount;
  const int drawsPerTry = groupDraws ? 2 * depth : 0;  // a deep shuffle draws in blocks of its own
  const int groupTries = std::max(kBatch, kChunkDraws / 2 / std::gcd(depth, kChunkDraws / 2));
  alignas(64) uint8_t positions[(kChunkDraws / 2) * kChunkDraws];
  int groupFirst = 0, groupEnd = 0;  // the tries of the group drawn
  Random groupStart;
  alignas(64) uint8_t batch[kBatch][64];
  uint8_t marks[kBatch][kMaxCards];
  Random after[kBatch];
  int tries = 0;
  bool converged = false, cut = false;
  while (tries < maxTries && !converged) {
    if (groupDraws && tries == groupEnd) {
      groupStart = e.random;
      groupFirst = tries;
      groupEnd = tries + std::min(groupTries, maxTries - tries);
      e.random.Positions(n, positions, drawsPerTry * (groupEnd - groupFirst));
    }
    const int count = std::min(deep ? 1 : kBatch, (groupDraws ? groupEnd : maxTries) - tries);
    for (int b = 0; b < count; ++b) {
      if (direct) {
        ShuffleDirect(e.random, f.card, n);
      } else if (groupDraws) {
        const uint8_t* p = positions + drawsPerTry * (tries - groupFirst + b);
        for (int k = 0; k < depth; ++k) std::swap(f.card[p[2 * k]], f.card[p[2 * k + 1]]);
      } else if (deep) {
        alignas(64) uint8_t before[64];
        std::memcpy(before, f.card, 64);
        if (!DeepShuffle(e, f.card, n, depth)) {
          std::memcpy(f.card, before, 64);  // the try that was cut off is not made
          cut = true;
          break;
        }
      } else {
        ShuffleBytes(e.random, f.card, n, depth);
      }
      Fill(f, e.random);
      std::memcpy(batch[b], f.card, 64);
      std::memcpy(marks[b], f.mark, size_t(f.n));
      if (!groupDraws) after[b] = e.random;
    }
    if (cut) break;
    const int hit = kFoldBatch(batch, count, f.n);
    if (hit >= 0 && hit < count - 1) {
      std::memcpy(f.card, batch[hit], 64);
      std::memcpy(f.mark, marks[hit], size_t(f.n));
      if (!groupDraws) e.random = after[hit];
    }
    if (hit >= 0 && groupDraws && tries + hit + 1 < groupEnd) {
      // The stream as it stood after the converged try: the group's draws
      // again, up to that try's.
      e.random = groupStart;
      e.random.Positions(n, positions, drawsPerTry * (tries + hit + 1 - groupFirst));
    }
    converged = hit >= 0;
    tries += converged ? hit + 1 : count;
  }
  e.run.CN += tries;
  Store(e, f);
  FoldTest(e.triedChain, e.foldCopy);  // foldCopy as the plain loop leaves it
  return tries;
}

}  // namespace qz

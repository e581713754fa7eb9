// SPDX-License-Identifier: GPL-3.0-or-later
#include "chain.h"

#include <algorithm>
#include <cstring>

#include "settings.h"

namespace qz {

void ParseCards(const Settings& settings, const DeckInfo& deck, Chain& chain, const Text& text) {
  const int n = int(text.size());
  int k = 0;
  for (int j = 0; j + 1 < n && k < kMaxEntries; j += 2, ++k) {
    Entry& entry = chain.cards[k];
    entry.rank = uint8_t(text[size_t(j)]);
    entry.suit = uint8_t(text[size_t(j) + 1]);
    entry.slot = uint8_t(k);
    if (k < kMaxCards) {
      chain.foldCount[k] = 0;
      chain.transit[k] = 0;
      // A letter not in use leaves the index byte as it was.
      if (int r = LetterPosition(char(entry.rank), settings.rankLetters)) chain.rankIndex[k] = uint8_t(r);
      if (int s = LetterPosition(char(entry.suit), deck.suitsInUse)) chain.suitIndex[k] = uint8_t(s);
    }
  }
  chain.last = k - 1;
}

void ClearTrace(Chain& chain) {
  const int n = std::min(chain.last + 1, kMaxCards);
  if (n <= 0) return;
  std::memset(chain.foldCount, 0, size_t(n));
  std::memset(chain.transit, 0, size_t(n));
}

namespace {

inline bool Matches(const Entry& a, const Entry& b) { return (a.suit == b.suit) | (a.rank == b.rank); }

// After a removal at i - 1 only the triples from middle i - 2 on can have
// changed, so the scan resumes there instead of at the left end; the folds
// made, and their order, are those of a scan restarted from the left.
template <typename OnFold>
void Fold(Chain& c, OnFold&& onFold) {
  int i = 1;
  while (c.last >= 2 && i <= c.last - 1) {
    if (!Matches(c.cards[i - 1], c.cards[i + 1])) {
      ++i;
      continue;
    }
    onFold(c, i);
    std::memmove(&c.cards[i - 1], &c.cards[i], sizeof(Entry) * size_t(c.last - i + 1));
    --c.last;
    i = std::max(1, i - 2);
  }
}

}  // namespace

bool FoldChain(Chain& work) {
  Fold(work, [](Chain&, int) {});
  return work.last == 1;
}

void TraceFold(Chain& chain, Chain& work) {
  // Only the cards take part in the fold; the rest of the record is not read.
  work.last = chain.last;
  if (chain.last >= 0)
    std::memcpy(work.cards, chain.cards, sizeof(Entry) * size_t(std::min(chain.last + 1, kMaxEntries)));
  chain.transitCount = 0;
  int m = 0;
  Fold(work, [&](Chain& c, int i) {
    const int right = c.cards[i + 1].slot;
    // A chain longer than the deck (ParseCards makes up to 60 entries) has
    // slots beyond the 48 trace bytes: those slots are not recorded.
    if (right > m) {
      m = right;
      if (m < kMaxCards) ++chain.transit[m];
      ++chain.transitCount;
    }
    if (const int middle = c.cards[i].slot; middle < kMaxCards) ++chain.foldCount[middle];
  });
  if (chain.last >= 0 && chain.last < kMaxCards) chain.foldCount[chain.last] = 1;
}

int RecordFold(const Chain& chain, FoldStep (&steps)[kMaxEntries]) {
  Chain work;
  work.last = chain.last;
  if (chain.last >= 0)
    std::memcpy(work.cards, chain.cards, sizeof(Entry) * size_t(std::min(chain.last + 1, kMaxEntries)));
  int count = 0, m = 0;
  Fold(work, [&](Chain& c, int i) {
    FoldStep& step = steps[count++];
    step.left = c.cards[i - 1].slot;
    step.middle = c.cards[i].slot;
    step.right = c.cards[i + 1].slot;
    // The same rule as TraceFold: a right card further right than every earlier one.
    step.transit = step.right > m;
    if (step.transit) m = step.right;
  });
  return count;
}

void FoldTest(const Chain& tried, Chain& work) {
  work = tried;
  FoldChain(work);
}

bool Converged(const Chain& folded) { return folded.last == 1; }

Text ChainCards(const Chain& chain) {
  Text t;
  for (int i = 0; i <= chain.last; ++i) {
    t += char(chain.cards[i].rank);
    t += char(chain.cards[i].suit);
    t += ' ';
  }
  return t;
}

}  // namespace qz

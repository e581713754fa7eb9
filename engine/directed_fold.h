// SPDX-License-Identifier: GPL-3.0-or-later
// The fold laid out left to right, one card at a time, with the filter's
// conditions tested as soon as the cards laid decide them.
//
// Laying a card at the end of a folded prefix can only set off folds at the
// end of what is left (the cards before it had no matching triple, and after a
// removal at i - 1 only the triples from middle i - 2 on change), and no later
// card undoes them. So the state after a prefix (what is left, each card's
// fold count, the transits) decides everything that follows, and a condition
// that the prefix already breaks drops every chain that begins with it.
#pragma once

#include <cstdint>

#include "chain.h"

namespace qz {

// Cards are bytes, suit index << 4 | rank index (both 1-based), as the fold
// kernels take them.
inline constexpr int kCardIds = 0x50;

enum class Want : uint8_t { kAny = 0, kStatic = 1, kMobile = 2 };

// Why a prefix was dropped; kNone when it may still pass.
enum class Cut : uint8_t {
  kNone,
  kTransits,       // over the limit, or at it with the last card still to come
  kStaticFolded,   // a card wanted static became the middle card of a fold
  kMobileRemoved,  // a card wanted mobile was removed while still static
  kLastStatic,     // the last card (always mobile) is wanted static
  kNotTwo,         // at the end more than two cards are left
  kMobileLeft,     // at the end the first card left is wanted mobile and static
  kTask,           // the card does not fit the task's rank or suit at its position
  kEnd,            // a condition known only from the whole fold failed
};

struct FoldState;

// A condition tested on the whole fold only (the hex balance), on the
// finished fold of a chain that passed every other condition.
class EndCondition {
 public:
  virtual ~EndCondition() = default;
  virtual bool Passes(const FoldState& s) const = 0;
};

struct PrefixFilter {
  int transitLimit = 255;       // the largest L(F) that passes
  uint8_t want[kCardIds] = {};  // Want by card byte
  const EndCondition* end = nullptr;
  // Test-only: also drops a prefix one transit below the limit with two or
  // more cards to come, as if each of them had to be a transit. It drops
  // chains that pass; the tests must notice.
  bool unsoundCutForTests = false;

  bool anyCondition() const;
};

// The fold of the cards laid so far. Slots are the positions the cards were
// laid at.
struct FoldState {
  int n = 0;     // cards in the chain
  int laid = 0;  // cards laid so far
  int left = 0;  // cards left of them
  int transits = 0;
  int highestRight = 0;          // the highest slot of a right card so far
  int firstTransit = -1;         // slot of the first transit
  int lastFolds = 0;             // folds set off by the card laid last
  uint8_t card[kMaxCards] = {};  // the chain's cards by slot
  uint8_t pile[kMaxCards] = {};  // what is left, card bytes
  uint8_t pileSlot[kMaxCards] = {};
  uint8_t foldCount[kMaxCards] = {};  // by slot; the last card's is 1 at the end
  uint64_t transitSlots = 0;          // bit by slot

  explicit FoldState(int cards = 0) : n(cards) {}
  bool finished() const { return laid == n; }
};

// Lays `card` at position s.laid and folds; returns the first condition the
// fold now breaks. A state that was cut is not to be laid on further.
Cut Lay(FoldState& s, uint8_t card, const PrefixFilter& f);

// Whether a card may stand at `position` of a chain of `n` cards as far as
// the filter can tell before laying it (the last card is always mobile).
inline bool MayStandAt(const PrefixFilter& f, uint8_t card, int position, int n) {
  return position != n - 1 || f.want[card] != uint8_t(Want::kStatic);
}

}  // namespace qz

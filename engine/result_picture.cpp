// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_picture.h"

#include "result_block.h"
#include "results.h"
#include "task.h"
#include "variants.h"

namespace qz {

namespace {

// A '?' matches any rank in the first place and any suit in the second, so "?s" fits every card of
// suit s.
bool FitsToken(const Entry& card, const char* token) {
  const bool rank = token[0] == '?' || uint8_t(token[0]) == card.rank;
  const bool suit = token[1] == '?' || uint8_t(token[1]) == card.suit;
  return rank && suit;
}

// The cards the current task fixes in `chain`. A token naming a whole card
// fixes that card wherever the task's segments were placed (each card is in
// the deck once). A token naming a rank or a suit fixes a position, which is
// known only for the first segment of a task with a gap: that segment starts
// the chain. A block does not record its placement, so other positions stay
// unmarked.
void MarkTaskCards(const Text& task, const Chain& chain, std::vector<PictureCard>& cards) {
  const Text tokens = CollapseGaps(StripBlanks(task));
  // Without a task there is nothing to mark, and the cards keep fixedByTask false.
  if (tokens.empty()) return;
  TaskTemplate tt;
  ParseTaskTemplate(tokens, tt);
  // Tokens are counted from 1, while segments and offsets are counted from 0.
  for (int k = 1; k <= tt.tokenCount; ++k) {
    const char* token = tt.tokens[k];
    if (token[0] == '?' && token[1] == '?') continue;
    if (token[0] != '?' && token[1] != '?') {
      for (size_t i = 0; i < cards.size(); ++i)
        if (FitsToken(chain.cards[i], token)) cards[i].fixedByTask = true;
      continue;
    }
    const int position = tt.tokenOffset[k];
    // The position is checked against the chain before the card is looked up. The card must also
    // fit the token, because the block may have been filed under another task than the current
    // one.
    if (tt.gapCount > 0 && tt.tokenSegment[k] == 0 && position < int(cards.size()) &&
        FitsToken(chain.cards[position], token))
      cards[size_t(position)].fixedByTask = true;
  }
}

PictureHexSet DescribeSet(const DeckInfo& deck, const HexagramSet& set) {
  PictureHexSet out;
  out.solid = LineSums(set);
  for (size_t n = 0; n < size_t(kHexagramLines); ++n) out.balanceMarks[n] = Text(HexBalanceMark(out.solid[n]));
  // Capped at kMaxSuits because weights has one slot per row and no more.
  const int rows = std::min<int>(int(deck.suitsInUse.size()), kMaxSuits);
  const auto weights = HexagramWeights(set);
  for (int s = 0; s < rows; ++s) {
    PictureHexagram h;
    h.suit = deck.suitsInUse[size_t(s)];
    h.lines = SuitLines(set, s);
    h.number = HexagramNumber(h.lines);
    for (size_t n = 0; n < size_t(kHexagramLines); ++n) h.changeable[n] = set.changeable[s][n];
    out.rows.push_back(h);
    out.weights[size_t(s)] = WeightText(weights[size_t(s)]);
  }
  return out;
}

}  // namespace

bool BuildResultPicture(const Settings& settings, const DeckInfo& deck, const Text& task,
                        std::span<const std::string_view> lines, ResultPicture& picture) {
  picture = ResultPicture();
  ReadBlock block;
  if (!ReadResultBlock(settings, deck, lines, block)) return false;
  const Chain& chain = block.chain;
  AppendHeadLine(picture.headLine, block.head);

  FoldStep steps[kMaxEntries];
  // RecordFold fills the local buffer and returns the number of steps, so only the part it wrote
  // is copied.
  picture.steps.assign(steps, steps + RecordFold(chain, steps));
  // Each step takes one card away, and chain.last is the index of the last card. A converged chain
  // is left with two cards: with 36 cards last is 35, and 34 steps leave 2.
  picture.converged = int(picture.steps.size()) == chain.last - 1;
  picture.transitCount = chain.transitCount;
  // AppendFoldSegments ends its text with the indent that parts it from what follows. The loop
  // below takes those blanks off.
  picture.foldSegments = FormatFoldSegments(chain);
  while (!picture.foldSegments.empty() && picture.foldSegments.back() == ' ') picture.foldSegments.pop_back();

  picture.cards.resize(size_t(chain.last) + 1);  // at least two cards, as read
  for (size_t i = 0; i < picture.cards.size(); ++i) {
    PictureCard& card = picture.cards[i];
    card.rank = char(chain.cards[i].rank);
    card.suit = char(chain.cards[i].suit);
    card.suitOfScale = LetterPosition(card.suit, deck.suitScale);
    card.isStatic = chain.foldCount[i] == 0;
    card.transit = chain.transit[i] != 0;
  }
  for (size_t k = 0; k < picture.steps.size(); ++k) {
    const FoldStep& step = picture.steps[k];
    // Stored from 1, because 0 means that the card stays. The step removes its left card, while
    // the middle card is only counted and may be the middle of several steps.
    picture.cards[step.left].removedAt = int(k) + 1;
    ++picture.cards[step.middle].middleCount;
  }
  MarkTaskCards(task, chain, picture.cards);

  // The sets below are computed even when the assignment is not complete, so whoever draws them
  // must look at linesComplete first.
  picture.linesComplete = deck.lineAssignmentValid == 1;
  const HexagramSet first = ComputeHexagramSet(settings.lineAssignment, deck, chain);
  picture.first = DescribeSet(deck, first);
  // When the rebalancing gives no set, second stays empty and weighted() falls back to the first
  // set.
  if (const std::optional<HexagramSet> second = RebalanceHexagramSet(first))
    picture.second = DescribeSet(deck, *second);
  return true;
}

bool PictureOfListLine(const Settings& settings, const DeckInfo& deck, const Text& task, const ResultList& list,
                       int64_t item, ResultPicture& picture) {
  const int64_t head = HeadLineOf(list, item);
  // Indices grow downwards from the newest line, so the chain line of a block is at head + 1. A
  // head on the very last line has no chain line and gives an empty picture.
  if (head < 0 || head + 1 >= list.size()) {
    picture = ResultPicture();
    return false;
  }
  // These are views into the list's own text. The list must not change until BuildResultPicture
  // returns, which copies what it needs into the picture.
  const std::string_view lines[2] = {list.line(head), list.line(head + 1)};
  return BuildResultPicture(settings, deck, task, lines, picture);
}

// A card removed by step 3 is still listed for step 2 and gone from step 3 on. The indices come
// out in chain order, and a step beyond the last gives the cards that stay.
std::vector<int> CardsAfterStep(const ResultPicture& picture, int step) {
  std::vector<int> left;
  for (size_t i = 0; i < picture.cards.size(); ++i) {
    const int removed = picture.cards[i].removedAt;
    if (removed == 0 || removed > step) left.push_back(int(i));
  }
  return left;
}

}  // namespace qz

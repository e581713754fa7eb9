// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_block.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "result_text.h"

namespace qz {

namespace {

// Digits at the front of `s`, taken off; false when there are none.
template <typename Int>
bool TakeNumber(std::string_view& s, Int& value) {
  // from_chars reads a minus sign for signed types, so a negative is turned down by the test on
  // value. The view moves on only after success: "12 (3" gives 12 and leaves " (3".
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end == s.data() || value < 0) return false;
  s.remove_prefix(size_t(end - s.data()));
  return true;
}

bool Take(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

bool ReadHead(std::string_view s, BlockHead& head) {
  // Eats the line from the front. With "12 (3-5-7)." the number takes 12, " (" sets searched, and
  // 3, 5 and 7 follow with their separators, leaving ".". The final comparison demands exactly
  // that, so text after the full stop fails the line.
  if (!TakeNumber(s, head.number)) return false;
  head.searched = Take(s, " (");
  if (head.searched && !(TakeNumber(s, head.searchCount) && Take(s, "-") && TakeNumber(s, head.permutation) &&
                         Take(s, "-") && TakeNumber(s, head.searchNumber) && Take(s, ")")))
    return false;
  return s == ".";
}

bool IsMark(char c) { return c == ' ' || c == '<' || c == '>' || c == '[' || c == ']' || c == '!'; }

}  // namespace

bool ReadResultBlock(const Settings& settings, const DeckInfo& deck, std::span<const std::string_view> lines,
                     ReadBlock& block) {
  // Reset first, so nothing of an earlier block survives a failure. A failure after the head line
  // still leaves the head filled in, so callers must go by the return value.
  block = ReadBlock();
  if (lines.size() < 2 || !ReadHead(lines[0], block.head)) return false;
  Text cards;
  for (const char c : lines[1])
    if (!IsMark(c)) cards += c;
  const size_t count = cards.size() / 2;
  if (cards.size() % 2 != 0 || count < 2 || count > size_t(kMaxCards)) return false;
  std::array<bool, 256 * 256> seen{};
  for (size_t k = 0; k < count; ++k) {
    const char rank = cards[2 * k], suit = cards[2 * k + 1];
    if (LetterPosition(rank, settings.rankLetters) == 0 || LetterPosition(suit, deck.suitsInUse) == 0) return false;
    // One flag for each pair of rank byte and suit byte. The uint8_t casts keep the index within 0
    // to 65535 where char is signed.
    bool& twice = seen[size_t(uint8_t(rank)) * 256 + uint8_t(suit)];
    if (twice) return false;
    twice = true;
  }
  ParseCards(settings, deck, block.chain, cards);
  Chain work;
  // The marks in the text were dropped above, so the fold counts and transits that
  // BuildResultPicture reads come from this trace.
  TraceFold(block.chain, work);
  return true;
}

bool ReadHeadLine(std::string_view line, BlockHead& head) {
  head = BlockHead();
  return ReadHead(line, head);
}

void WriteResultBlock(const Settings& settings, const DeckInfo& deck, const ReadBlock& block, ResultRecord& out) {
  AnalyseResult(settings, deck, block.head, block.chain, out);
}

}  // namespace qz
